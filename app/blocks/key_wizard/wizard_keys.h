// Which typed characters open the keyboard wizard in the symbol dialogs (the picker and the user
// block manager), and the key the wizard starts with.
#pragma once

#include "platform/winui/winuser.h"

// Whether the message is a character typed into the dialog or one of its controls that opens the
// wizard: digits, letters, '*', '?', '`' and the input method's processing code, '/' (191) only
// with Shift; never while Ctrl or Alt is down. Characters of the windows the dialog owns (the
// wizard itself among them) pass on their way up through the dialog and are not its own.
bool OpensKeyWizard(HWND dialog, const MSG& msg);

// The wizard's first key for that character: a–z in upper case, every other one as typed.
wchar_t WizardFirstKey(WPARAM ch);
