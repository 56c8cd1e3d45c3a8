// The fill simulator of the paper-trading book: every submitted order is filled at once, whole,
// at its own price. Fill ids count from 1 and start again at every Reset (a new trading day).
#pragma once

#include "app/backtest/sim_records.h"

#include <deque>
#include <unordered_map>
#include <vector>

class XSimMatcher {
public:
    // Empties the queue, the fills and the index; the counter starts again at 0.
    void Reset();
    bool HasFill(int32_t orderId) const { return m_index.count(orderId) != 0; }
    // Queues the order and fills everything queued.
    void Submit(const SimOrder& order);
    // The fills whose id is greater than `lastFillId`, in order.
    void FillsAfter(int32_t lastFillId, std::vector<SimFill>& out) const;

private:
    std::deque<SimOrder> m_queue;
    std::vector<SimFill> m_fills;
    std::unordered_map<int32_t, size_t> m_index;  // order id -> its fill
    int32_t m_counter = 0;
};
