// The screening dialogs the main frame runs modally over itself: 1110 the cloud screening, 1111 the
// cloud strategy screening.
#pragma once

#include "platform/winui/wnd.h"

namespace velmor {

// True when the command is one of them (it has then run).
bool RunScreeningCommand(CWnd* frame, UINT id);

}  // namespace velmor
