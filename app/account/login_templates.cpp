/*
 * Describes the login window and its login page as in-memory dialog templates and registers both
 * under the ids from login_ids.h. The window is a popup without a caption, and the page is a child
 * dialog that needs a parent window. The dialog classes find controls by these ids, so a changed
 * id must change on both sides.
 */
#include "app/account/login_ids.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

void RegisterLoginTemplates()
{
    // The flag lets any constructor call this freely: the first call registers, and later calls
    // return at once.
    static std::once_flag once;
    std::call_once(once, [] {
        using namespace login_ids;
        DialogTemplate login;
        login.id = kLoginTemplate;
        login.cx = 404;
        login.cy = 258;
        login.style = WS_POPUP | DS_SETFONT;
        login.items = {
            dlg::Control(L"", kPictureBand, L"Static", SS_LEFT, 0, 0, 404, 131),
            dlg::LText(L"", kSupplier, 8, 244, 200, 10),
            dlg::PushButton(L"主站测速", kSpeedTest, 300, 240, 46, 14),
            dlg::PushButton(L"通讯设置", kNetSettings, 350, 240, 46, 14),
            dlg::CText(L"", kStatus, 8, 228, 388, 10),
            dlg::Control(L"", kTabs, WC_TABCONTROL, WS_TABSTOP, 60, 134, 284, 92),
        };
        // Index 0 is the kPictureBand control, so it must stay first in the list above, or another
        // control would start hidden.
        login.items[0].hidden = true;
        RegisterDialogTemplate(login);

        DialogTemplate page;
        page.id = kLogonPageTemplate;
        page.cx = 280;
        page.cy = 76;
        page.style = WS_CHILD | DS_SETFONT;
        // Labels share id -1 because nothing looks them up. The check box has no text of its own;
        // its caption is the separate label beside it.
        page.items = {
            dlg::LText(L"行情主站", -1, 10, 6, 40, 10),
            dlg::ComboBox(kServers, 56, 4, 150, 100, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
            dlg::LText(L"用户名", -1, 10, 22, 40, 10),
            dlg::EditText(kUser, 56, 20, 150, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::LText(L"密码", -1, 10, 38, 40, 10),
            dlg::EditText(kPassword, 56, 36, 150, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::AutoCheckBox(L"", kRemember, 212, 38, 10, 10, WS_TABSTOP),
            dlg::LText(L"记住密码", -1, 224, 38, 40, 10),
            dlg::DefPushButton(L"登录", kLogin, 10, 56, 60, 14),
            dlg::PushButton(L"脱机运行", kOffline, 76, 56, 60, 14),
            dlg::PushButton(L"找回密码", kFindPass, 142, 56, 60, 14),
            dlg::PushButton(L"取消", IDCANCEL, 208, 56, 60, 14),
        };
        RegisterDialogTemplate(page);
    });
}
