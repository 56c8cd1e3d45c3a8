/*
 * Turns the fields of an account form into the first message the user should see, and runs the
 * button that counts down after a code request. Both form checks share one password check. The
 * countdown goes from Start through one Tick per timer message to Reset, with the seconds left
 * kept in the object between ticks.
 */
#include "app/account/account_forms.h"

#include "platform/winui/wnd.h"

#include <algorithm>

namespace {

bool LettersAndDigitsOnly(const std::wstring& text)
{
    // Empty text passes here, so PasswordError tests for emptiness first.
    return std::all_of(text.begin(), text.end(), [](wchar_t c) {
        return (c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
    });
}

std::wstring PasswordError(const AccountForm& form)
{
    if (form.password.empty() || form.confirm.empty())
        return L"密码为空！";
    if (!LettersAndDigitsOnly(form.password))
        return L"密码只能包含数字和字母组合！";
    if (form.password != form.confirm)
        return L"两次密码设置不一致！";
    return {};
}

}  // namespace

std::wstring RegistrationFormError(const AccountForm& form)
{
    if (form.code.empty())
        return L"验证码为空！";
    if (form.name.empty())
        return L"用户名为空！";
    std::wstring error = PasswordError(form);
    if (error.empty() && !form.agreed)
        error = L"请勾选同意软件用户协议和免责声明！";
    return error;
}

std::wstring ResetFormError(const AccountForm& form)
{
    if (form.code.empty())
        return L"验证码为空！";
    return PasswordError(form);
}

void CodeCountdown::Start()
{
    m_form->SetTimer(kTimerId, 1000, nullptr);
    m_value = kSeconds;
}

void CodeCountdown::Reset()
{
    m_form->KillTimer(kTimerId);
    m_form->SetDlgItemText(m_button, L"获取验证码");
    m_form->GetDlgItem(m_button)->EnableWindow(TRUE);
}

void CodeCountdown::Tick(CWnd* owner)
{
    // After Start, 90 ticks show 90 down to 1; the 91st finds 0, restores the button and then
    // tells the owner.
    if (m_value < 1) {
        Reset();
        if (owner && owner->GetSafeHwnd())
            owner->SendMessage(m_end, 0, 0);
        return;
    }
    m_form->SetDlgItemText(m_button, std::to_wstring(m_value).c_str());
    m_form->GetDlgItem(m_button)->EnableWindow(FALSE);
    --m_value;
}
