/*
 * Sorts one symbol's auction records into the opening and closing windows by their time.
 * ChangeSymbol has to run first, since ReadAucData uses the symbol, trade date, volume unit and
 * window bounds it stores. Each read starts from empty windows, and a QuoApi result of 100 or more
 * is taken as a failure.
 */
#include "data/xaucdata.h"

#include "data/record_fields.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"

using ketsu::value_as;

namespace {

// The blocks keep their size and old contents, so only entries below count are valid.
void empty_window(xauc_window_t& window)
{
    window.times.clear();
    window.count = 0;
}

// The four blocks get the same size so that one index serves them all; the first failed resize
// ends the chain.
bool size_window(xauc_window_t& window, size_t n)
{
    return window.prices.resize(n) && window.flags.resize(n) && window.volumes.resize(n) && window.item289.resize(n);
}

bool inside(const xauc_window_t& window, const qen::xtime& time)
{
    return window.begin <= time && time <= window.end;
}

}  // namespace

void XAucData::Clear()
{
    empty_window(m_openAuction);
    empty_window(m_closeAuction);
}

void XAucData::ChangeSymbol(const symbol_info& symbol)
{
    Clear();
    m_symbol = symbol;
    m_nPriceDigit = QuoApi::GetSymbolPriceDigit(symbol);
    m_nVolUnit = QuoApi::GetSymbolVolUnit(symbol);
    QuoApi::GetSymbolTradeDate(symbol, m_tradeDate);
    // Reset first, so that a market whose auction times cannot be had does not keep the previous
    // symbol's windows.
    m_openAuction.begin = m_openAuction.end = m_closeAuction.begin = m_closeAuction.end = qen::xtime();
    auction_time_t windows;
    if (QuoApi::GetMarketAuctionTime(windows, symbol.market) < 100) {
        m_openAuction.begin = windows.preopen_begin;
        m_openAuction.end = windows.preopen_end;
        m_closeAuction.begin = windows.preclose_begin;
        m_closeAuction.end = windows.preclose_end;
    }
}

bool XAucData::ReadAucData(int mode)
{
    Clear();
    if (mode != 0)
        NetApi::RequestAuction(m_symbol, m_tradeDate, mode == 2);
    int n = 0;
    if (QuoApi::GetAuctionCount(n, m_symbol, m_tradeDate) >= 100)
        return false;
    // A day without records is a successful read that leaves both windows empty.
    if (n == 0)
        return true;
    qen::rs::recordset records;
    if (QuoApi::GetAuction(records, m_symbol, m_tradeDate) >= 100 || !ketsu::has_records(records) ||
        records.get_fieldinfo_pos(101) < 0)
        return false;
    const size_t total = records.get_reccount();
    // Each window gets room for all records, as they may all fall into the same one; the index
    // below then stays in range.
    if (!size_window(m_openAuction, total) || !size_window(m_closeAuction, total))
        return false;
    const int time_field = records.get_fieldinfo_pos(101);
    const double unit = m_nVolUnit;
    for (size_t i = 0; i < total; ++i) {
        const qen::rs::record record = records.get_record(static_cast<int>(i));
        if (!record.is_valid())
            return false;
        const qen::xtime time = value_as<qen::xtime>(record.get_field(time_field));
        // The opening window is tried first, so a time lying in both goes there alone; a record in
        // neither is skipped.
        xauc_window_t* window = inside(m_openAuction, time)    ? &m_openAuction
                                : inside(m_closeAuction, time) ? &m_closeAuction
                                                               : nullptr;
        if (!window)
            continue;
        window->times.push_back(time);
        const size_t at = static_cast<size_t>(window->count);
        // Blocks keep their entries from the read before: an item the records lack reads 0.
        window->prices[at] = window->volumes[at] = window->item289[at] = 0;
        window->flags[at] = 0;
        const bool read = ketsu::visit_fields(record, [&](uint16_t item, const qen::rs::field& v) {
            switch (item) {
            case 103: window->prices[at] = value_as<double>(v); break;
            case 198: window->flags[at] = value_as<uint8_t>(v); break;
            // A volume of 1500 at a unit of 100 is stored as 15.
            case 211: window->volumes[at] = value_as<double>(v) / unit; break;
            case 289: window->item289[at] = value_as<double>(v) / unit; break;
            default: break;
            }
        });
        if (!read)
            return false;
        // Counted only once its fields are read. After a false return, times may therefore hold
        // one entry more than count.
        ++window->count;
    }
    return true;
}
