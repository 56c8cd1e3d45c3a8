// Test support: what a window's timers are set to, so that timed behaviour is checked by the
// periods asked for and by ticks a test sends itself (WM_TIMER), never by waiting.
#pragma once

#include "platform/winui/wnd.h"

namespace qen::winui::testing {

// The period in milliseconds at which the window's timer `id` runs; 0 when it does not run.
UINT TimerPeriod(CWnd* wnd, UINT_PTR id);

}  // namespace qen::winui::testing
