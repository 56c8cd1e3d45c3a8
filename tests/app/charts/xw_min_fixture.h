// Intraday data written straight into the real data objects: days of minutes whose prices tell
// the day and the minute apart, and tick lists.
#pragma once

#include "data/xmincontext.h"
#include "data/xtickdata.h"

#include <memory>
#include <vector>

namespace xw_min_test {

// The price of minute j of day d: the previous close plus d tenths plus j hundredths of it
// (kept under 20 minutes' worth so that a day stays within 20 % of its close).
inline double MinutePrice(double preClose, int day, int minute) {
    return preClose * (1 + 0.001 * day + 0.0001 * (minute % 100));
}

// Days of `recorded` minutes each (capacity: the larger of the minutes per day and the
// record), dated from 2024-03-11 on, the last one the trade date.
inline std::unique_ptr<XMinContext> Minutes(const symbol_info& symbol, int minutesPerDay, const std::vector<int>& recorded,
                                            double preClose = 10.0) {
    auto ctx = std::make_unique<XMinContext>();
    ctx->m_symbol = symbol;
    ctx->m_nTotalMin = minutesPerDay;
    ctx->m_nPriceDigit = 2;
    ctx->m_csName = L"样本";
    const int n = static_cast<int>(recorded.size());
    ctx->m_bufPreClose.resize(static_cast<size_t>(n));
    ctx->m_bufAvgVolume.resize(static_cast<size_t>(n));
    for (int d = 0; d < n; ++d) {
        const int m = recorded[static_cast<size_t>(d)];
        auto day = std::make_shared<XMinData>(std::max(minutesPerDay, m));
        day->m_symbol = symbol;
        day->m_date = qen::xdate(2024, 3, static_cast<uint8_t>(11 + d));
        day->m_nCount = m;
        double cumulative = 0, amount = 0;
        for (int j = 0; j < m; ++j) {
            const auto i = static_cast<size_t>(j);
            day->m_bufPrice[i] = MinutePrice(preClose, d, j);
            day->m_bufAvgPrice[i] = preClose;
            day->m_bufVolumeDelta[i] = 100 + j;
            cumulative += 100 + j;
            day->m_bufVolume[i] = cumulative;
            day->m_bufAmountDelta[i] = 50 + j;
            amount += 50 + j;
            day->m_bufAmount[i] = amount;
            day->m_bufOpenInterest[i] = 5000 + 10 * j;
            day->m_bufBidVolume[i] = 2000 + 100 * j;
            day->m_bufAskVolume[i] = 1000;
            day->m_bufUpCount[i] = 300 + static_cast<uint32_t>(j);
            day->m_bufDnCount[i] = 200;
            day->m_bufItem256[i] = (j % 2 == 0 ? 1 : -1) * 0.5;
        }
        ctx->m_vMinData.push_back(day);
        ctx->m_bufPreClose[static_cast<size_t>(d)] = preClose;
        ctx->m_bufAvgVolume[static_cast<size_t>(d)] = 1000.0 * minutesPerDay;
    }
    ctx->m_tradeDate = n > 0 ? ctx->m_vMinData.back()->m_date : qen::xdate();
    ctx->m_fPreClose = static_cast<float>(preClose);
    ctx->m_fPrice = static_cast<float>(preClose * 1.01);
    ctx->m_fOpen = static_cast<float>(preClose);
    ctx->m_fHigh = static_cast<float>(preClose * 1.02);
    ctx->m_fLow = static_cast<float>(preClose * 0.99);
    return ctx;
}

}  // namespace xw_min_test
