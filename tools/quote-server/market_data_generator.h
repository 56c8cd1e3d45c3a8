// The deterministic, seeded data of the loopback server: an installation tree of a stock
// market (with its index section), the block index market, the futures markets (the full
// market's list the exchanges' products, futures/futures_markets.h) and an overseas market,
// with years of day history, one-minute history of the last days, dividends, share structure,
// quarterly financials, shareholder lists, analysis history, company pages, blocks and
// notifications. The same seed and the same day give the same bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "base/xdate.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/record_builder.h"

namespace quote_server {

struct security_universe;

// The small market is a few hundred made-up symbols on fixed tables (fast, for the unit tests);
// the full one lists the whole universe of the exchanges (universe/security_universe.h) on
// markets 1, 2 and 0x0A.
enum class market_scale : uint8_t { small, full };

class market_model;
class server_module;

struct data_options {
    uint64_t seed = 1;
    int stock_symbols = 300;    // plain stocks besides the named ones
    // The small market: contracts besides the named ones; the full market: listed contracts of
    // each futures product at most, the main one always among them.
    int futures_symbols = 20;
    int day_history_days = 500;
    int minute_history_days = 3;
    // Market 2 also lists stocks: section 514 (600000, 601318) and section 527 (688001), which
    // the lists of its A shares and the member list of its composite index show. Off, market 2
    // holds only its indexes and the block indexes.
    bool market2_stocks = false;
    market_scale scale = market_scale::small;
    // The trading day the full market is built for (its newest listings came just before it);
    // empty: the local date.
    qen::xdate today;
    // On: the stocks' history files are not written at start but the first time a request
    // needs them (write_symbol_histories), so that a full market starts in seconds.
    bool histories_on_demand = false;
    // The full market: on, a listed security's day history begins on its listing day (an
    // index's on its base day) and day_history_days is only the futures'; off, every history
    // has day_history_days, which keeps the tests' full markets short.
    bool histories_from_listing = false;
};

// The market model of the options for the trading day `today` (market_model.h).
std::unique_ptr<market_model> model_of(const data_options& options, const quote_fixture::installation& installation,
                                       const qen::xdate& today);

// The universe the full scale lists; null for the small market.
std::shared_ptr<const security_universe> universe_of(const data_options& options);

// The markets, sections and symbols of the generated tree (the quote fixture's markets with
// only well-formed symbol records, and the requested number of plain symbols).
quote_fixture::installation server_installation(const data_options& options);

// The markets whose sessions lie within one calendar day (the stock markets 1, 2, 3, 4 and 10):
// the server makes up their one-minute history and their intraday data of the session so far.
bool sessions_within_a_day(uint8_t market);

// The files of the server's own folder, below the installation root.
struct server_files {
    static std::string folder(const std::string& root) { return root + "/Server"; }
    static std::string blocks(const std::string& root) { return folder(root) + "/Block.xml"; }
    static std::string private_blocks(const std::string& root) { return folder(root) + "/PrivBlock.xml"; }
    static std::string notifications(const std::string& root) { return folder(root) + "/Notify.txt"; }
    static std::string user_files(const std::string& root) { return folder(root) + "/Users"; }
    static std::string sessions(const std::string& root) { return folder(root) + "/Sessions.txt"; }
    static std::string stamp(const std::string& root) { return folder(root) + "/generated"; }
    // Every symbol's newest day bar, which a later start reads instead of walking every history.
    static std::string last_bars(const std::string& root) { return folder(root) + "/LastBars.bin"; }
};

// Writes the whole tree under root for the trading day `today` (history ends the trading
// day before). False when a file cannot be written.
bool generate_market_data(const std::string& root, const data_options& options, const qen::xdate& today);

// The files of a symbol's history, each written on its own when they are made on demand.
enum class history_part : uint8_t { day, week, month, minutes, analysis };
// The part that answers a history request of the type (a derived type's stored one); none for a
// type no part stores.
std::optional<history_part> history_part_of(uint16_t type);

// Writes one file of a symbol's history (the same bytes the whole tree's generation writes), its
// whole history as the model has it. False when the file cannot be written.
bool write_symbol_history(server_module& module, const data_options& options, const market_model& model,
                          const symbol_info& symbol, history_part part);
// Writes every part of the symbol's history.
bool write_symbol_histories(server_module& module, const data_options& options, const market_model& model,
                            const symbol_info& symbol);
// On: a new day's tree keeps the stocks' day files of the day before, whose bars stay the same
// (the full market from the listing days), and a request adds the days since.
bool day_files_kept(const data_options& options);
// Brings the symbol's day file up to the model's last day: the days after its last record
// appended (the model's last bar, made at start, for the one day since). A file that does not
// end on one of the symbol's days, or that holds days other than the model's, is written again
// whole. False when the file cannot be written.
bool extend_day_history(server_module& module, const data_options& options, const market_model& model,
                        const symbol_info& symbol);
// Adds the bar of `day` (with its settlement and open interest) after the last record of the
// symbol's day file when that is of the trading day before; nothing otherwise. False when the
// file cannot be written.
bool append_day_bar(server_module& module, const symbol_info& symbol, const qen::xdate& day, const bar_values& bar,
                    double settlement, double open_interest);
// True when the symbol's histories are written only on demand and that part's file is not there yet.
bool history_pending(server_module& module, const data_options& options, const symbol_info& symbol,
                     history_part part);

// True when root holds a tree generated with these options for that day.
bool generated_already(const std::string& root, const data_options& options, const qen::xdate& today);

// A past day's volume over its minutes by the profile (a weight a minute, intraday_profile.h),
// each minute varied by the seed, in whole lots that add up to the day's.
std::vector<double> minute_volumes(uint64_t seed, const symbol_info& key, const qen::xdate& day, double volume,
                                   const std::vector<double>& profile);

// The generated day bars of a symbol of the installation the options describe (market_model.h),
// one for each day of history (at least one), oldest first, ending the trading day before the
// clock's day (local_clock.h) as the server's do.
std::vector<bar_values> day_walk(const data_options& options, const symbol_info& symbol);
// The settlement price of a generated day bar: the day's mean price.
double day_settlement(const bar_values& bar);

}  // namespace quote_server
