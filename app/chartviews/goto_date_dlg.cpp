/*
 * Builds the dialog's template in code, registers it under kTemplate and keeps the picked date for
 * the caller to read once the dialog has closed.
 */
#include "app/chartviews/goto_date_dlg.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"

#include <mutex>

namespace {

void RegisterGotoDateTemplate()
{
    static std::once_flag once;
    // Each dialog object asks for the registration, but only the first one performs it.
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CGotoDateDlg::kTemplate;
        t.caption = L"跳转到";
        t.cx = 170;
        t.cy = 58;
        t.items = {
            dlg::LText(L"跳转到", IDC_STATIC, 10, 12, 30, 10),
            dlg::Control(L"", CGotoDateDlg::kPicker, DATETIMEPICK_CLASS, DTS_SHORTDATEFORMAT | WS_TABSTOP, 44, 9, 116,
                         14),
            dlg::DefPushButton(L"确定", IDOK, 52, 36, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 110, 36, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CGotoDateDlg::CGotoDateDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterGotoDateTemplate(); }

BOOL CGotoDateDlg::OnInitDialog()
{
    // The picker starts at today, the control's own default.
    return CDialog::OnInitDialog();
}

void CGotoDateDlg::OnOK()
{
    SYSTEMTIME st{};
    // The picker is read before CDialog::OnOK ends the dialog; without a valid date m_date stays
    // empty.
    if (static_cast<CDateTimeCtrl*>(GetDlgItem(kPicker))->GetTime(&st) == GDT_VALID)
        m_date.set_date(st.wYear, static_cast<uint8_t>(st.wMonth), static_cast<uint8_t>(st.wDay));
    CDialog::OnOK();
}
