/*
 * Keeps the data root and the map of markets, and turns a market number into that market's folder,
 * symbol or store. Call set_main_path before add_market, because the folders are built on the
 * root. A lookup copies a shared_ptr under the markets lock and calls the market after the lock is
 * released, so slow work in one market does not hold up the others. For a market that was not
 * added, the path methods give an empty text and the lookups give false.
 */
#include "quote/module/q_module.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/logfile.h"
#include "base/strutil.h"
#include "quote/module/q_holiday.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_symbol.h"
#include "quote/module/q_task.h"
#include "quote/series/q_tasignal.h"

// add_market uses the result as the key of m_signals, so markets of one group share a signal list:
// 1 and 0x0A both give 1, while 0x0B gives 2.
uint8_t q_market_group(uint8_t market)
{
    switch (market) {
    case 1: case 2: case 3: case 4: case 0x0A:
        return 1;
    case 5: case 6: case 7: case 8: case 9: case 0x0B:
        return 2;
    case q_overseas_market:
        return 3;
    default:
        return 0;
    }
}

// Returns a copy, as another thread may replace the text once the lock is released.
std::string q_module::get_main_path() const
{
    qen::lock::scoped_lock guard(m_path_lock);
    return m_main_path;
}

// Takes the path lock through get_main_path, which is why set_main_path closes its own lock block
// before calling it.
std::string q_module::sub_path(const char* folder) const
{
    return get_main_path() + "/" + folder;
}

void q_module::set_main_path(const std::string& path)
{
    {
        qen::lock::scoped_lock guard(m_path_lock);
        m_main_path = path;
    }
    // Parents stand before their children, because mkdir makes one level at a time: Dat, then
    // Dat/Ta, then Dat/Ta/His. The root is not in the list and has to exist already.
    static const char* const folders[] = {"Log", "Sys", "Dat", "Dat/His", "Dat/LongHis", "Dat/Mem", "Dat/Tmk",
                                          "Dat/Min", "Dat/Tick", "Dat/F10", "Dat/Ta", "Dat/Ta/His",
                                          "Dat/Ta/Tmk", "Dat/Ta/Sig"};
    for (const char* folder : folders) {
        const std::string full = sub_path(folder);
        // A folder left from an earlier run is normal. Another failure is logged and the remaining
        // folders are still tried.
        if (::mkdir(full.c_str(), 0755) != 0 && errno != EEXIST)
            q_logfile().Error("cannot create folder %s", full.c_str());
    }
    // Comes after the loop, so the Log folder has been created by then.
    q_set_log_folder(sub_path("Log/"));
}

std::string q_module::get_sys_path() const { return sub_path("Sys"); }
std::string q_module::get_dat_path() const { return sub_path("Dat"); }
std::string q_module::get_his_path() const { return sub_path("Dat/His"); }
std::string q_module::get_long_ago_his_path() const { return sub_path("Dat/LongHis"); }
std::string q_module::get_mem_path() const { return sub_path("Dat/Mem"); }
std::string q_module::get_tmk_path() const { return sub_path("Dat/Tmk"); }
std::string q_module::get_min_path() const { return sub_path("Dat/Min"); }
std::string q_module::get_tick_path() const { return sub_path("Dat/Tick"); }
std::string q_module::get_ta_path() const { return sub_path("Dat/Ta"); }
std::string q_module::get_ta_his_path() const { return sub_path("Dat/Ta/His"); }
std::string q_module::get_ta_tmk_path() const { return sub_path("Dat/Ta/Tmk"); }
std::string q_module::get_ta_signal_path() const { return sub_path("Dat/Ta/Sig"); }
std::string q_module::get_F10_path() const { return sub_path("Dat/F10"); }

// The local shared_ptr keeps the market alive while path runs, with the markets lock already
// released.
template <class F>
std::string q_module::market_path(uint8_t market, F path) const
{
    std::shared_ptr<q_market> m;
    return get_market(market, m) ? path(*m) : std::string();
}

std::string q_module::get_market_sys_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_sys_path(); });
}
std::string q_module::get_market_his_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_his_path(); });
}
std::string q_module::get_market_his_path(uint8_t market, uint16_t history_type) const
{
    return market_path(market, [&](const q_market& m) { return m.get_his_type_path(history_type); });
}
std::string q_module::get_market_long_ago_his_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_long_ago_his_path(); });
}
std::string q_module::get_market_long_ago_his_path(uint8_t market, uint16_t history_type) const
{
    return market_path(market, [&](const q_market& m) { return m.get_long_ago_his_type_path(history_type); });
}
std::string q_module::get_market_mem_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_mem_path(); });
}
std::string q_module::get_market_tmk_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_tmk_path(); });
}
std::string q_module::get_market_min_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_min_path(); });
}
std::string q_module::get_market_tick_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_tick_path(); });
}
std::string q_module::get_market_ta_his_path(uint8_t market, uint16_t ta_type) const
{
    return market_path(market, [&](const q_market& m) { return m.get_ta_his_type_path(ta_type); });
}
std::string q_module::get_market_ta_tmk_path(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_ta_tmk_path(); });
}

// Safe to repeat is not promised for the files: holidays are loaded while the list is empty, and
// the profiles at each call, even for a market that is already there.
bool q_module::add_market(uint8_t market)
{
    q_logfile().Event("add market %02X", market);
    bool no_holidays = false;
    {
        // The answer is carried out of the block so that load_holiday_file, which may be
        // overridden, runs without this lock.
        qen::lock::scoped_lock guard(m_holiday_lock);
        no_holidays = m_holidays.empty();
    }
    if (no_holidays)
        load_holiday_file();
    load_profile();
    // A market already present counts as success and keeps its object.
    if (market_exist(market))
        return true;

    std::shared_ptr<q_market> created;
    try {
        created = std::make_shared<q_market>(market, this);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // Loading and holidays come before the entry in the map, so other threads cannot find a
    // half-prepared market, and the file work is done without the markets lock.
    created->load();
    std::vector<holiday_t> holidays;
    get_holiday_vector(holidays);
    created->get_holiday()->set_holidays(holidays);

    qen::lock::scoped_lock guard(m_markets_lock);
    // emplace does not overwrite: if another thread added the same market meanwhile, its object
    // stays and the one made here is dropped.
    m_markets.emplace(market, created);
    // The index makes an empty slot for a new group, which is filled once; later markets of the
    // group find it taken.
    auto& signals = m_signals[q_market_group(market)];
    if (!signals)
        signals = std::make_shared<q_tasignal>(q_market_group(market), this);
    return true;
}

bool q_module::market_exist(uint8_t market) const
{
    qen::lock::scoped_lock guard(m_markets_lock);
    return m_markets.count(market) != 0;
}

// Appends in ascending order of number and does not clear what the caller's vector already holds.
void q_module::get_all_markets(std::vector<uint8_t>& markets) const
{
    qen::lock::scoped_lock guard(m_markets_lock);
    for (const auto& entry : m_markets)
        markets.push_back(entry.first);
}

std::string q_module::get_market_short_name(uint8_t market) const
{
    return market_path(market, [](const q_market& m) { return m.get_short_name(); });
}

// On false, out is left as it was.
bool q_module::get_market(uint8_t market, std::shared_ptr<q_market>& out) const
{
    qen::lock::scoped_lock guard(m_markets_lock);
    const auto it = m_markets.find(market);
    if (it == m_markets.end())
        return false;
    out = it->second;
    return true;
}

// The order of the test matters: market is still null when get_market fails, and && then skips the
// call on it.
bool q_module::get_symbol(const symbol_info& symbol, std::shared_ptr<q_symbol>& out) const
{
    std::shared_ptr<q_market> market;
    return get_market(symbol.market, market) && market->get_symbol(symbol.code, out);
}

bool q_module::get_exdata(const symbol_info& symbol, std::shared_ptr<q_exdata>& out) const
{
    std::shared_ptr<q_market> market;
    return get_market(symbol.market, market) && market->get_exdata(symbol.code, out);
}

bool q_module::get_market_main_index(uint8_t market, std::shared_ptr<q_symbol>& out) const
{
    std::shared_ptr<q_market> m;
    return get_market(market, m) && m->get_main_index(out);
}

bool q_module::support_index_count(const symbol_info& symbol) const
{
    std::shared_ptr<q_market> m;
    return get_market(symbol.market, m) && m->support_index_count(symbol.code);
}

// An empty pointer is refused before it reaches the queue.
bool q_module::push_task(const std::shared_ptr<q_taskbase>& task)
{
    return task && m_tasks->push(task);
}
