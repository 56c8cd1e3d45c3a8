/*
 * Turns each submitted order into one fill that carries the order's fields, a running id and the
 * amount. A caller keeps the last id it saw and fetches newer fills with FillsAfter.
 */
#include "app/backtest/sim_matcher.h"

void XSimMatcher::Reset()
{
    m_queue.clear();
    m_fills.clear();
    m_index.clear();
    m_counter = 0;
}

void XSimMatcher::Submit(const SimOrder& order)
{
    m_queue.push_back(order);
    while (!m_queue.empty()) {
        const SimOrder o = std::move(m_queue.front());
        m_queue.pop_front();
        SimFill f;
        f.id = o.id;
        f.market = o.market;
        f.code = o.code;
        f.time = o.time;
        f.type = o.type;
        f.reason = o.reason;
        f.price = o.price;
        f.quantity = o.quantity;
        f.fillId = ++m_counter;
        f.orderId = o.orderId;
        f.amount = static_cast<double>(o.price) * o.quantity;
        // The size before push_back is the position the new fill will take.
        m_index[o.orderId] = m_fills.size();
        m_fills.push_back(std::move(f));
    }
}

void XSimMatcher::FillsAfter(int32_t lastFillId, std::vector<SimFill>& out) const
{
    for (const SimFill& f : m_fills)
        if (f.fillId > lastFillId) out.push_back(f);
}
