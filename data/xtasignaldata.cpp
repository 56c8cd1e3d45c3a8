/*
 * Gathers one group's signals over a trading day, fetching only what was added since the last
 * successful read. ReadTASignalData compares the trade date, asks for the count and passes the new
 * records to ReadRecordset, which decodes them by item number onto the held list. GetSignalData
 * then filters that list by symbol. The group must be set before the first read.
 */
#include "data/xtasignaldata.h"

#include "data/record_fields.h"
#include "dmc/QuoApi.h"

using ketsu::value_as;

namespace {

// The market whose trade date names the signals' day.
constexpr uint8_t dating_market = 2;

}  // namespace

void XTASignalData::Clear()
{
    m_tradeDate.clear();
    m_nReadCount = 0;
    m_vSignals.clear();
}

bool XTASignalData::ReadTASignalData()
{
    qen::xdate today;
    if (QuoApi::GetMarketTradeDate(today, dating_market) >= 100)
        return false;
    // Clearing comes before the new date is stored, since Clear empties the date as well.
    if (today != m_tradeDate)
        Clear();
    m_tradeDate = today;
    int32_t count = 0;
    if (QuoApi::GetTASignalCount(m_nGroup, count) != 0)
        return false;
    qen::rs::recordset records;
    // With 30 records read and a count of 42, this asks for 12 records from position 30.
    if (QuoApi::GetTASignalRecordset(m_nGroup, records, m_nReadCount, count - m_nReadCount) >= 100 ||
        !ReadRecordset(records))
        return false;
    // Counts records on the server, not signals held: skipped records are included, so the list
    // may be shorter than this number.
    m_nReadCount = count;
    return true;
}

bool XTASignalData::ReadRecordset(qen::rs::recordset& records)
{
    if (!ketsu::has_records(records))
        return false;
    for (uint32_t i = 0; i < records.get_reccount(); ++i) {
        xtasignal_t signal;
        const bool read = ketsu::visit_fields(records.get_record(static_cast<int>(i)),
                                              [&](uint16_t item, const qen::rs::field& v) {
                                                  switch (item) {
                                                  case 1: signal.symbol.market = value_as<uint8_t>(v); break;
                                                  // Either item supplies the code; if a record carries
                                                  // both, the one visited last stays.
                                                  case 2:
                                                  case 14: signal.symbol.code = value_as<std::string>(v); break;
                                                  case 101: signal.time = value_as<qen::xtime>(v); break;
                                                  case 24: signal.item24 = value_as<uint16_t>(v); break;
                                                  case 23: signal.item23 = value_as<uint16_t>(v); break;
                                                  case 103: signal.price = value_as<float>(v); break;
                                                  case 25: signal.item25 = value_as<uint16_t>(v); break;
                                                  default: break;
                                                  }
                                              });
        if (!read)
            return false;
        // A record with only a market or only a code is still kept.
        if (signal.symbol.market != 0 || !signal.symbol.code.empty())
            m_vSignals.push_back(std::move(signal));
    }
    return true;
}

void XTASignalData::GetSignalData(const symbol_info& symbol, std::vector<xtasignal_t>& out) const
{
    for (const xtasignal_t& signal : m_vSignals)
        if (signal.symbol == symbol)
            out.push_back(signal);
}
