#include "app/account/login_ids.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

void RegisterLoginTemplates()
{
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
        login.items[0].hidden = true;
        RegisterDialogTemplate(login);

        DialogTemplate page;
        page.id = kLogonPageTemplate;
        page.cx = 280;
        page.cy = 76;
        page.style = WS_CHILD | DS_SETFONT;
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

        DialogTemplate reg;
        reg.id = kRegisterPageTemplate;
        reg.cx = 280;
        reg.cy = 76;
        reg.style = WS_CHILD | DS_SETFONT;
        reg.items = {
            dlg::LText(L"用户名:", -1, 4, 4, 44, 10),
            dlg::EditText(kRegName, 50, 2, 86, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::LText(L"登录手机号:", -1, 140, 4, 46, 10),
            dlg::EditText(kRegPhone, 188, 2, 86, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"验证码:", -1, 4, 18, 44, 10),
            dlg::EditText(kRegCode, 50, 16, 50, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::PushButton(L"获取验证码", kGetCode, 104, 16, 50, 12),
            dlg::LText(L"登录密码:", -1, 4, 32, 44, 10),
            dlg::EditText(kRegPassword, 50, 30, 86, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::LText(L"确认密码:", -1, 140, 32, 46, 10),
            dlg::EditText(kRegConfirm, 188, 30, 86, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::AutoCheckBox(L"软件用户协议和免责声明", kRegAgree, 4, 46, 150, 10, WS_TABSTOP),
            dlg::DefPushButton(L"注册", kRegSubmit, 150, 60, 60, 14),
            dlg::PushButton(L"取消", IDCANCEL, 214, 60, 60, 14),
        };
        RegisterDialogTemplate(reg);

        DialogTemplate pass;
        pass.id = kGetPassTemplate;
        pass.caption = L"找回密码";
        pass.cx = 200;
        pass.cy = 100;
        pass.items = {
            dlg::LText(L"手机号码:", -1, 8, 8, 44, 10),
            dlg::EditText(kPassPhone, 56, 6, 136, 12, ES_AUTOHSCROLL | ES_NUMBER | WS_TABSTOP),
            dlg::LText(L"验证码:", -1, 8, 24, 44, 10),
            dlg::EditText(kPassCode, 56, 22, 80, 12, ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::PushButton(L"获取验证码", kGetCode, 140, 22, 52, 12),
            dlg::LText(L"新密码:", -1, 8, 40, 44, 10),
            dlg::EditText(kPassNew, 56, 38, 136, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::LText(L"确认密码:", -1, 8, 56, 44, 10),
            dlg::EditText(kPassConfirm, 56, 54, 136, 12, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP),
            dlg::DefPushButton(L"确定", IDOK, 76, 78, 56, 14),
            dlg::PushButton(L"取消", IDCANCEL, 136, 78, 56, 14),
        };
        RegisterDialogTemplate(pass);

        DialogTemplate agreement;
        agreement.id = kAgreementTemplate;
        agreement.caption = L"软件用户协议和免责声明";
        agreement.cx = 320;
        agreement.cy = 240;
        agreement.items = {
            dlg::EditText(kAgreementText, 6, 6, 308, 206, ES_MULTILINE | ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL),
            dlg::DefPushButton(L"我同意", IDOK, 196, 220, 56, 14),
            dlg::PushButton(L"取消", IDCANCEL, 258, 220, 56, 14),
        };
        RegisterDialogTemplate(agreement);
    });
}
