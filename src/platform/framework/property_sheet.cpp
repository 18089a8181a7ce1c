#include "platform/framework/property_sheet.h"

#include <algorithm>

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Static texts wrap at their width, as left-aligned static controls do. Where this font or
// style needs more room than the template gives (a wider check mark, a wider word), a button
// or a text grows to the right so that its text shows whole; its place stays.
void KeepTextsWhole(QWidget* page) {
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        label->setWordWrap(true);
        int longestWord = 0;
        for (const QString& word : label->text().split(QLatin1Char(' ')))
            longestWord = std::max(longestWord, label->fontMetrics().horizontalAdvance(word) + 1);
        if (longestWord > label->width()) label->resize(longestWord, label->height());
        // And down, where the wrapped lines need more height than the template gives.
        const int lines = label->heightForWidth(label->width());
        if (lines > label->height()) label->resize(label->width(), lines);
    }
    for (QAbstractButton* button : page->findChildren<QAbstractButton*>()) {
        const int needed = button->sizeHint().width();
        if (needed > button->width()) button->resize(needed, button->height());
    }
}

}  // namespace

CPropertyPage::CPropertyPage(UINT templateId) : CDialog(templateId, nullptr) {
    // A page lives inside the sheet's tabs, never as a window of its own.
    setWindowFlags(Qt::Widget);
}

QString CPropertyPage::GetCaption() const {
    DialogResource resource;
    return LoadDialogResource(GetTemplateId(), resource) ? resource.caption : QString();
}

BOOL CPropertyPage::OnSetActive() {
    if (m_bInitialized) return TRUE;
    if (!CreateControls()) return FALSE;
    m_bInitialized = TRUE;
    OnInitDialog();
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

void CPropertyPage::OnOK() {}

void CPropertyPage::OnCancel() {}

void CPropertyPage::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handling would end the page's (never shown) dialog loop and keep the key.
    QWidget::keyPressEvent(event);
}

CPropertySheet::CPropertySheet(const char* caption, QWidget* parent, UINT selectPage)
    : QDialog(parent), m_nStartPage(selectPage) {
    setWindowTitle(QString::fromUtf8(caption));
    m_tabs = new QTabWidget(this);
    // Every tab stays whole: no scroll arrows, no shortened texts.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(m_buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(m_buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    QObject::connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { OnTabChanging(index); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(m_buttons);
    // The sheet is as large as its largest page and its tabs need, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

CPropertySheet::~CPropertySheet() {
    // Pages that outlive the sheet are handed back before the tabs would delete them.
    QObject::disconnect(m_tabs, nullptr, this, nullptr);
    for (CPropertyPage* page : m_pages) {
        if (page && page->parent()) page->setParent(nullptr);
    }
}

void CPropertySheet::AddPage(CPropertyPage* page) {
    if (!page) return;
    // The controls exist from the start so that the sheet takes its full size; the members
    // reach them only when the page is first shown.
    page->CreateControls();
    m_bSwitching = true;
    m_tabs->addTab(page, page->GetCaption());
    m_bSwitching = false;
    KeepTextsWhole(page);
    m_pages.push_back(page);
    // A page destroyed before the sheet leaves no dangling pointer behind.
    QObject::connect(page, &QObject::destroyed, this, [this, page] {
        for (CPropertyPage*& entry : m_pages) {
            if (entry == page) entry = nullptr;
        }
    });
}

CPropertyPage* CPropertySheet::GetPage(int index) const {
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)] : nullptr;
}

void CPropertySheet::OnTabChanging(int index) {
    if (m_bSwitching) return;
    CPropertyPage* leaving = GetPage(m_nCurrent);
    CPropertyPage* coming = GetPage(index);
    if (!coming || index == m_nCurrent) return;
    m_bSwitching = true;
    if (leaving && !leaving->OnKillActive()) {
        m_tabs->setCurrentIndex(m_nCurrent);
    } else if (!coming->OnSetActive()) {
        m_tabs->setCurrentIndex(m_nCurrent < 0 ? index : m_nCurrent);
        if (m_nCurrent < 0) m_nCurrent = index;
    } else {
        m_nCurrent = index;
    }
    m_bSwitching = false;
}

int CPropertySheet::DoModal() {
    if (m_pages.empty()) return IDCANCEL;
    const int start = GetPage(static_cast<int>(m_nStartPage)) ? static_cast<int>(m_nStartPage) : 0;
    m_nCurrent = -1;
    m_bSwitching = true;
    m_tabs->setCurrentIndex(start);
    m_bSwitching = false;
    OnTabChanging(start);
    // Enter confirms, as OK does.
    if (QPushButton* ok = m_buttons->button(QDialogButtonBox::Ok)) ok->setDefault(true);
    const int result = exec();
    return result == IDOK ? IDOK : IDCANCEL;
}

void CPropertySheet::accept() {
    // The current page gives its values back first; a page that refuses keeps the sheet open.
    if (CPropertyPage* current = GetPage(m_nCurrent)) {
        if (!current->OnKillActive()) return;
    }
    for (CPropertyPage* page : m_pages) {
        if (page && page->IsInitialized()) page->OnOK();
    }
    QDialog::done(IDOK);
}

void CPropertySheet::reject() {
    for (CPropertyPage* page : m_pages) {
        if (page && page->IsInitialized()) page->OnCancel();
    }
    QDialog::done(IDCANCEL);
}
