/*
 * Decides whether a character message opens the keyboard wizard and converts the character into
 * the wizard's first key.
 */
#include "app/blocks/key_wizard/wizard_keys.h"

#include "platform/winui/winuser.h"

namespace {

bool IsWizardKey(WPARAM ch)
{
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        return true;
    if (ch == 42 || ch == 63 || ch == 96 || ch == 229)
        return true;
    return ch == 191 && GetKeyState(VK_SHIFT) < 0;
}

}  // namespace

bool OpensKeyWizard(HWND dialog, const MSG& msg)
{
    if (msg.message != WM_CHAR || !dialog || (msg.hwnd != dialog && !IsChild(dialog, msg.hwnd)))
        return false;
    return IsWizardKey(msg.wParam);
}

wchar_t WizardFirstKey(WPARAM ch)
{
    const auto key = static_cast<wchar_t>(ch);
    // 'a' (97) becomes 'A' (65), because the wizard posts the value as a key-down, where letters
    // have their upper-case codes.
    return key >= L'a' && key <= L'z' ? static_cast<wchar_t>(key - L'a' + L'A') : key;
}
