/*
 * Puts a trackbar interface over a QSlider held by plain pointer; when the widget is null or no
 * QSlider, the cast gives null and calls change nothing.
 */
#include "platform/framework/slider_ctrl.h"

#include <QSlider>

CSliderCtrl::CSliderCtrl(QWidget* slider) : m_pSlider(qobject_cast<QSlider*>(slider)) {}

void CSliderCtrl::SetTickStyle(DWORD style) {
    if (!m_pSlider) return;
    if (!(style & TBS_AUTOTICKS)) {
        m_pSlider->setTickPosition(QSlider::NoTicks);
        return;
    }
    // TBS_BOTH counts only together with TBS_AUTOTICKS: 0x0008 alone has already left with no
    // ticks.
    m_pSlider->setTickPosition((style & TBS_BOTH) ? QSlider::TicksBothSides : QSlider::TicksBelow);
    m_pSlider->setTickInterval(1);
}

void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
    if (!m_pSlider) return;
    m_pSlider->setRange(minimum, maximum);
    if (redraw) m_pSlider->update();
}

void CSliderCtrl::SetPos(int position) {
    if (m_pSlider) m_pSlider->setValue(position);  // QSlider keeps the value inside its range
}

int CSliderCtrl::GetPos() const { return m_pSlider ? m_pSlider->value() : 0; }
