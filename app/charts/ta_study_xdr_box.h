// The lines of the ex-rights box a K-line pane shows over an ex-rights mark.
#pragma once

#include "platform/win/cstring.h"
#include "quote/series/q_dividen.h"

#include <cstdint>
#include <vector>

// Title, date, then cash, bonus shares, rights ratio and rights price, each only when there is
// one (the second cash and share fields add to the first). Empty when there is nothing to show
// but the title and date. Security types 267 and 520 state the rights ratio as a split factor.
std::vector<CString> XdrBoxLines(const XdrData& record, uint16_t securityType);
