// The result of module, market and store calls: below 100 a success, 100 and above a failure.
#pragma once

#include "base/dmresult.h"

namespace q_result {
constexpr dmresult_t done = 0;
constexpr dmresult_t local_suffices = 2;  // also: an optional file is missing
constexpr dmresult_t failed = 100;
constexpr dmresult_t create_failed = 101;
constexpr dmresult_t no_memory_store = 102;
constexpr dmresult_t bad_value = 103;  // an empty date, an invalid time, a missing item
constexpr dmresult_t not_found = 104;
constexpr dmresult_t open_failed = 108;
constexpr dmresult_t bad_file = 109;
constexpr dmresult_t write_failed = 110;
constexpr dmresult_t bad_recordset = 114;
constexpr dmresult_t missing_items = 115;

inline bool succeeded(dmresult_t r) { return r < 100; }
}  // namespace q_result
