// Dialogs built from dialog templates (resources.h): controls placed in dialog units converted
// with the dialog font's metrics, data exchanged with members through DoDataExchange.
#pragma once

#include <QDialog>
#include <map>

#include "platform/framework/command.h"
#include "platform/framework/resources.h"

class CDataExchange;
class CHyperLink;

class CDialog : public QDialog, public CCmdTarget {
public:
    explicit CDialog(UINT templateId, QWidget* parent = nullptr);

    // Builds the controls (once), runs OnInitDialog, shows the dialog modally; IDOK or IDCANCEL.
    virtual int DoModal();
    // The default exchanges the members into the controls (UpdateData(FALSE)).
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* dx);
    // OK: takes the members back from the controls and closes with IDOK (stays open when
    // that fails). Cancel: closes with IDCANCEL.
    virtual void OnOK();
    virtual void OnCancel();

    // Controls to members (`saveAndValidate` TRUE) or members to controls.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // The control with identifier `id`, or null.
    QWidget* GetDlgItem(int id) const;
    // Builds the controls from the template now (DoModal does it when needed). FALSE when
    // the template is missing.
    BOOL CreateControls();
    // Where this font needs more room than the template gives, a text or a button grows to
    // the right or down, in place, and the frame around it and the dialog grow with it, so
    // that every text shows whole. DoModal does it once the dialog holds its texts.
    void KeepTextsWhole();
    UINT GetTemplateId() const { return m_nTemplateId; }
    // A control's place in pixels from its place in dialog units.
    QRect MapDialogRect(int x, int y, int width, int height) const;

protected:
    void reject() override;
    void accept() override;

private:
    UINT m_nTemplateId;
    bool m_bCreated = false;
    std::map<int, QWidget*> m_controls;
    std::vector<std::vector<QWidget*>> m_radioGroups;
    int m_baseX = 6;
    int m_baseY = 13;
    friend void DDX_Radio(CDataExchange*, int, int&);
};

class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}
    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
};

// A check box and an int (0 or 1).
void DDX_Check(CDataExchange* dx, int id, int& value);
// The radio group that starts with control `id` and an int: the index of the checked button,
// -1 for none.
void DDX_Radio(CDataExchange* dx, int id, int& value);
// A control and the object that drives it (attached once).
void DDX_Control(CDataExchange* dx, int id, CHyperLink& link);
