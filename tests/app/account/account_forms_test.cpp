/*
 * Runs a table of account forms through the registration check and the reset check and compares
 * the message each gives; an empty message means the form passed. Rows with an empty second
 * message show what a reset does not ask for: the name and the agreement.
 */
#include "app/account/account_forms.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountForms, ChecksComeInTheOrderTheUserMeetsThem)
{
    const AccountForm good{L"123456", L"Li", L"abc123", L"abc123", true};
    struct Case {
        const char* what;
        AccountForm form;
        const wchar_t* registration;
        const wchar_t* reset;
    };
    // Works on a copy, so one row's change does not reach the next.
    auto with = [&](auto change) {
        AccountForm f = good;
        change(f);
        return f;
    };
    // Password and confirmation change together in the character rows, keeping the mismatch
    // message out of play.
    const Case cases[] = {
        {"valid", good, L"", L""},
        {"everything empty", AccountForm{}, L"验证码为空！", L"验证码为空！"},
        {"no name", with([](AccountForm& f) { f.name.clear(); }), L"用户名为空！", L""},
        {"no confirmation", with([](AccountForm& f) { f.confirm.clear(); }), L"密码为空！", L"密码为空！"},
        {"blank", with([](AccountForm& f) { f.password = f.confirm = L"ab c1"; }), L"密码只能包含数字和字母组合！",
         L"密码只能包含数字和字母组合！"},
        {"underscore", with([](AccountForm& f) { f.password = f.confirm = L"ab_c1"; }),
         L"密码只能包含数字和字母组合！", L"密码只能包含数字和字母组合！"},
        {"Chinese", with([](AccountForm& f) { f.password = f.confirm = L"密码1"; }), L"密码只能包含数字和字母组合！",
         L"密码只能包含数字和字母组合！"},
        {"differ", with([](AccountForm& f) { f.confirm = L"ABC123"; }), L"两次密码设置不一致！",
         L"两次密码设置不一致！"},
        {"not agreed", with([](AccountForm& f) { f.agreed = false; }), L"请勾选同意软件用户协议和免责声明！", L""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RegistrationFormError(c.form), c.registration) << c.what;
        EXPECT_EQ(ResetFormError(c.form), c.reset) << c.what;
    }
}

}  // namespace
