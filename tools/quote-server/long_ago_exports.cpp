/*
 * Writes one record set of day bars for each of the first stock codes, made by a random walk that
 * depends on the seed and the code. The walk carries its close from one row to the next, so the
 * rows are filled in date order, oldest first.
 */
#include "tools/quote-server/long_ago_exports.h"
#include "tools/quote-server/linked_files.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "base/strutil.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/reference_data.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"

namespace quote_server {

namespace {

constexpr uint8_t kStockMarket = 0x01;
constexpr uint16_t kDayBars = 101;

// The trading days of the long-ago years, oldest first.
std::vector<qen::xdate> long_ago_days()
{
    return trading_days_between(qen::xdate(long_ago_exports::kFirstYear, 1, 1),
                                qen::xdate(long_ago_exports::kLastYear, 12, 31));
}

// A walk of day bars around 10, the same for the same seed and code.
bar_values next_bar(seeded_random& random, double& close)
{
    bar_values bar;
    bar.open = close;
    // From a close of 10 the next lies between 9.70 and 10.30, and the floor of 1 keeps a long
    // fall from nearing zero.
    close = std::max(1.0, close * (1 + random.between(-0.03, 0.03)));
    bar.close = close;
    // High and low are drawn outward from the open and close, so the bar encloses both.
    bar.high = std::max(bar.open, bar.close) * (1 + random.between(0, 0.01));
    bar.low = std::min(bar.open, bar.close) * (1 - random.between(0, 0.01));
    bar.volume = std::floor(random.between(1e5, 1e6));
    bar.amount = bar.volume * (bar.open + bar.close) / 2;
    return bar;
}

}  // namespace

bool write_long_ago_exports(const std::string& root, server_module& module, const quote_fixture::installation& inst,
                            uint64_t seed)
{
    const std::string folder = long_ago_exports::folder(root);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::vector<qen::xdate> days = long_ago_days();
    const std::vector<std::string> codes = stock_codes(inst);
    bool ok = true;
    for (size_t n = 0; n < codes.size() && n < static_cast<size_t>(long_ago_exports::kSymbols); ++n) {
        const auto symbol = module.find_symbol(symbol_info{kStockMarket, codes[n]});
        const auto fields = symbol ? symbol->get_his_daily_rec_info() : nullptr;
        // A skipped code still counts towards kSymbols and leaves the result true.
        if (!fields) continue;
        // Seeding by code keeps a stock's bars the same whichever others are written.
        seeded_random random(seed, "lago" + codes[n]);
        double close = random.between(5, 15);
        qen::rs::recordset rs = blank_records(*fields, static_cast<uint32_t>(days.size()));
        for (size_t i = 0; i < days.size(); ++i) {
            put_date(rs, static_cast<int>(i), 102, days[i]);
            put_bar(rs, static_cast<int>(i), next_bar(random, close));
        }
        const std::string name = qen::str::format("%02X#%s#%d", kStockMarket, codes[n].c_str(), kDayBars);
        unlink_if_shared(folder + "/" + name);
        // The save stands before ok, so one failed file does not stop the later ones from being
        // written.
        ok = rs.save((folder + "/" + name).c_str()) && ok;
    }
    return ok;
}

}  // namespace quote_server
