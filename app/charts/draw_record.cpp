#include "app/charts/draw_record.h"

#include <utility>

namespace {

// Kept in the order the store has always listed them; the first pair of a type decides.
constexpr std::pair<int32_t, uint8_t> kAnchorCounts[] = {
    {0, 0},  {1, 2},  {2, 2},  {3, 2},  {4, 2},  {5, 2},  {6, 2},  {7, 2},  {8, 2},  {9, 3},
    {10, 3}, {11, 3}, {12, 2}, {13, 2}, {14, 2}, {15, 2}, {16, 2}, {17, 2}, {18, 1}, {19, 1},
    {20, 0}, {21, 1}, {22, 2}, {27, 2}, {23, 0}, {24, 2}, {25, 3}, {26, 1}, {28, 1},
};

}  // namespace

uint8_t GetAnchorCount(int32_t type) {
    for (const auto& [t, count] : kAnchorCounts)
        if (t == type) return count;
    return 0;
}

bool IsDayHistoryType(uint16_t historyType) {
    return (historyType >= 101 && historyType <= 106) || (historyType >= 2000 && historyType <= 2999);
}

bool IsMinuteHistoryType(uint16_t historyType) {
    return (historyType >= 1 && historyType <= 6) || (historyType >= 1000 && historyType <= 1999);
}
