// The figures of the last phase-statistics run (items 40050 to 40053), kept for the whole
// process so that the quote lists read them like any other extended item. A run publishes all
// its figures at once, replacing those of the run before. Any thread.
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <map>
#include <utility>

namespace phase_stat {

constexpr uint16_t kRiseItem = 40050;      // price change, a ratio (float)
constexpr uint16_t kTurnoverItem = 40051;  // summed turnover rate in percent (float)
constexpr uint16_t kBeatItem = 40052;      // days the stock beat its index (16-bit count)
constexpr uint16_t kUpDaysItem = 40053;    // rising days (16-bit count)

inline bool IsPhaseStatItem(uint16_t item) { return item >= kRiseItem && item <= kUpDaysItem; }

// Figures by symbol and item.
using Figures = std::map<std::pair<symbol_info, uint16_t>, double>;

void Publish(Figures figures);
// False when the last run gave the symbol no figure of the item.
bool Find(const symbol_info& symbol, uint16_t item, double& value);

}  // namespace phase_stat
