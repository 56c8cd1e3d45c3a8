// The installation, the histories and the market files of the generated tree; the block,
// notification and company-page texts are reference_data.cpp.
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/linked_files.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>
#include <tuple>

#include "base/binstream.h"
#include "base/replace_file.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_market_data.h"
#include "quote/series/q_day_file.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"
#include "quote/series/q_tahisfile.h"
#include "quote/series/q_tmkfile.h"
#include "tools/quote-server/company_data.h"
#include "tools/quote-server/generated_companies.h"
#include "tools/quote-server/futures/futures_markets.h"
#include "tools/quote-server/exchange_calendar.h"
#include "tools/quote-server/index_analysis.h"
#include "tools/quote-server/intraday_profile.h"
#include "tools/quote-server/day_states.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/long_ago_exports.h"
#include "tools/quote-server/ex_rights.h"
#include "tools/quote-server/market_model.h"
#include "tools/quote-server/parallel_jobs.h"
#include "tools/quote-server/price_rules.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/record_file_append.h"
#include "tools/quote-server/reference_data.h"
#include "tools/quote-server/seeded_random.h"
#include "tools/quote-server/server_module.h"
#include "tools/quote-server/universe/security_universe.h"
#include "tools/quote-server/universe_markets.h"

namespace quote_server {

namespace {

bool well_formed_code(const std::string& code)
{
    return !code.empty() && std::all_of(code.begin(), code.end(), [](unsigned char c) { return std::isalnum(c); });
}

// Keeps the symbols a real table would hold: known sections, clean codes, each code once.
void keep_well_formed(quote_fixture::market_spec& market)
{
    std::set<uint16_t> sections;
    for (const auto& s : market.sections)
        sections.insert(s.id);
    std::set<std::string> seen;
    std::vector<quote_fixture::symbol_spec> kept;
    for (const auto& s : market.symbols)
        if (sections.count(s.secid) && well_formed_code(s.code) && seen.insert(s.code).second)
            kept.push_back(s);
    market.symbols = std::move(kept);
}

// Items that the intraday stores need beyond the fixture's lists: the volume and side of the
// last trade and the call-auction values in the snapshot, the volume and side of each trade in
// the tick records (a tick list shows them; an index's shows the amount added, item 227, which
// its snapshot keeps from one push to the next), the minute position in the minute records (an
// index's with its members up and down, which its intraday chart draws), and the price, volume
// and side of an auction record.
void complete_intraday_lists(quote_fixture::market_spec& market)
{
    const std::map<std::string, std::string> added = {
        {"ACTIVE_MEMORY", "111,112,131,132,133,134,198,213,221,340"},
        {"ACTIVE_MEMORY_I", "213,227"},
        {"TICK", "213,198"},
        {"TICK_I", "213,227"},
        {"MIN", "10"},
        {"MIN_I", "10,230,231"},
        {"AUC", "103,211,198"},
    };
    for (auto& [name, items] : market.item_lists)
        if (const auto it = added.find(name); it != added.end())
            items += "," + it->second;
}

// The futures market and its copies.
bool futures_like(uint8_t market)
{
    return market == 0x05 || (market >= 0x06 && market <= 0x09) || market == 0x0B;
}

// Futures carry settlement prices and open interest: the snapshot its previous settlement,
// settlement, open interest and the day before's (today's change is counted from it), the day
// bars their settlement and open interest, the ticks what each trade did to it, and the minutes
// the average price so far and the open interest (an exchange sends both with a contract's
// minutes; the terminal takes the average of a stock from its amount, of a contract from them).
void add_futures_items(quote_fixture::market_spec& market)
{
    if (!futures_like(market.id))
        return;
    for (auto& [name, items] : market.item_lists) {
        if (name == "ACTIVE_MEMORY")
            items += ",320,321,322,323";
        else if (name == "HIS_DAILY")
            items += ",321,323";
        else if (name == "TICK")
            items += ",336,337";  // each trade's change of open interest and its nature
        else if (name == "MIN")
            items += ",225,323";
    }
}

// Every index and block index keeps an analysis history of the breadth items 7000 to 7024.
void keep_index_analysis_history(quote_fixture::market_spec& market)
{
    std::string items = "102,101";
    for (int item = 7000; item <= 7024; ++item)
        items += "," + std::to_string(item);
    for (auto& [name, list] : market.item_lists)
        if (name == "TA_HIS_I")
            list = items;
    for (const auto& s : market.symbols)
        if (q_symbol::is_index_section(s.secid) &&
            std::find(market.ta_his_symbols.begin(), market.ta_his_symbols.end(), s.code) == market.ta_his_symbols.end())
            market.ta_his_symbols.push_back(s.code);
}

// Indexes and block indexes carry the analysis states of stocks and their breadth counts in
// their analysis snapshot.
void keep_index_analysis_snapshot(quote_fixture::market_spec& market)
{
    std::string items;
    for (const auto& [name, list] : market.item_lists)
        if (name == "TA_MEMORY")
            items = list;
    if (items.empty())
        return;
    for (int item = 7000; item <= 7024; ++item)
        items += "," + std::to_string(item);
    for (auto& [name, list] : market.item_lists)
        if (name == "TA_MEMORY_I")
            list = items;
}

// Raised whenever the generator writes other files, so that a tree of an older generator is
// made again.
constexpr int generator_version = 24;

std::string stamp_text(const data_options& o, const qen::xdate& today)
{
    return "v" + std::to_string(generator_version) + " " + std::to_string(o.seed) + " " + std::to_string(o.stock_symbols) + " " + std::to_string(o.futures_symbols) +
           " " + std::to_string(o.day_history_days) + " " + std::to_string(o.minute_history_days) + " " +
           std::to_string(today.get_date()) + (o.market2_stocks ? " m2" : "") +
           (o.scale == market_scale::full ? " full" : "") + (o.histories_on_demand ? " od" : "") +
           (o.histories_from_listing ? " listed" : "") + "\n";
}

// The block index market: the stock market's hours and item lists, one section of the
// indices of the generated blocks (reference_data.cpp), and with `stocks` a main board and a
// growth board of its own.
quote_fixture::market_spec block_market(bool stocks)
{
    quote_fixture::market_spec m = quote_fixture::stock_market(0);
    m.id = block_index_market;
    m.short_name = "BK";
    m.ex_name = "Blocks";
    m.secid_limit = "523";
    m.index_count_codes.clear();
    m.other_times.clear();
    m.ta_his_symbols.clear();
    m.secid_limit = "513,523";
    // The market also holds the two indexes of its exchange that the program opens by name.
    m.sections = {{0x0201, "Index", "", "000001", 2, 100, 0}, {0x020B, "Block index", "", "", 2, 100, 0}};
    m.symbols = {quote_fixture::plain_symbol("000001", "Composite Index", 0x0201),
                 quote_fixture::plain_symbol("000300", "Index 300", 0x0201)};
    for (const auto& code : block_index_codes())
        m.symbols.push_back(quote_fixture::plain_symbol(code, "Block " + code, 0x020B));
    if (stocks) {
        m.secid_limit += ",514,527";
        m.sections.push_back({0x0202, "Main board", "", "600000", 2, 100, 0});
        m.sections.push_back({0x020F, "Growth board", "", "688001", 2, 100, 0});
        for (const auto& [code, name, section] : {std::tuple<const char*, const char*, uint16_t>{"600000", "SH Main A", 0x0202},
                                                  {"601318", "SH Main B", 0x0202},
                                                  {"688001", "SH Growth A", 0x020F}})
            m.symbols.push_back(quote_fixture::plain_symbol(code, name, section));
    }
    return m;
}

// A market that copies a model market under another id: its sections move to the new id's
// range (the high byte of a section id is its market).
quote_fixture::market_spec copied_market(quote_fixture::market_spec m, uint8_t id, const std::string& short_name)
{
    auto moved = [id](uint16_t secid) { return static_cast<uint16_t>((id << 8) | (secid & 0xFF)); };
    m.id = id;
    m.short_name = short_name;
    m.ex_name = "Market " + short_name;
    m.secid_limit.clear();
    m.index_count_codes.clear();
    m.ta_his_symbols.clear();
    for (auto& s : m.sections)
        s.id = moved(s.id);
    for (auto& s : m.symbols)
        s.secid = moved(s.secid);
    for (auto& t : m.other_times)
        t.id = moved(t.id);
    return m;
}

// A small stock market: one board of two symbols with the given code prefix.
quote_fixture::market_spec small_stock_market(uint8_t id, const std::string& short_name, const std::string& prefix)
{
    quote_fixture::market_spec m = copied_market(quote_fixture::stock_market(0), id, short_name);
    const uint16_t board = static_cast<uint16_t>((id << 8) | 0x02);
    m.sections = {{board, "Main board", "", prefix + "001", 2, 100, 0}};
    m.symbols = {quote_fixture::plain_symbol(prefix + "001", short_name + " 1", board),
                 quote_fixture::plain_symbol(prefix + "002", short_name + " 2", board)};
    m.other_times.clear();
    return m;
}

}  // namespace

namespace {

// The day the full market is built for.
qen::xdate trading_day_of(const data_options& options)
{
    return options.today.isempty() ? local_date() : options.today;
}

}  // namespace

std::shared_ptr<const security_universe> universe_of(const data_options& options)
{
    if (options.scale != market_scale::full)
        return nullptr;
    return shared_universe(options.seed, trading_day_of(options));
}

std::unique_ptr<market_model> model_of(const data_options& options, const quote_fixture::installation& installation,
                                       const qen::xdate& today)
{
    const auto universe = universe_of(options);
    return std::make_unique<market_model>(options.seed, installation, options.day_history_days, today, universe.get(),
                                          options.histories_from_listing);
}

std::vector<bar_values> day_walk(const data_options& options, const symbol_info& symbol)
{
    return model_of(options, server_installation(options), local_date())->day_bars(symbol);
}

double day_settlement(const bar_values& bar) { return bar.volume > 0 ? bar.amount / bar.volume : bar.close; }

namespace {

// Items 321 settlement (the day's mean price) and 323 open interest, where the fields exist.
void put_settlement(qen::rs::recordset& rs, int row, const bar_values& bar)
{
    put_number(rs, row, 321, day_settlement(bar));
    put_number(rs, row, 323, std::floor(bar.volume * 2));
}

bool save_history(q_symbol& symbol, uint16_t type, const qen::rs::recordset& records)
{
    std::shared_ptr<q_hisfile> file;
    const auto history = symbol.get_history(true);
    if (!history || !history->get_hisfile(type, file) || !file)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(file->get_path()).parent_path(), ec);
    unlink_if_shared(file->get_path());
    return records.save(file->get_path().c_str());
}

// `moved`: an index's members up and down on each of the days (items 230 and 231), or empty.
bool write_day_history(q_symbol& symbol, const std::vector<bar_values>& bars, const std::vector<qen::xdate>& days,
                       const std::vector<members_moved>& moved)
{
    const auto fields = symbol.get_his_daily_rec_info();
    if (!fields)
        return false;
    qen::rs::recordset rs = blank_records(*fields, static_cast<uint32_t>(days.size()));
    for (size_t i = 0; i < days.size(); ++i) {
        put_date(rs, static_cast<int>(i), 102, days[i]);
        put_bar(rs, static_cast<int>(i), bars[i]);
        put_settlement(rs, static_cast<int>(i), bars[i]);
        if (!moved.empty()) {
            put_number(rs, static_cast<int>(i), 230, moved[i].up);
            put_number(rs, static_cast<int>(i), 231, moved[i].down);
        }
    }
    return save_history(symbol, 101, rs);
}

// Week (102) and month (103) bars joined from the day bars: dated by their last day, item 1003
// their first. Their prices stand at the level of their last day: the days before an ex-rights
// day inside the bar are brought down to it, and items 1001 and 1002 keep how far the raw high
// and low lie from the stored ones.
bool write_period_history(q_symbol& symbol, const std::vector<bar_values>& bars, const std::vector<qen::xdate>& days,
                          const std::vector<ex_rights_event>& events, uint16_t type)
{
    const auto fields = symbol.get_history_rec_info(type);
    if (!fields || days.empty())
        return false;
    std::vector<std::pair<size_t, size_t>> groups;  // first and last day of each bar
    for (size_t i = 0; i < days.size(); ++i) {
        if (groups.empty() || !q_history::is_same_date_group(type, days[groups.back().first], days[i]))
            groups.emplace_back(i, i);
        groups.back().second = i;
    }
    // A price of day i at the level of day `last`: every event after day i up to `last` applied.
    auto at_level = [&](double price, size_t i, size_t last) {
        for (const ex_rights_event& e : events)
            if (e.day > days[i] && e.day <= days[last])
                price = price_after(e, price);
        return price;
    };
    qen::rs::recordset rs = blank_records(*fields, static_cast<uint32_t>(groups.size()));
    for (size_t g = 0; g < groups.size(); ++g) {
        const auto [first, last] = groups[g];
        bar_values joined = bars[first];
        joined.open = at_level(bars[first].open, first, last);
        joined.high = at_level(bars[first].high, first, last);
        joined.low = at_level(bars[first].low, first, last);
        double raw_high = bars[first].high, raw_low = bars[first].low;
        for (size_t i = first + 1; i <= last; ++i) {
            joined.high = std::max(joined.high, at_level(bars[i].high, i, last));
            joined.low = std::min(joined.low, at_level(bars[i].low, i, last));
            raw_high = std::max(raw_high, bars[i].high);
            raw_low = std::min(raw_low, bars[i].low);
            joined.volume += bars[i].volume;
            joined.amount += bars[i].amount;
        }
        joined.close = bars[last].close;
        const int row = static_cast<int>(g);
        put_date(rs, row, 102, days[last]);
        put_date(rs, row, 1003, days[first]);
        put_bar(rs, row, joined);
        put_number(rs, row, 1001, raw_high - joined.high);
        put_number(rs, row, 1002, raw_low - joined.low);
    }
    return save_history(symbol, type, rs);
}

}  // namespace

std::vector<double> minute_volumes(uint64_t seed, const symbol_info& key, const qen::xdate& day, double volume,
                                   const std::vector<double>& profile)
{
    seeded_random random(seed, "minute volumes " + std::to_string(key.market) + key.code + day.tostr());
    std::vector<double> shares(profile.size());
    double sum = 0;
    for (size_t m = 0; m < profile.size(); ++m)
        sum += shares[m] = profile[m] * random.between(0.5, 1.5);
    // Each minute takes the whole lots its share brings the running total to, so every minute is
    // within one lot of its share. Rounding each minute down on its own left the day's last
    // minute the lots all the others lost: some hundreds on a futures day of a few thousand.
    std::vector<double> volumes(profile.size(), 0.0);
    if (sum <= 0) {
        if (!volumes.empty())
            volumes.back() = volume;
        return volumes;
    }
    double shares_so_far = 0, lots_so_far = 0;
    for (size_t m = 0; m < profile.size(); ++m) {
        shares_so_far += shares[m];
        const double total = m + 1 == profile.size() ? volume : std::round(volume * shares_so_far / sum);
        volumes[m] = total - lots_so_far;
        lots_so_far = total;
    }
    return volumes;
}

namespace {

// The 5-minute bars of whole days of 1-minute bars: each groups five minute positions of one
// day, as the terminal's own 5-minute store does, and carries the time and date of its last
// minute (`dates`: each minute's, q_minute_bar_date); a day's last bar is short when its minutes
// do not divide by five.
qen::rs::recordset five_minute_bars(const dm_rec_info& fields, const std::vector<qen::xdate>& days,
                                    const std::vector<qen::xtime>& times, const std::vector<bar_values>& minutes,
                                    const std::vector<qen::xdate>& dates)
{
    const int per_day = static_cast<int>(times.size());
    const int per_day_bars = (per_day + 4) / 5;
    qen::rs::recordset rs = blank_records(fields, static_cast<uint32_t>(days.size() * per_day_bars));
    int row = 0;
    for (size_t d = 0; d < days.size(); ++d)
        for (int first = 0; first < per_day; first += 5, ++row) {
            const int last = std::min(first + 5, per_day) - 1;
            const size_t day_start = d * static_cast<size_t>(per_day);
            bar_values bar = minutes[day_start + first];
            bar.volume = bar.amount = 0;
            for (int m = first; m <= last; ++m) {
                const bar_values& minute = minutes[day_start + m];
                bar.high = std::max(bar.high, minute.high);
                bar.low = std::min(bar.low, minute.low);
                bar.close = minute.close;
                bar.volume += minute.volume;
                bar.amount += minute.amount;
            }
            put_date(rs, row, 102, dates[day_start + last]);
            put_time(rs, row, 101, times[static_cast<size_t>(last)]);
            put_bar(rs, row, bar);
        }
    return rs;
}

// The points a past day's minute walk passes, as (minute, price) in the order of the minutes:
// the open before the first minute, the day's high and its low in two minutes drawn for them, and
// the close in the last; so the day's minutes make up its day bar, its high and low included.
std::vector<std::pair<int, double>> minute_walk_points(const bar_values& day, int minutes, seeded_random& random)
{
    std::vector<std::pair<int, double>> points{{-1, day.open}};
    if (minutes >= 4) {
        const int high = 1 + static_cast<int>(random.below(static_cast<uint32_t>(minutes - 2)));
        int low = 1 + static_cast<int>(random.below(static_cast<uint32_t>(minutes - 3)));
        low += low >= high ? 1 : 0;
        points.push_back(high < low ? std::pair{high, day.high} : std::pair{low, day.low});
        points.push_back(high < low ? std::pair{low, day.low} : std::pair{high, day.high});
    }
    points.push_back({minutes - 1, day.close});
    return points;
}

// One-minute bars of the last days, walking on whole ticks through each day's points
// (minute_walk_points) and never beyond the day's high and low.
bool write_minute_history(q_symbol& symbol, const symbol_info& key, const data_options& o, double tick,
                          const std::vector<qen::xdate>& days, const std::vector<bar_values>& day_bars)
{
    const auto fields = symbol.get_his_minute_rec_info();
    const int per_day = symbol.get_total_min_count();
    if (!fields || per_day <= 0)
        return false;
    // The minutes' times are the same every day: looked up once.
    std::vector<qen::xtime> times;
    for (int m = 0; m < per_day; ++m)
        times.push_back(symbol.get_tmk_time_by_pos(m));
    const uint32_t total = static_cast<uint32_t>(days.size() * per_day);
    qen::rs::recordset rs = blank_records(*fields, total);
    std::vector<bar_values> minutes;
    minutes.reserve(total);
    std::vector<qen::xdate> dates;
    dates.reserve(total);
    // The day's volume spreads over its minutes as the live day's does (intraday_profile.h).
    const auto profile = shared_minute_weights(trading_minutes(symbol), 3);
    int row = 0;
    for (size_t d = 0; d < days.size(); ++d) {
        const bar_values& day = day_bars[day_bars.size() - days.size() + d];
        const price_band range{day.low, day.high};
        // Each day draws on its own: a day's minutes are the same whichever days are written with it.
        seeded_random random(o.seed, "minutes" + key.code + days[d].tostr());
        const std::vector<double> volumes = minute_volumes(o.seed, key, days[d], day.volume, *profile);
        const std::vector<std::pair<int, double>> points = minute_walk_points(day, per_day, random);
        // The price the walk is pulled to at minute m: on the line between the points around it.
        const auto target_at = [&](int m) {
            size_t k = 1;
            while (points[k].first < m)
                ++k;
            const auto& [from, from_price] = points[k - 1];
            const auto& [to, to_price] = points[k];
            return from_price + (to_price - from_price) * (m - from) / (to - from);
        };
        double price = day.open;
        size_t next = 1;
        for (int m = 0; m < per_day; ++m, ++row) {
            const double target = target_at(m);
            bar_values bar;
            bar.open = price;
            const double drawn = (price + target) / 2 * random.between(0.998, 1.002);
            const bool passes_a_point = points[next].first == m;
            bar.close = passes_a_point ? points[next++].second : range.clamp(on_tick(drawn, tick));
            bar.high = range.clamp(on_tick(std::max(bar.open, bar.close) * 1.001, tick));
            bar.low = range.clamp(on_tick(std::min(bar.open, bar.close) * 0.999, tick));
            bar.volume = volumes[static_cast<size_t>(m)];
            bar.amount = bar.volume * bar.close;
            // The evening of a day whose session crosses midnight carries the day it falls on.
            dates.push_back(q_minute_bar_date(symbol, days[d], times[static_cast<size_t>(m)]));
            put_date(rs, row, 102, dates.back());
            put_time(rs, row, 101, times[static_cast<size_t>(m)]);
            put_bar(rs, row, bar);
            minutes.push_back(bar);
            price = bar.close;
        }
    }
    return save_history(symbol, 1, rs) &&
           save_history(symbol, 2, five_minute_bars(*fields, days, times, minutes, dates));
}

// Day and week analysis history of a symbol that keeps one, with values that follow the day
// walk: a stock's as the pushed analysis snapshot follows the live one (the day's change in
// hundredths of a percent, and scores from it), an index's the breadth of its members
// (index_analysis.h). A week's record carries its last day.
bool write_ta_history(q_symbol& symbol, const symbol_info& key, const data_options& o,
                      const std::vector<bar_values>& bars, const std::vector<qen::xdate>& days)
{
    const auto fields = symbol.get_ta_his_rec_info();
    if (symbol.get_ta_his() == 0 || !fields || days.empty())
        return true;
    const auto breadth = symbol.is_index() ? index_analysis_days(o.seed, key, bars) : std::vector<index_analysis_day>();
    for (const uint16_t type : {uint16_t{101}, uint16_t{102}}) {
        std::vector<size_t> kept;
        for (size_t i = 0; i < days.size(); ++i)
            if (type == 101 || i + 1 == days.size() ||
                q_history::get_first_date_by_type(102, days[i + 1]) != q_history::get_first_date_by_type(102, days[i]))
                kept.push_back(i);
        qen::rs::recordset rs = blank_records(*fields, static_cast<uint32_t>(kept.size()));
        for (size_t row = 0; row < kept.size(); ++row) {
            const size_t i = kept[row];
            const double base = i > 0 ? bars[i - 1].close : bars[i].open;
            const double change = std::round((bars[i].close - base) / base * 10000);
            const int r = static_cast<int>(row);
            put_date(rs, r, 102, days[i]);
            put_time(rs, r, 101, qen::xtime(150000u));
            for (int f = 0; f < fields->fieldinfo_count(); ++f) {
                const uint16_t item = fields->get_fieldinfo()[f].itemno;
                if (!breadth.empty() && item >= 7000 && item < 7000 + index_analysis_items)
                    put_number(rs, r, item, breadth[i][item - 7000]);
                else if (breadth.empty() && item >= 7000)
                    put_number(rs, r, item, change + (item - 7000) * 10);
            }
        }
        const auto file = symbol.get_tahisfile(type);
        if (!file || file->get_path().empty())
            return false;
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(file->get_path()).parent_path(), ec);
        unlink_if_shared(file->get_path());
        if (!rs.save(file->get_path().c_str()))
            return false;
    }
    return true;
}

// stock.xdr: the ex-rights events of the market's stocks within their histories.
std::string dividend_file(const quote_fixture::market_spec& market, const market_model& model)
{
    std::string file;
    for (const auto& s : market.symbols) {
        const auto& events = model.ex_rights(symbol_info{market.id, s.code});
        if (!events.empty())
            append_ex_rights_records(file, s.code, events);
    }
    return file;
}

// Item 257 the tradable shares, 259 the total shares.
bool write_share_structure(server_module& module, const quote_fixture::market_spec& market, uint64_t seed,
                           const security_universe* universe, const qen::xdate& date, const std::string& path)
{
    struct share_row {
        std::string code;
        double tradable = 0, total = 0;
    };
    std::shared_ptr<const dm_rec_info> fields;
    std::vector<share_row> rows;
    for (const auto& s : market.symbols) {
        const auto symbol = module.find_symbol(symbol_info{market.id, s.code});
        if (!symbol || symbol->is_index() || !symbol->get_shr_stru_rec_info())
            continue;
        fields = symbol->get_shr_stru_rec_info();
        if (const listed_security* listed = universe ? universe->find({market.id, s.code}) : nullptr) {
            rows.push_back({s.code, listed->tradable_shares, listed->total_shares});
        } else {
            // Tradable shares are some 60 % of the total.
            const double tradable = market_model::tradable_shares(seed, s.code);
            rows.push_back({s.code, tradable, std::floor(tradable / 0.6)});
        }
    }
    if (!fields)
        return true;
    qen::rs::recordset rs = blank_records(with_code_first(*fields), static_cast<uint32_t>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
        const int row = static_cast<int>(i);
        put_text(rs, row, 2, rows[i].code);
        put_date(rs, row, 102, date);
        put_number(rs, row, 257, rows[i].tradable);
        put_number(rs, row, 259, rows[i].total);
    }
    return q_write_day_file(path, rs);
}

// The static snapshot of the market's symbols: code, name, the last generated close and the
// company figures of its stocks.
bool write_static_memory(server_module& module, const quote_fixture::market_spec& market, const market_model& model,
                         const std::vector<company_sheet>& companies)
{
    const auto found = module.find_market(market.id);
    const auto listed = found ? found->get_static_memory_rec_info() : nullptr;
    if (!listed)
        return true;
    dm_rec_info fields;
    if (!listed->get_fieldinfo_by_item(2))
        fields.append(2);
    for (int i = 0; i < listed->fieldinfo_count(); ++i)
        fields.append(listed->get_fieldinfo()[i].itemno);
    std::map<std::string, const company_sheet*> company_of;
    for (const company_sheet& company : companies)
        if (company.market == market.id)
            company_of.emplace(company.code, &company);
    qen::rs::recordset rs = blank_records(fields, static_cast<uint32_t>(market.symbols.size()));
    for (size_t i = 0; i < market.symbols.size(); ++i) {
        const auto& spec = market.symbols[i];
        const symbol_info key{market.id, spec.code};
        const int row = static_cast<int>(i);
        put_text(rs, row, 2, spec.code);
        put_text(rs, row, 3, spec.name);
        if (module.find_symbol(key) && model.holds(key))
            put_number(rs, row, 106, model.last_bar(key).close);
        if (const auto company = company_of.find(spec.code); company != company_of.end())
            put_company_snapshot(rs, row, *company->second);
    }
    return q_market_data(found.get()).save_static_memory(rs) == 0;
}

}  // namespace

quote_fixture::installation server_installation(const data_options& options)
{
    const auto universe = universe_of(options);
    quote_fixture::installation inst = quote_fixture::three_markets();
    // Every market of the four server levels: level 1 the stock markets 1, 2 and 10, level 2
    // the markets 3 and 4, level 3 the futures markets 5 to 9 and 11, level 4 the overseas 16.
    inst.markets = {quote_fixture::stock_market(options.stock_symbols), block_market(options.market2_stocks),
                    quote_fixture::futures_market(options.futures_symbols), quote_fixture::overseas_market(0),
                    small_stock_market(0x03, "SB", "430"), small_stock_market(0x04, "HK", "080"),
                    small_stock_market(0x0A, "BJ", "920")};
    for (const auto& [id, name] : {std::pair<uint8_t, const char*>{0x06, "DL"}, {0x07, "ZZ"}, {0x08, "ZJ"},
                                   {0x09, "NY"}, {0x0B, "GZ"}})
        inst.markets.push_back(copied_market(quote_fixture::futures_market(0), id, name));
    // The main contract of each futures market, whose bars date the matrix views' columns.
    for (const auto& [id, code] : {std::pair<uint8_t, const char*>{0x05, "AGL9"}, {0x06, "AL8"}, {0x07, "MAL8"},
                                   {0x08, "TL8"}, {0x09, "SCL8"}, {0x0B, "SIL8"}})
        for (auto& market : inst.markets)
            if (market.id == id)
                market.symbols.push_back(quote_fixture::plain_symbol(code, std::string("Main contract ") + code,
                                                                     static_cast<uint16_t>((id << 8) | 0x01)));
    if (universe) {
        // The full market: the exchanges' markets as the universe lists them.
        for (auto& market : inst.markets)
            if (market.id == 0x01 || market.id == 0x02 || market.id == 0x0A)
                market = universe_market(*universe, std::move(market));
        // The futures exchanges' products with the contracts listed on the day, in place of
        // the small market's few made-up contracts.
        std::erase_if(inst.markets, [](const auto& market) { return futures_like(market.id); });
        for (const uint8_t id : futures_market_ids())
            inst.markets.push_back(futures_exchange_market(id, trading_day_of(options), options.futures_symbols));
    } else {
        // The third index of the stock market that the program opens by name, and a stock of a
        // growth board and one under special treatment, whose daily limits are 20 % and 5 %.
        auto& stocks = inst.markets[0].symbols;
        stocks.insert(stocks.begin() + 2, quote_fixture::plain_symbol("399005", "SME Index", 0x0101));
        const auto after_named =
            std::find_if(stocks.begin(), stocks.end(), [](const auto& s) { return s.code == "000002"; });
        stocks.insert(after_named + 1, {quote_fixture::plain_symbol("300002", "Growth Board A", 0x0102),
                                        quote_fixture::plain_symbol("000004", "ST Holdings", 0x0102)});
    }
    for (auto& market : inst.markets) {
        // The filtered-out section is a test case of the table load, not data to serve.
        std::erase_if(market.sections, [](const auto& s) { return s.id == 0x0104; });
        keep_well_formed(market);
        keep_index_analysis_history(market);
        keep_index_analysis_snapshot(market);
        complete_intraday_lists(market);
        add_futures_items(market);
        add_company_snapshot_items(market);
    }
    for (const auto& holder : shareholder_profiles())
        inst.profiles.push_back(holder);
    // The terminal's calendar is the exchanges': every closed weekday of the calendar's years.
    std::erase_if(inst.holidays, [](const quote_fixture::holiday& h) { return h.region == "CN"; });
    std::vector<quote_fixture::holiday> closed;
    for (const qen::xdate& day : exchange_holidays())
        closed.push_back({"CN", day.get_date()});
    inst.holidays.insert(inst.holidays.begin(), closed.begin(), closed.end());
    return inst;
}

bool sessions_within_a_day(uint8_t market)
{
    return market == 0x01 || market == 0x02 || market == 0x03 || market == 0x04 || market == 0x0A;
}

namespace {

// The stocks (no index, no futures) are the bulk of a full market: theirs are the histories
// written on demand.
bool on_demand(server_module& module, const symbol_info& key)
{
    const auto symbol = module.find_symbol(key);
    return symbol && !symbol->is_index() && sessions_within_a_day(key.market);
}

}  // namespace

std::optional<history_part> history_part_of(uint16_t type)
{
    int multiplier = 0;
    uint16_t stored = 0;
    if (!q_history::get_real_type(type, multiplier, stored))
        return std::nullopt;
    switch (stored) {
    case 101: return history_part::day;
    case 102: return history_part::week;
    case 103: return history_part::month;
    case 1:
    case 2: return history_part::minutes;
    default: return std::nullopt;
    }
}

bool write_symbol_history(server_module& module, const data_options& options, const market_model& model,
                          const symbol_info& key, history_part part)
{
    const auto symbol = module.find_symbol(key);
    if (!symbol)
        return true;
    const std::vector<qen::xdate> days = model.history_days(key);
    const bar_series bars = model.day_bars(key);
    switch (part) {
    case history_part::day: return write_day_history(*symbol, bars, days, model.members_moved_by_day(key));
    case history_part::week: return write_period_history(*symbol, bars, days, model.ex_rights(key), 102);
    case history_part::month: return write_period_history(*symbol, bars, days, model.ex_rights(key), 103);
    case history_part::analysis: {
        // The analysis history covers the recent days alone: its dozens of items a day over
        // decades of every index would weigh more than all the day bars.
        const size_t recent = std::min(days.size(), static_cast<size_t>(std::max(options.day_history_days, 1)));
        const std::vector<bar_values> recent_bars(bars.end() - static_cast<long>(recent), bars.end());
        const std::vector<qen::xdate> recent_days(days.end() - static_cast<long>(recent), days.end());
        return write_ta_history(*symbol, key, options, recent_bars, recent_days);
    }
    case history_part::minutes: {
        const size_t count = std::min(static_cast<size_t>(std::max(options.minute_history_days, 0)), days.size());
        const std::vector<qen::xdate> minute_days(days.end() - static_cast<long>(count), days.end());
        if (minute_days.empty())
            return true;
        return write_minute_history(*symbol, key, options, model.tick(key), minute_days, bars);
    }
    }
    return true;
}

bool write_symbol_histories(server_module& module, const data_options& options, const market_model& model,
                            const symbol_info& key)
{
    bool written = true;
    for (const history_part part : {history_part::week, history_part::month, history_part::analysis,
                                    history_part::minutes, history_part::day})
        written = write_symbol_history(module, options, model, key, part) && written;
    return written;
}

bool day_files_kept(const data_options& options)
{
    return options.histories_on_demand && options.histories_from_listing && options.scale == market_scale::full;
}

bool extend_day_history(server_module& module, const data_options& options, const market_model& model,
                        const symbol_info& key)
{
    if (!on_demand(module, key))
        return true;
    const auto symbol = module.find_symbol(key);
    std::shared_ptr<q_hisfile> file;
    const auto history = symbol->get_history(true);
    const auto fields = symbol->get_his_daily_rec_info();
    if (!history || !history->get_hisfile(101, file) || !file || !fields)
        return true;
    const std::vector<qen::xdate> days = model.history_days(key);
    appendable_records kept(file->get_path(), *fields);
    const auto at = kept.open() ? model.position_of(key, kept.last_date()) : std::nullopt;
    // A file of another layout or of another history (a listing of another seed, a market made
    // for a later day) is written again whole.
    if (!at || *at + 1 != kept.count())
        return write_symbol_history(module, options, model, key, history_part::day);
    if (kept.count() == days.size())
        return true;
    // Most often the one day since: the model's last bar, which its start made, without a walk.
    const size_t held = kept.count(), missing = days.size() - held;
    std::vector<bar_values> added;
    if (missing == 1) {
        added.push_back(model.last_bar(key));
    } else {
        const bar_series bars = model.day_bars(key);
        added.assign(bars.end() - static_cast<long>(missing), bars.end());
    }
    qen::rs::recordset records = blank_records(*fields, static_cast<uint32_t>(missing));
    for (size_t i = 0; i < missing; ++i) {
        const int row = static_cast<int>(i);
        put_date(records, row, 102, days[held + i]);
        put_bar(records, row, added[i]);
        put_settlement(records, row, added[i]);
    }
    if (!kept.append(records))
        return false;
    // What the module read of the file at start (its count and dates) is read again.
    file->clear_cache();
    return true;
}

bool append_day_bar(server_module& module, const symbol_info& key, const qen::xdate& day, const bar_values& bar,
                    double settlement, double open_interest)
{
    const auto symbol = module.find_symbol(key);
    std::shared_ptr<q_hisfile> file;
    const auto history = symbol ? symbol->get_history(true) : nullptr;
    const auto fields = symbol ? symbol->get_his_daily_rec_info() : nullptr;
    if (!history || !history->get_hisfile(101, file) || !file || !fields)
        return true;
    appendable_records kept(file->get_path(), *fields);
    if (!kept.open() || kept.last_date() >= day || trading_day_after(kept.last_date()) != day)
        return true;
    qen::rs::recordset records = blank_records(*fields, 1);
    put_date(records, 0, 102, day);
    put_bar(records, 0, bar);
    put_number(records, 0, 321, settlement);
    put_number(records, 0, 323, open_interest);
    if (!kept.append(records))
        return false;
    file->clear_cache();
    return true;
}

bool history_pending(server_module& module, const data_options& options, const symbol_info& key, history_part part)
{
    if (!options.histories_on_demand || !on_demand(module, key))
        return false;
    const auto symbol = module.find_symbol(key);
    std::string path;
    if (part == history_part::analysis) {
        const auto file = symbol->get_ta_his() != 0 ? symbol->get_tahisfile(101) : nullptr;
        path = file ? file->get_path() : std::string();
    } else if (part != history_part::minutes || sessions_within_a_day(key.market)) {
        // The minutes part writes its 5-minute file last: a folder kept from before it was
        // written has the 1-minute file alone.
        const uint16_t type = part == history_part::day     ? 101
                              : part == history_part::week  ? 102
                              : part == history_part::month ? 103
                                                            : 2;
        std::shared_ptr<q_hisfile> file;
        const auto history = symbol->get_history(true);
        if (history && history->get_hisfile(type, file) && file)
            path = file->get_path();
    }
    std::error_code ec;
    return !path.empty() && !std::filesystem::exists(path, ec);
}

namespace {

// True when root holds a tree generated with these options for a day before `today`.
bool generated_before(const std::string& root, const data_options& options, const qen::xdate& today)
{
    std::string text;
    std::ifstream in(server_files::stamp(root), std::ios::binary);
    std::getline(in, text);
    std::istringstream words(text);
    std::string word;
    for (int i = 0; i < 7 && words >> word; ++i) {
    }
    const qen::xdate day(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 10)));
    return in && day.isvalid() && day < today && text + "\n" == stamp_text(options, day);
}

}  // namespace

bool generated_already(const std::string& root, const data_options& options, const qen::xdate& today)
{
    std::string text;
    std::ifstream in(server_files::stamp(root), std::ios::binary);
    std::getline(in, text);
    return in && text + "\n" == stamp_text(options, today);
}

bool generate_market_data(const std::string& root, const data_options& options, const qen::xdate& today)
{
    const quote_fixture::installation inst = server_installation(options);
    const bool made_for_a_day_before = generated_before(root, options, today);
    std::error_code ec;
    std::filesystem::create_directories(server_files::folder(root), ec);
    std::filesystem::remove(server_files::stamp(root), ec);
    quote_fixture::write_installation(root, inst);

    server_module module;
    module.set_main_path(root);
    for (const auto& market : inst.markets)
        module.add_market(market.id);
    // A tree made again for another day: the histories a request wrote for the day before end
    // a day short, and their last week, month and minutes change. They go, and come again with
    // each symbol's first request; on the full market from the listing days a day's bars stay
    // the same on every later day, so the day files stay and a request adds the days since
    // (extend_day_history).
    if (options.histories_on_demand)
        for (const auto& market : inst.markets)
            if (sessions_within_a_day(market.id)) {
                const std::string his = module.get_market_his_path(market.id);
                const std::string days = module.get_market_his_path(market.id, 101);
                if (!day_files_kept(options) || !made_for_a_day_before) {
                    std::filesystem::remove_all(his, ec);
                } else {
                    std::vector<std::filesystem::path> others;
                    for (auto it = std::filesystem::directory_iterator(his, ec);
                         !ec && it != std::filesystem::directory_iterator(); it.increment(ec))
                        if (std::error_code same; !std::filesystem::equivalent(it->path(), days, same))
                            others.push_back(it->path());
                    for (const auto& other : others)
                        std::filesystem::remove_all(other, ec);
                }
                std::filesystem::remove_all(quote_fixture::market_folder(module.get_ta_his_path(), market.id), ec);
            }

    const std::vector<qen::xdate> days = trading_days_before(today, options.day_history_days);
    const std::vector<qen::xdate> minute_days =
        trading_days_before(today, std::min(options.minute_history_days, options.day_history_days));
    const auto universe = universe_of(options);
    const auto made = model_of(options, inst, today);
    const market_model& model = *made;
    const std::vector<company_sheet> companies = stock_sheets(inst, universe.get(), model, options.seed, days, today);
    bool ok = true;
    for (const auto& market : inst.markets) {
        // Each symbol's files are its own: the symbols are written side by side.
        const bool all_written = for_each_in_parallel(market.symbols.size(), [&](size_t i) {
            const symbol_info key{market.id, market.symbols[i].code};
            if (options.histories_on_demand && on_demand(module, key))
                return true;
            return write_symbol_histories(module, options, model, key);
        });
        ok = all_written && ok;
        // The past days' minute files, which answer requests for those days' minutes; made on
        // demand they come with a symbol's first request of such a day (each file is synced to
        // disk as it is written: thousands of them would hold the first start for a minute).
        if (sessions_within_a_day(market.id) && !minute_days.empty() && !options.histories_on_demand)
            module.convert_min_from_history(market.id, minute_days.front());
        const std::string sys = quote_fixture::market_folder(root + "/Sys", market.id);
        char name[32];
        std::snprintf(name, sizeof name, "/ShrStru_%02X.rs", market.id);
        // The shares hold from the first day of the history on, so that every day has them.
        ok = write_share_structure(module, market, options.seed, universe.get(),
                                   model.calendar().empty() ? today : model.calendar().front(), sys + name) &&
             ok;
        ok = write_static_memory(module, market, model, companies) && ok;
        // Each stock market's own ex-rights file (the small market's stocks are all on market 1).
        if (market.id == 0x01 || (universe && sessions_within_a_day(market.id)))
            ok = qen::replace_file(sys + "/stock.xdr", dividend_file(market, model)) && ok;
        ok = write_company_files(module, market.id, companies) && ok;
    }
    ok = write_reference_data(root, module, inst, options, today) && ok;
    ok = write_long_ago_exports(root, module, inst, options.seed) && ok;
    ok = model.save_last_bars(server_files::last_bars(root)) && ok;
    return ok && qen::replace_file(server_files::stamp(root), stamp_text(options, today));
}

}  // namespace quote_server
