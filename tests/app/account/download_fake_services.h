// A stand-in for the data-manager client in the download tests: it records every request in
// order, declines what the test says, and answers the outstanding requests as the server would.
#pragma once

#include "app/account/download_services.h"
#include "base/strutil.h"
#include "dmc/dmc_events.h"

#include <map>
#include <set>
#include <string>
#include <vector>

namespace account_test {

// One accepted request, flattened to the same few fields for each kind. A field the kind doesn't
// use stays neutral: a "tmk" request has period 0, no date and count 0, so a test should look at
// the kind before the rest.
struct fake_request {
    std::string kind;  // "mem", "his", "tmk", "min"
    symbol_info symbol;
    uint16_t period = 0;
    qen::xdate first;   // date form only
    int32_t count = 0;  // history: bars asked for; snapshot: symbols in the batch
    bool restart = false;
};

class fake_download_services : public download_services {
public:
    // The batch must not be empty, because its first symbol stands for it in requests. A batch of
    // 2000 gives one request with count 2000, and the full list goes into batches. The periods are
    // not kept.
    bool DownloadActMemory(const std::vector<symbol_info>& symbols, const std::vector<uint16_t>&) override
    {
        batches.push_back(symbols);
        return record({"mem", symbols.front(), 0, {}, static_cast<int32_t>(symbols.size()), false});
    }
    bool DownloadHistory(const symbol_info& s, uint16_t period, int32_t count, bool restart) override
    {
        return record({"his", s, period, {}, count, restart});
    }
    // Differs from the overload above only in keeping the first date, so an empty first in the
    // record means the caller asked by count alone.
    bool DownloadHistory(const symbol_info& s, uint16_t period, const qen::xdate& first, int32_t count,
                         bool restart) override
    {
        return record({"his", s, period, first, count, restart});
    }
    bool DownloadTmk(const symbol_info& s, const qen::xdate&) override { return record({"tmk", s, 0, {}, 0, false}); }
    bool DownloadMin(const symbol_info& s, const qen::xdate&) override { return record({"min", s, 0, {}, 0, false}); }
    // Kept in a list of its own, so these calls don't disturb the order or number of the downloads
    // in requests.
    bool RequestShrStru(const symbol_info& s) override
    {
        shr_stru.push_back(s);
        return true;
    }
    // Only reported to the caller. record() doesn't look at it, so holding requests back while
    // disconnected is left to the code under test.
    bool IsConnected() override { return connected; }
    bool IsMarketStatusKnown(uint8_t) override { return true; }
    bool GetSymbolTradeDate(const symbol_info&, qen::xdate& date) override
    {
        date = trade_date;
        return true;
    }
    bool GetMarketTradeDate(uint8_t, qen::xdate& date) override
    {
        date = trade_date;
        return true;
    }
    // A symbol without an entry gives false and leaves date as the caller had it. One entry serves
    // all periods.
    bool GetLastBarDate(const symbol_info& s, uint16_t, qen::xdate& date) override
    {
        const auto it = last_bar.find(s);
        if (it == last_bar.end())
            return false;
        date = it->second;
        return true;
    }
    // Goes by the code alone: the market, the period and the date asked about make no difference.
    bool HoldsHistoryUpTo(const symbol_info& s, uint16_t, const qen::xdate&) override
    {
        return unstored_codes.count(s.code) == 0;
    }
    void CheckAndRepairHistoryFile(const symbol_info&, uint16_t) override {}
    // The code GONE has an empty name; any other code gets a made-up one, so 600000 is called
    // N600000.
    std::string GetSymbolName(const symbol_info& s) override { return s.code == "GONE" ? "" : "N" + s.code; }
    std::vector<symbol_info> GetAllSymbols() override { return all_symbols; }

    // The answer the server gives to a request: the event the client raises for it.
    static std::shared_ptr<qen::evt::evtbase> answer(const fake_request& r)
    {
        if (r.kind == "mem") {
            auto e = std::make_shared<dm_evt_memory_download>();
            e->symbol = r.symbol;
            return e;
        }
        if (r.kind == "tmk") {
            auto e = std::make_shared<dm_evt_tmk_download>();
            e->symbol = r.symbol;
            return e;
        }
        if (r.kind == "min") {
            auto e = std::make_shared<dm_evt_min_download>();
            e->symbol = r.symbol;
            return e;
        }
        // What is left is treated as history. The range is fixed, whatever first date or count was
        // asked for; a test that needs another range calls history_answer itself.
        return history_answer(r.symbol, r.period, qen::xdate(20240101u), qen::xdate(20240315u), {});
    }
    static std::shared_ptr<dm_evt_history_download> history_answer(const symbol_info& s, uint16_t period,
                                                                    qen::xdate begin, qen::xdate end,
                                                                    date_range_t rest)
    {
        auto e = std::make_shared<dm_evt_history_download>();
        e->symbol = s;
        e->type = period;
        e->carried = {begin, end, 10};
        e->held = rest;
        return e;
    }

    std::vector<fake_request> requests;
    std::set<std::string> declined_codes;  // history requests of these codes are declined
    std::set<std::string> unstored_codes;  // the answered history of these codes is not stored yet
    qen::xdate trade_date{20240315u};
    std::map<symbol_info, qen::xdate> last_bar;
    bool connected = true;
    std::vector<symbol_info> shr_stru;
    std::vector<symbol_info> all_symbols;
    std::vector<std::vector<symbol_info>> batches;  // every snapshot batch, whole

private:
    // Only history can be declined, and the market is not compared. A declined request leaves no
    // trace in requests, so their number is that of the accepted ones.
    bool record(const fake_request& r)
    {
        if (r.kind == "his" && declined_codes.count(r.symbol.code))
            return false;
        requests.push_back(r);
        return true;
    }
};

// Codes count up from 600000, so n = 3 gives 600000, 600001 and 600002. Two calls with different
// markets give the same codes, which differ only as whole symbols.
inline std::vector<symbol_info> stock_symbols(int n, uint8_t market = 1)
{
    std::vector<symbol_info> out;
    for (int i = 0; i < n; ++i)
        out.push_back({market, qen::str::format("%06d", 600000 + i)});
    return out;
}

}  // namespace account_test
