#include "app/chartviews/ta_data_record.h"

#include "app/charts/xw_min.h"
#include "data/xtadata.h"

#include <cfloat>

namespace {

// The snapshot's previous close when the bar is the first and of the market's trade date, else
// 0: the data answer "no value" for another day.
float FirstBarReference(const XTAData& data)
{
    const double value = data.GetHisData(0, 106);
    return value == DBL_MAX ? 0.0f : static_cast<float>(value);
}

}  // namespace

bool TAFillDataRecord(const XTAData& data, int bar, TADataRecord& record)
{
    const int size = data.GetSize();
    if (size <= 0) return false;
    if (bar < 0 || bar >= size) bar = size - 1;

    const qen::xdatetime when = data.m_vDatetime[bar];
    const bool settlement = XIsSettlementMarket(data.m_symbol.market);
    record.date = when.get_date();
    record.time = when.get_time();
    record.preClose = bar > 0 ? static_cast<float>(data.m_bufClose[bar - 1]) : FirstBarReference(data);
    record.open = static_cast<float>(data.m_bufOpen[bar]);
    record.high = static_cast<float>(data.m_bufHigh[bar]);
    record.low = static_cast<float>(data.m_bufLow[bar]);
    record.close = static_cast<float>(data.m_bufClose[bar]);
    // An index's intraday volume counts something else than shares: it is not shown.
    const bool intradayIndex = data.m_bIndex && data.m_nType <= 100;
    record.volume = intradayIndex ? 0 : data.m_bufVolume[bar];
    record.amount = data.m_bufAmount[bar];
    AllvoData entry;
    record.shares = data.GetAllvoData(record.date, entry) ? (data.m_bIndex ? entry.allvo / 16.0 : entry.allvo) : 0;
    record.openInterest = data.m_bufOpenInterest[bar];
    record.settlePrice = static_cast<float>(data.m_bufSettlePrice[bar]);
    if (!settlement) record.preSettle = 0;
    else if (bar > 0) record.preSettle = static_cast<float>(data.m_bufSettlePrice[bar - 1]);
    else record.preSettle = FirstBarReference(data);
    record.historyType = data.m_nType;
    record.priceDigits = static_cast<uint8_t>(data.m_nPriceDigit);
    return true;
}
