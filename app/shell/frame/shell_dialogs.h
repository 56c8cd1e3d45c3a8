// The windows of other subsystems that the start-up and the frame open, behind one seam each:
// the login dialog, the exit confirmation and the signal settings. Where a
// window is not part of the program yet the seam does the least the frame needs of it.
#pragma once

#include "app/account/login_dialog.h"

#include <cstdint>
#include <functional>

class CWnd;

namespace velmor {

struct LoginOutcome {
    int dialogResult = 2;  // IDOK 1 or IDCANCEL 2
    LoginResult result = LoginCancelled;
};

// Runs the login dialog modally (no parent).
LoginOutcome RunLogin(bool auto_login);
// Replaces what RunLogin runs (an empty function restores the dialog).
using LoginRunner = std::function<LoginOutcome(bool auto_login)>;
void SetLoginRunner(LoginRunner runner);

// The exit confirmation: 1 for "退出".
int AskExit(CWnd* frame);
// Closes the frame's pop-up windows that exist.
void ClosePopups(CWnd* frame);
void SaveSignalSettings();

// The view type of a view window (0 when it is none).
int ViewTypeOf(CWnd* view);
// Gives the views the dialogs of the frame's level (the diary), at start-up.
void InstallViewDialogs();

}  // namespace velmor
