/*
 * Edits a single row number. DoDataExchange carries m_nRow into the edit box when the dialog opens
 * and back when it is confirmed, so the caller sets it before DoModal and reads it afterwards.
 */
#include "app/blocks/dialogs/move_item_to_dlg.h"

#include "platform/winui/resource.h"
#include "platform/winui/stdctrls.h"

#include <mutex>

namespace {

void RegisterMoveItemTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CMoveItemToDlg::kTemplate;
        t.caption = L"移动当前行顺序";
        t.cx = 170;
        t.cy = 52;
        t.items = {
            dlg::LText(L"当前行移动到第", IDC_STATIC, 8, 10, 60, 10),
            dlg::EditText(CMoveItemToDlg::kRow, 70, 8, 50, 13, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP),
            dlg::LText(L"行", IDC_STATIC, 124, 10, 12, 10),
            dlg::DefPushButton(L"移动", IDOK, 54, 32, 50, 14),
            dlg::PushButton(L"取消", IDCANCEL, 112, 32, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CMoveItemToDlg::CMoveItemToDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterMoveItemTemplate(); }

void CMoveItemToDlg::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    // The direction comes from dx, so one line serves loading and saving; the range is left to the
    // caller.
    DDX_Text(dx, kRow, m_nRow);
}
