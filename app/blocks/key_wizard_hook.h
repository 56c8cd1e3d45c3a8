// Typing in the symbol dialogs opens the keyboard wizard, which lies above this library: the
// frame installs the opener at start-up. Without one (tests, before start-up) typing does nothing.
#pragma once

#include "base/symbol_info.h"
#include "platform/win/wintypes.h"

#include <functional>

class CWnd;

// Whether a typed character opens the wizard: digits, letters, '*', '?', '`' and the input
// method's processing code, '/' (191) only with Shift; never while Ctrl or Alt is down.
bool OpensKeyWizard(WPARAM ch);

// Runs the wizard modally over `parent` with the first key typed, posting nothing; gives the
// chosen symbol, or an empty one when none was chosen.
using KeyWizardOpener = std::function<symbol_info(CWnd* parent, wchar_t first_key)>;
KeyWizardOpener& GetKeyWizardOpener();
