// The quick-bar commands both company-information views share: stepping through the screen's symbol list and
// switching to the other form of the same information.
#pragma once

#include <cstdint>

class CBaseView;

namespace f10_commands {

constexpr unsigned long kOtherMode = 33100, kPrevSymbol = 33101, kNextSymbol = 33102;

// The symbol before or after the screen's current one goes to the view's group, followed by the group's data
// request; nothing at either end of the list.
void StepSymbol(CBaseView& view, bool next);

// Stores the company-information mode (0 web page, 1 text) at once and opens its page.
void SwitchMode(CBaseView& view, int32_t mode, unsigned page);

}  // namespace f10_commands
