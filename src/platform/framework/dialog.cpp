/*
 * Builds a dialog's widgets from its template and moves values between them and the program's
 * members. DoModal runs the steps in order: CreateControls makes the widgets and records them by
 * identifier, OnInitDialog copies the members in, KeepTextsWhole widens what the font has
 * outgrown, and exec waits for an answer. DoDataExchange serves both directions, with the DDX
 * functions that exchange values reading the direction from the CDataExchange. The IDOK and
 * IDCANCEL buttons, accept and reject all end in OnOK or OnCancel.
 */
#include "platform/framework/dialog.h"

#include <algorithm>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "platform/framework/hyperlink.h"

namespace {
int MulDiv(int number, int numerator, int denominator) {
    // Rounds to the nearest pixel by adding half the denominator first, in 64 bits so that the
    // product cannot overflow: 7 units at a base of 6 give (42 + 2) / 4 = 11.
    return static_cast<int>((static_cast<long long>(number) * numerator + denominator / 2) / denominator);
}
}  // namespace

CDialog::CDialog(UINT templateId, QWidget* parent) : QDialog(parent), m_nTemplateId(templateId) {}

QRect CDialog::MapDialogRect(int x, int y, int width, int height) const {
    return QRect(MulDiv(x, m_baseX, 4), MulDiv(y, m_baseY, 8), MulDiv(width, m_baseX, 4), MulDiv(height, m_baseY, 8));
}

BOOL CDialog::CreateControls() {
    if (m_bCreated) return TRUE;
    DialogResource resource;
    if (!LoadDialogResource(m_nTemplateId, resource)) return FALSE;
    // Set only after the template has loaded, so a failed call can be tried again, while a call
    // after a success makes no second set of widgets.
    m_bCreated = true;

    // Dialog units follow the dialog font: a quarter of the average character width, an
    // eighth of the character height.
    const QFontMetrics metrics(font());
    const int letters = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // Dividing the width of 52 letters by 26 gives twice the average, which is then halved with a
    // half rounded up: 338 pixels give 13, then (13 + 1) / 2 = 7.
    m_baseX = std::max((letters / 26 + 1) / 2, 1);
    m_baseY = std::max(metrics.height(), 1);

    setWindowTitle(resource.caption);
    setFixedSize(MapDialogRect(0, 0, resource.width, resource.height).size());

    QButtonGroup* radioGroup = nullptr;
    for (const DialogResourceControl& control : resource.controls) {
        QWidget* widget = nullptr;
        if (control.kind == QLatin1String("ltext") || control.kind == QLatin1String("ctext")) {
            auto* label = new QLabel(control.text, this);
            label->setAlignment((control.kind == QLatin1String("ctext") ? Qt::AlignHCenter : Qt::AlignLeft) |
                                Qt::AlignTop);
            widget = label;
        } else if (control.kind == QLatin1String("icon")) {
            auto* label = new QLabel(this);
            label->setPixmap(LoadResourceIcon(control.text.toUInt()).pixmap(32, 32));
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
        } else if (control.kind == QLatin1String("groupbox")) {
            widget = new QGroupBox(control.text, this);
        } else if (control.kind == QLatin1String("defpushbutton") || control.kind == QLatin1String("pushbutton")) {
            auto* button = new QPushButton(control.text, this);
            const bool isDefault = control.kind == QLatin1String("defpushbutton");
            button->setDefault(isDefault);
            button->setAutoDefault(isDefault);
            if (control.id == IDOK) QObject::connect(button, &QPushButton::clicked, this, [this] { OnOK(); });
            if (control.id == IDCANCEL) QObject::connect(button, &QPushButton::clicked, this, [this] { OnCancel(); });
            widget = button;
        } else if (control.kind == QLatin1String("checkbox")) {
            widget = new QCheckBox(control.text, this);
        } else if (control.kind == QLatin1String("radiobutton")) {
            auto* button = new QRadioButton(control.text, this);
            // The buttons share the dialog as parent, so Qt's automatic exclusion would treat them
            // as one group; the QButtonGroup made below decides instead.
            button->setAutoExclusive(false);
            // A group starts at a control marked `group` or at the first radio button after
            // another known kind of control. m_radioGroups keeps the same grouping in template
            // order, which is what gives DDX_Radio its indexes.
            if (control.group || !radioGroup) {
                radioGroup = new QButtonGroup(this);
                m_radioGroups.emplace_back();
            }
            radioGroup->addButton(button);
            m_radioGroups.back().push_back(button);
            widget = button;
        } else if (control.kind == QLatin1String("slider")) {
            widget = new QSlider(Qt::Horizontal, this);
        } else {
            continue;
        }
        if (control.kind != QLatin1String("radiobutton")) radioGroup = nullptr;
        widget->setGeometry(MapDialogRect(control.x, control.y, control.width, control.height));
        if (control.id >= 0) {
            widget->setObjectName(QString::number(control.id));
            m_controls[control.id] = widget;
        }
    }
    return TRUE;
}

void CDialog::KeepTextsWhole() {
    const QRect margin = MapDialogRect(0, 0, 7, 7);
    std::vector<std::pair<QGroupBox*, QRect>> boxes;
    for (QGroupBox* box : findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly)) boxes.emplace_back(box, box->geometry());
    QRect used;
    for (QWidget* widget : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (widget->isWindow() || qobject_cast<QGroupBox*>(widget)) continue;
        const QRect before = widget->geometry();
        auto* label = qobject_cast<QLabel*>(widget);
        const bool hasText = label ? !label->text().isEmpty() : qobject_cast<QAbstractButton*>(widget) != nullptr;
        if (hasText) {
            QSize needed = widget->sizeHint();
            // A wrapped label keeps its width and grows only downwards.
            if (label && label->wordWrap()) needed = QSize(before.width(), label->heightForWidth(before.width()));
            widget->resize(std::max(before.width(), needed.width()), std::max(before.height(), needed.height()));
        }
        const QRect after = widget->geometry();
        used |= after;
        // A frame keeps its margin around the controls it held.
        for (auto& [box, original] : boxes) {
            // Membership goes by the places before anything grew, so a frame that has already
            // widened does not claim a neighbour's controls.
            if (!original.contains(before.topLeft())) continue;
            QRect grown = box->geometry();
            grown.setRight(std::max(grown.right(), after.right() + margin.width()));
            grown.setBottom(std::max(grown.bottom(), after.bottom() + margin.height()));
            box->setGeometry(grown);
        }
    }
    for (const auto& entry : boxes) used |= entry.first->geometry();
    // QRect::right() is the last pixel inside, one less than left plus width, hence the + 1. The
    // dialog never shrinks here.
    const QSize whole(std::max(width(), used.right() + 1 + margin.width()),
                      std::max(height(), used.bottom() + 1 + margin.height()));
    if (whole != size()) setFixedSize(whole);
}

int CDialog::DoModal() {
    if (!CreateControls()) return -1;
    if (!OnInitDialog()) return IDCANCEL;
    KeepTextsWhole();
    const int result = exec();
    return result == IDOK ? IDOK : IDCANCEL;
}

BOOL CDialog::OnInitDialog() { return UpdateData(FALSE); }

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    // Calls done() directly: accept() is overridden to come back to OnOK and would recurse.
    QDialog::done(IDOK);
}

void CDialog::OnCancel() { QDialog::done(IDCANCEL); }

void CDialog::accept() { OnOK(); }

// Escape and the window's close button reach QDialog through reject(), so they take the same path
// as the IDCANCEL button.
void CDialog::reject() { OnCancel(); }

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

QWidget* CDialog::GetDlgItem(int id) const {
    auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

void DDX_Check(CDataExchange* dx, int id, int& value) {
    auto* box = qobject_cast<QCheckBox*>(dx->m_pDlgWnd->GetDlgItem(id));
    if (!box) return;
    if (dx->m_bSaveAndValidate) value = box->isChecked() ? 1 : 0;
    else box->setChecked(value != 0);
}

void DDX_Radio(CDataExchange* dx, int id, int& value) {
    QWidget* first = dx->m_pDlgWnd->GetDlgItem(id);
    if (!first) return;
    for (const std::vector<QWidget*>& group : dx->m_pDlgWnd->m_radioGroups) {
        // `id` must name the first button of its group; for a later one no group matches and
        // `value` stays unchanged.
        if (group.empty() || group.front() != first) continue;
        if (dx->m_bSaveAndValidate) {
            value = -1;
            for (size_t index = 0; index < group.size(); ++index) {
                if (static_cast<QRadioButton*>(group[index])->isChecked()) value = static_cast<int>(index);
            }
        } else {
            // -1 (or any value outside the group) leaves every button unchecked.
            QButtonGroup* buttons = static_cast<QRadioButton*>(first)->group();
            // An exclusive group refuses to uncheck its checked button, so exclusion is lifted
            // while the states are set. With value 1 and three buttons, the second ends up
            // checked.
            buttons->setExclusive(false);
            for (size_t index = 0; index < group.size(); ++index)
                static_cast<QRadioButton*>(group[index])->setChecked(static_cast<int>(index) == value);
            buttons->setExclusive(true);
        }
        return;
    }
}

void DDX_Control(CDataExchange* dx, int id, CHyperLink& link) {
    // DoDataExchange runs on every UpdateData, in both directions, so a link that has its label is
    // not attached a second time.
    if (!link.GetLabel()) link.Attach(qobject_cast<QLabel*>(dx->m_pDlgWnd->GetDlgItem(id)));
}
