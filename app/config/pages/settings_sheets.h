// The two settings sheets and the backup dialog as the program opens them.
#pragma once

#include "platform/winui/wnd.h"

namespace velmor {

// The options sheet "选项": colour scheme, technical analysis, intraday chart, multi-window,
// shortcut keys, trading program and other, in that order, owned by the main frame.
INT_PTR ShowOptionsSheet(CWnd* frame);
// The settings sheet "设置" with the multi-screen page.
INT_PTR ShowSettingsSheet(CWnd* parent);
// The backup dialog; `parent` is the main frame when a command opens it.
INT_PTR ShowBackupDialog(CWnd* parent);

}  // namespace velmor
