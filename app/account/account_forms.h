// The checks of the registration and password-reset forms, in the order the user meets their
// messages, and the verification-code button's countdown that both forms share.
#pragma once

#include <string>

class CWnd;

struct AccountForm {
    std::wstring code;
    std::wstring name;  // registration only
    std::wstring password;
    std::wstring confirm;
    bool agreed = false;  // registration only
};

// The first failed check's message; empty when the form may be sent.
std::wstring RegistrationFormError(const AccountForm& form);
std::wstring ResetFormError(const AccountForm& form);

// The "获取验证码" button counting down from 90 seconds after a code was sent.
class CodeCountdown {
public:
    static constexpr unsigned kTimerId = 1;
    static constexpr int kSeconds = 90;

    // The form whose button and timer these are, the button's id, and the message (with
    // lParam 0) sent to `owner` when the countdown ends.
    CodeCountdown(CWnd* form, int buttonId, unsigned endMessage) : m_form(form), m_button(buttonId), m_end(endMessage) {}

    void Start();
    // Stops the timer and gives the button back.
    void Reset();
    // Timer 1 of the form.
    void Tick(CWnd* owner);
    int Value() const { return m_value; }

private:
    CWnd* m_form;
    int m_button;
    unsigned m_end;
    int m_value = kSeconds;
};
