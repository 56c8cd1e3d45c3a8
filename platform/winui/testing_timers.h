// Test support: what a window's timers are set to, so that tests can check repeat delays and
// deliver the ticks themselves instead of waiting for them.
#pragma once

#include "platform/winui/wnd.h"

namespace qen::winui::testing {

// The period in milliseconds of the window's running timer `id`; 0 when it is not running.
int TimerPeriod(CWnd* wnd, UINT_PTR id);

}  // namespace qen::winui::testing
