// The columns and rows of the ex-rights table: a stock layout, or a fund layout for the fund
// sections.
#pragma once

#include "platform/win/cstring.h"
#include "quote/series/q_dividen.h"

#include <cstdint>
#include <vector>

struct XdrTable {
    std::vector<CString> columns;
    std::vector<std::vector<CString>> rows;  // newest record first
};

bool XdrIsFundSection(uint16_t section);
XdrTable XdrBuildTable(const std::vector<XdrData>& records, bool fund);
