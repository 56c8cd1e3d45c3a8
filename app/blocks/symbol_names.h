// The name a symbol is shown and looked up by, composites included.
#pragma once

#include "base/symbol_info.h"

#include <string>

// A symbol's display name: the composite block's name for a composite index symbol, else the
// quote module's name; empty for a symbol known to neither.
std::string GetSymbolNameEx(const symbol_info& symbol);
