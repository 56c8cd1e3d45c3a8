// A stretch of history: first and last date and the number of records between them.
#pragma once

#include <cstdint>

#include "base/xdate.h"

struct date_range_t {
    qen::xdate begin;
    qen::xdate end;
    int32_t count = 0;

    bool isempty() const { return begin.isempty() || end.isempty() || count == 0; }
    friend bool operator==(const date_range_t&, const date_range_t&) = default;
};
