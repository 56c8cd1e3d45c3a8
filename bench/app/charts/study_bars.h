// The day bars of the K-line study pane benchmarks: the platform baseline's random walk, with
// volumes, from 2000-01-03 on.
#pragma once

#include "data/xtadata.h"
#include "tests/platform/winui/kline_sample.h"

#include <boost/make_shared.hpp>

namespace chart_bench {

// Fills an XTAData with n day bars from kline_sample::MakeCandles, called with the same 7 as the
// plain chart's candles, so that both sides of a comparison draw the same prices. Dates advance
// one calendar day per bar, weekends included.
inline boost::shared_ptr<XTAData> MakeStudyBars(int n) {
    const auto candles = kline_sample::MakeCandles(n, 7);
    auto data = boost::make_shared<XTAData>();
    data->m_symbol = {1, "000001"};
    data->m_nType = 101;
    data->Resize(n);
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(20000103));
    for (int i = 0; i < n; ++i) {
        qen::xdate date;
        qen::xdate::Jul_toDate(day + i, date);
        data->m_vDatetime[static_cast<size_t>(i)] = qen::xdatetime(date.get_date(), 0);
        const auto& c = candles[static_cast<size_t>(i)];
        data->m_bufOpen[i] = c.open, data->m_bufHigh[i] = c.high, data->m_bufLow[i] = c.low, data->m_bufClose[i] = c.close;
        // Volumes are repeatable and stay within 1000 to 5999; bar 1 gets 1000 + 2919 = 3919.
        data->m_bufVolume[i] = 1000 + (i * 7919) % 5000;
        data->m_bufAmount[i] = data->m_bufVolume[i] * c.close;
    }
    return data;
}

}  // namespace chart_bench
