// The screening dialogs the main frame runs modally over itself: 1102 the condition screening, 1110
// the cloud screening, 1111 the cloud strategy screening.
#pragma once

#include "base/symbol_info.h"
#include "platform/winui/wnd.h"

#include <cstdint>
#include <vector>

namespace velmor {

// True when the command is one of them (it has then run).
bool RunScreeningCommand(CWnd* frame, UINT id);

// The quote snapshot download window over the symbols and items, modal over `parent`.
void RunQuoteDownload(CWnd* parent, std::vector<symbol_info> symbols, std::vector<uint16_t> items);

}  // namespace velmor
