/*
 * Tests typed characters and holds the single opener function shared by its callers.
 */
#include "app/blocks/key_wizard_hook.h"

#include "platform/winui/winuser.h"

bool OpensKeyWizard(WPARAM ch)
{
    if (GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0)
        return false;
    if ((ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'))
        return true;
    if (ch == 42 || ch == 63 || ch == 96 || ch == 229)
        return true;
    return ch == 191 && GetKeyState(VK_SHIFT) < 0;
}

// Returned by reference so that assigning to it installs the opener; it starts empty, and calling
// it then throws.
KeyWizardOpener& GetKeyWizardOpener()
{
    static KeyWizardOpener opener;
    return opener;
}
