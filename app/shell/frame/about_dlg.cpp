/*
 * Builds the about box from a dialog template made in code, then fills its two empty text fields
 * with the product title and the version read from Tip.ini when the box opens.
 */
#include "app/shell/frame/about_dlg.h"

#include "app/shell/shell_messages.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/resource.h"
#include "platform/winui/system.h"

#include <mutex>
#include <string>

CAboutDlg::CAboutDlg(CWnd* parent) : CDialog(kTemplate, parent)
{
    // The template belongs to the id, not to one box, so the first construction registers it and
    // later ones skip it.
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = kTemplate;
        t.caption = std::wstring(L"关于 ") + velmor::kProductTitle;
        t.cx = 200;
        t.cy = 62;
        t.items = {
            dlg::LText(L"", kTitle, 10, 10, 180, 10),
            dlg::LText(L"", kVersion, 10, 24, 180, 10),
            dlg::DefPushButton(L"确定", IDOK, 140, 42, 50, 14),
        };
        RegisterDialogTemplate(t);
    });
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetDlgItemText(kTitle, velmor::kProductTitle);
    // The version is the installation's, as the version window shows it.
    const std::wstring tip = qen::text::utf8_to_wide(XPath::CombinePath(XPath::GetMainPath(), "Tip.ini"));
    // Without the file or the key the default is an empty string and the label stands alone; a
    // longer version is cut to 259 characters.
    wchar_t version[260] = {};
    ::GetPrivateProfileString(L"About", L"Version", L"", version, 260, tip.c_str());
    SetDlgItemText(kVersion, (std::wstring(L"版本 ") + version).c_str());
    return TRUE;
}
