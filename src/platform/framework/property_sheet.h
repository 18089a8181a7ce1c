// Property sheets: a modal dialog holding pages as tabs, with OK and Cancel below them.
//
// Each page is a dialog template of its own whose caption is the tab's text. A page exchanges
// its members into its controls the first time it is shown (OnInitDialog) and takes them back
// when it is left or the sheet is confirmed (OnKillActive). On OK, every page that was shown
// gets OnOK; pages never shown keep the values they were given.
#pragma once

#include <vector>

#include "platform/framework/dialog.h"

class QDialogButtonBox;
class QTabWidget;

class CPropertyPage : public CDialog {
public:
    explicit CPropertyPage(UINT templateId);

    // The template's caption, the page's tab text ("" when the template is missing).
    QString GetCaption() const;
    // TRUE once the page has been shown (its OnInitDialog has run).
    BOOL IsInitialized() const { return m_bInitialized; }

    // The page becomes the current tab: the first time, OnInitDialog. FALSE keeps it away.
    virtual BOOL OnSetActive();
    // The page is left or the sheet confirmed: members from controls. FALSE keeps it current.
    virtual BOOL OnKillActive();
    // The sheet was confirmed (only for pages that were shown). Nothing by default.
    void OnOK() override;
    // The sheet was cancelled. Nothing by default.
    void OnCancel() override;

protected:
    // A page is no dialog of its own: Escape, Enter and the other keys its controls leave go
    // on to the sheet, which cancels or confirms.
    void keyPressEvent(QKeyEvent* event) override;

private:
    BOOL m_bInitialized = FALSE;
};

class CPropertySheet : public QDialog, public CCmdTarget {
public:
    // `caption` is the window title; `selectPage` the index of the page shown first.
    CPropertySheet(const char* caption, QWidget* parent = nullptr, UINT selectPage = 0);
    ~CPropertySheet() override;

    // Adds `page` as the last tab. The page is borrowed: it must outlive the sheet's showing
    // and is given back (unparented) when it is destroyed first.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CPropertyPage* GetPage(int index) const;

    // Shows the sheet modally: IDOK when confirmed, IDCANCEL when cancelled (Cancel, Escape,
    // the close box).
    virtual int DoModal();

    QTabWidget* GetTabControl() const { return m_tabs; }
    QDialogButtonBox* GetButtons() const { return m_buttons; }

    // OK: the current page gives its values back, then every page shown gets OnOK.
    void accept() override;
    // Cancel, Escape, the close box: every page shown gets OnCancel.
    void reject() override;

private:
    void OnTabChanging(int index);

    std::vector<CPropertyPage*> m_pages;
    QTabWidget* m_tabs = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    UINT m_nStartPage = 0;
    int m_nCurrent = -1;
    bool m_bSwitching = false;
};
