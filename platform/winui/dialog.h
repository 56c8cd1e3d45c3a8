// Dialogs built from templates (resource.h): modal with any end code, modeless, or child dialogs
// inside other windows; the dialog keys (Tab, Enter, Esc, arrows in groups), the default button,
// and the data exchange between controls and members (DDX/DDV).
#pragma once

#include "platform/winui/resource.h"
#include "platform/winui/wnd.h"

struct DialogTemplate;

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)

public:
    CDialog();
    explicit CDialog(UINT template_id, CWnd* parent = nullptr);
    ~CDialog() override;

    // Modeless or child: creates the window from the template and initialises it.
    virtual BOOL Create(UINT template_id, CWnd* parent = nullptr);
    BOOL CreateIndirect(const DialogTemplate& tmpl, CWnd* parent = nullptr);
    // Runs the dialog modally: the owner is disabled until EndDialog; answers the end code, or
    // -1 when the dialog could not be made.
    virtual INT_PTR DoModal();
    void EndDialog(int result);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* ctl);
    DWORD GetDefID() const;
    void SetDefID(UINT id);
    void MapDialogRect(LPRECT rect) const;
    // Changes the template of a dialog not created yet.
    void SetTemplateId(UINT id) { m_nIDTemplate = id; }
    UINT GetTemplateId() const { return m_nIDTemplate; }

    BOOL PreTranslateMessage(MSG* msg) override;

    CWnd* m_pParentWnd = nullptr;
    INT_PTR m_nModalResult = -1;

protected:
    BOOL OnWndMsg(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) override;
    // Runs after the controls exist, before OnInitDialog.
    virtual void PreInitDialog() {}
    // DoModal with a template given in place of the dialog's own.
    INT_PTR DoModalIndirect(const DialogTemplate& tmpl);

    UINT m_nIDTemplate = 0;

private:
    bool in_modal_loop() const;
};

// ---- data exchange ----
class CDataExchange {
public:
    CDataExchange(CWnd* dialog, BOOL save_and_validate) : m_bSaveAndValidate(save_and_validate), m_pDlgWnd(dialog) {}

    BOOL m_bSaveAndValidate;  // TRUE: controls to members, with checks
    CWnd* m_pDlgWnd;
    HWND m_idLastControl = nullptr;
    BOOL m_bEditLastControl = FALSE;

    HWND PrepareCtrl(int id);
    HWND PrepareEditCtrl(int id);
    // Gives the focus to the last control and abandons the exchange (UpdateData answers FALSE).
    [[noreturn]] void Fail();
};

void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, long& value);
void DDX_Text(CDataExchange* dx, int id, double& value);
void DDX_Text(CDataExchange* dx, int id, float& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
// The index of the checked button in the group of radio buttons that starts with `id`.
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
void DDX_LBIndex(CDataExchange* dx, int id, int& index);
void DDX_LBString(CDataExchange* dx, int id, CString& value);
void DDX_Slider(CDataExchange* dx, int id, int& value);
// Binds a control object to the dialog's control of that id.
void DDX_Control(CDataExchange* dx, int id, CWnd& control);

// The checks: a value outside shows a message box and fails the exchange.
void DDV_MinMaxInt(CDataExchange* dx, int value, int min_value, int max_value);
void DDV_MinMaxUInt(CDataExchange* dx, UINT value, UINT min_value, UINT max_value);
void DDV_MinMaxLong(CDataExchange* dx, long value, long min_value, long max_value);
void DDV_MinMaxDouble(CDataExchange* dx, const double& value, double min_value, double max_value);
void DDV_MinMaxFloat(CDataExchange* dx, const float& value, float min_value, float max_value);
void DDV_MaxChars(CDataExchange* dx, const CString& value, int max_chars);

// The application's message box: the main window owns it and the application's name is its
// caption; a number is a string resource.
int AfxMessageBox(LPCTSTR text, UINT type = 0, UINT help_id = 0);
int AfxMessageBox(UINT prompt_id, UINT type = 0, UINT help_id = static_cast<UINT>(-1));
