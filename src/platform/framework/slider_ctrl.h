// The trackbar control: a horizontal QSlider with an integer range and position, and tick
// marks at every position when asked.
#pragma once

#include "platform/types.h"

class QSlider;
class QWidget;

// Trackbar styles.
constexpr DWORD TBS_AUTOTICKS = 0x0001;
constexpr DWORD TBS_BOTH = 0x0008;

class CSliderCtrl {
public:
    CSliderCtrl() = default;
    // Drives `slider` (a trackbar control of a dialog); null leaves it detached.
    explicit CSliderCtrl(QWidget* slider);

    BOOL IsAttached() const { return m_pSlider != nullptr; }
    // TBS_AUTOTICKS: a tick at every position of the range; TBS_BOTH: on both sides.
    void SetTickStyle(DWORD style);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    // A position outside the range goes to its nearest end.
    void SetPos(int position);
    int GetPos() const;

private:
    QSlider* m_pSlider = nullptr;
};
