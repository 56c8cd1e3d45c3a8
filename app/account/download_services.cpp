/*
 * Passes download requests and reads of local data on to the NetApi and QuoApi facades. Requests
 * hand back the facade's own result, while the status, date and history reads turn a QuoApi code
 * into true when it is below 100. The date of the last bar is put together from a count and a read
 * of one record, and the test of how far the history reaches builds on it. The class holds no
 * state, so one shared instance is enough.
 */
#include "app/account/download_services.h"

#include "base/recordset.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/series/q_dividen.h"

namespace {

// The record item that holds a bar's date.
constexpr uint16_t kDateItem = 102;
// The type mask of every listed symbol.
constexpr uint8_t kAllStatuses = 15;

class client_download_services final : public download_services {
public:
    bool DownloadActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>& items) override
    {
        return NetApi::DownloadActMemory(symbols, items);
    }
    bool DownloadHistory(const symbol_info& symbol, uint16_t period, int32_t count, bool restart) override
    {
        return NetApi::DownloadHistory(symbol, period, count, true, restart);
    }
    bool DownloadHistory(const symbol_info& symbol, uint16_t period, const qen::xdate& first, int32_t count,
                         bool restart) override
    {
        return NetApi::DownloadHistory(symbol, period, first, count, restart);
    }
    bool DownloadTmk(const symbol_info& symbol, const qen::xdate& date) override
    {
        return NetApi::DownloadTmk(symbol, date, false);
    }
    bool DownloadMin(const symbol_info& symbol, const qen::xdate& date) override
    {
        return NetApi::DownloadMin(symbol, date, false);
    }
    bool RequestShrStru(const symbol_info& symbol) override { return NetApi::RequestShrStru(symbol); }
    bool IsConnected() override { return NetApi::IsConnected(); }
    bool IsMarketStatusKnown(uint8_t market) override
    {
        uint8_t status = 0;
        // The status value itself is dropped: a successful read is what makes the status known,
        // whatever it says.
        return QuoApi::GetMarketStatus(status, market) < 100;
    }
    bool GetSymbolTradeDate(const symbol_info& symbol, qen::xdate& date) override
    {
        return QuoApi::GetSymbolTradeDate(symbol, date) < 100;
    }
    bool GetMarketTradeDate(uint8_t market, qen::xdate& date) override
    {
        return QuoApi::GetMarketTradeDate(date, market) < 100;
    }
    bool GetLastBarDate(const symbol_info& symbol, uint16_t period, qen::xdate& date) override
    {
        int count = 0;
        // An empty history ends here, before count - 1 would become position -1.
        if (QuoApi::GetHistoryCount(count, symbol, period) >= 100 || count <= 0)
            return false;
        qen::rs::recordset rs;
        // Positions start at zero, so the last bar stands at count - 1: of 250 bars, one record is
        // read at position 249. The code, the validity and the record count are all checked before
        // record 0 is touched.
        if (QuoApi::GetHistoryByPos(rs, symbol, period, count - 1, 1, DividenMode{}) >= 100 || !rs.is_valid() ||
            rs.get_reccount() == 0)
            return false;
        return rs.get_record(0).get_field_by_item(kDateItem).get(date);
    }
    bool HoldsHistoryUpTo(const symbol_info& symbol, uint16_t period, const qen::xdate& date) override
    {
        qen::xdate last;
        // A last bar on the date itself is enough: for 5 March, a last bar of 5 March gives true
        // and one of 4 March gives false. A symbol whose last bar cannot be read gives false too.
        return GetLastBarDate(symbol, period, last) && !(last < date);
    }
    void CheckAndRepairHistoryFile(const symbol_info& symbol, uint16_t period) override
    {
        QuoApi::CheckAndRepairHistoryFile(symbol, period);
    }
    std::string GetSymbolName(const symbol_info& symbol) override { return QuoApi::GetSymbolName(symbol); }
    std::vector<symbol_info> GetAllSymbols() override
    {
        std::vector<uint8_t> markets;
        QuoApi::GetAllMarkets(markets);
        std::vector<symbol_info> all;
        for (const uint8_t market : markets) {
            std::vector<symbol_info> symbols;
            QuoApi::GetMarketSymbolInfoVector(symbols, market, kAllStatuses);
            // Appending market by market keeps the order in which GetAllMarkets listed them.
            all.insert(all.end(), symbols.begin(), symbols.end());
        }
        return all;
    }
};

}  // namespace

download_services& ClientDownloadServices()
{
    // Built at the first call and kept until the program's static objects are destroyed, so
    // callers may hold the reference, as the quote download does.
    static client_download_services services;
    return services;
}
