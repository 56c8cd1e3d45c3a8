// The analysis history of an index or a block index: the breadth of its members day by day,
// following the index's own day walk (more members rise on a day the index rises).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "base/symbol_info.h"
#include "tools/quote-server/record_builder.h"

namespace quote_server {

// Items 7000 to 7024 of one day, at [item - 7000]:
//   7000, 7001   members up, members down (7000 + 7001 = members);
//   7002..7005   the four parts of the members: falling hard, rising, rising hard, falling
//                (7003 + 7004 = members up, the four add up to the members);
//   7006..7009   limit-up, limit-down, new highs, new lows;
//   7010..7017   further counts below the member count;
//   7018, 7019   members with rising and with falling turnover (they add up to the members);
//   7020         members;
//   7021..7024   members above their 5, 10, 20 and 60-day averages (the mean up share of as
//                many days, times the members).
constexpr int index_analysis_items = 25;
using index_analysis_day = std::array<double, index_analysis_items>;

std::vector<index_analysis_day> index_analysis_days(uint64_t seed, const symbol_info& index,
                                                    const std::vector<bar_values>& bars);

}  // namespace quote_server
