/*
 * Builds a market's folder tree, runs its load and unload, and answers lookups by code, section
 * and type. Loading fills the tables behind two reader-writer locks; a lookup takes a read lock,
 * copies out a shared pointer or value and lets go, so callers can work on the result without a
 * lock. Vectors keep the table order for lists while maps serve the searches, and the two must
 * change together. Paths are derived from the module's folders and the market id on demand.
 */
#include "quote/module/q_market.h"

#include <sys/stat.h>

#include <cerrno>

#include "base/clock.h"
#include "base/strutil.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_holiday.h"
#include "quote/module/q_log.h"
#include "base/logfile.h"
#include "quote/module/q_module.h"
#include "quote/module/q_section.h"
#include "quote/module/q_symbol.h"

using qen::lock::scoped_lock;

// The folders are made right here through the module's path getters, so the module must already
// have its paths when it creates a market.
q_market::q_market(uint8_t id, q_module* module)
    : m_module(module),
      m_id(id),
      m_holiday(std::make_shared<q_holiday>(id == q_overseas_market ? "US" : "CN")),
      m_last_active_write(qen::clock::wall_seconds())
{
    make_folders();
}

q_market::~q_market() = default;

std::string q_market::market_folder(const std::string& module_folder) const
{
    // Two upper-case hex digits: market 10 below a module folder "his" becomes "his/0A".
    return qen::str::format("%s/%02X", module_folder.c_str(), m_id);
}

namespace {

// The names returned must match the list that make_folders creates. An unmapped type gives an
// empty name, so the path built from it is the market's history folder with a trailing slash.
const char* history_type_folder(uint16_t type)
{
    switch (type) {
    case 1: return "1";
    case 2: return "5";
    case 101: return "D";
    case 102: return "W";
    case 103: return "M";
    case 201: return "5S";
    default: return "";
    }
}

// The numbers overlap with the history types but the sets differ: 3, 4 and 5 exist only here,
// while 1, 103 and 201 have no folder.
const char* ta_type_folder(uint16_t type)
{
    switch (type) {
    case 2: return "5";
    case 3: return "15";
    case 4: return "30";
    case 5: return "60";
    case 101: return "D";
    case 102: return "W";
    default: return "";
    }
}

void make_folder(const std::string& path)
{
    // An existing folder is the normal case on every start after the first. Other failures are
    // logged and not returned, so construction carries on without the folder.
    if (::mkdir(path.c_str(), 0755) != 0 && errno != EEXIST)
        q_logfile().Error("cannot create folder %s", path.c_str());
}

}  // namespace

void q_market::make_folders() const
{
    // mkdir creates one level only, so each parent is made before its type folders and the
    // module's own folders have to exist beforehand.
    make_folder(get_sys_path());
    for (const std::string& root : {get_his_path(), get_long_ago_his_path()}) {
        make_folder(root);
        for (const char* type : {"1", "5", "D", "W", "M", "5S"})
            make_folder(root + "/" + type);
    }
    for (const std::string& folder : {get_mem_path(), get_tmk_path(), get_min_path(), get_tick_path(), get_F10_path()})
        make_folder(folder);
    make_folder(get_ta_his_path());
    for (const char* type : {"5", "15", "30", "60", "D", "W"})
        make_folder(get_ta_his_path() + "/" + type);
    make_folder(get_ta_tmk_path());
}

// These getters build the string anew at each call and cache nothing; they neither create nor
// check the folder.
std::string q_market::get_sys_path() const { return market_folder(m_module->get_sys_path()); }
std::string q_market::get_his_path() const { return market_folder(m_module->get_his_path()); }
std::string q_market::get_his_type_path(uint16_t type) const
{
    return get_his_path() + "/" + history_type_folder(type);
}
std::string q_market::get_long_ago_his_path() const { return market_folder(m_module->get_long_ago_his_path()); }
std::string q_market::get_long_ago_his_type_path(uint16_t type) const
{
    return get_long_ago_his_path() + "/" + history_type_folder(type);
}
std::string q_market::get_mem_path() const { return market_folder(m_module->get_mem_path()); }
std::string q_market::get_tmk_path() const { return market_folder(m_module->get_tmk_path()); }
std::string q_market::get_min_path() const { return market_folder(m_module->get_min_path()); }
std::string q_market::get_tick_path() const { return market_folder(m_module->get_tick_path()); }
std::string q_market::get_ta_tmk_path() const { return market_folder(m_module->get_ta_tmk_path()); }
std::string q_market::get_ta_his_path() const { return market_folder(m_module->get_ta_his_path()); }
std::string q_market::get_ta_his_type_path(uint16_t type) const
{
    return get_ta_his_path() + "/" + ta_type_folder(type);
}
std::string q_market::get_F10_path() const { return market_folder(m_module->get_F10_path()); }

dmresult_t q_market::load()
{
    const dmresult_t config = load_config();
    if (!q_result::succeeded(config))
        return config;
    // From here on results are dropped, so a missing table does not stop the market. Sections come
    // before symbols because building the symbols looks sections up, and the symbol files come
    // last because they need the symbols.
    load_status();
    load_sections();
    load_symbols();
    load_symbol_files();
    return q_result::done;
}

void q_market::unload()
{
    // Saving comes before the tables are emptied and before the write locks are taken. The locks
    // then follow the fixed order, symbols first and sections second, and both are held to the
    // end. Objects still held by callers outlive the clearing.
    save_status();
    save_shr_stru();
    scoped_lock symbols(m_symbols_lock.wlocker());
    m_symbols.clear();
    m_symbol_order.clear();
    scoped_lock sections(m_sections_lock.wlocker());
    m_sections.clear();
    m_section_order.clear();
}

bool q_market::is_holiday(const qen::xdate& date, bool check_weekend) const
{
    return m_id != q_overseas_market && m_holiday->is_holiday(date, check_weekend);
}

bool q_market::get_main_index(std::shared_ptr<q_symbol>& symbol) const
{
    // The index code depends on the market, and markets 1 and 3 as well as 2 and 4 share one. The
    // result is still false while the symbol table lacks that code.
    switch (m_id) {
    case 1: case 3: return get_symbol("399001", symbol);
    case 2: case 4: return get_symbol("000001", symbol);
    case 0x0A: return get_symbol("899001", symbol);
    default: return false;
    }
}

bool q_market::support_index_count(const std::string& code) const
{
    std::shared_ptr<q_symbol> symbol;
    // This lookup releases the symbols lock before returning, so taking it again below is not a
    // nested lock.
    if (!get_symbol(code, symbol))
        return false;
    switch (symbol->get_secid()) {
    // Symbols of this section qualify without being listed; those of the three sections below must
    // appear in the configured codes, and all others are refused.
    case 0x020B:
        return true;
    case 0x0101: case 0x0111: case 0x0201: {
        scoped_lock guard(m_symbols_lock.rlocker());
        for (const std::string& listed : m_index_count_codes) {
            if (listed == code)
                return true;
        }
        return false;
    }
    default:
        return false;
    }
}

bool q_market::get_symbol(const std::string& code, std::shared_ptr<q_symbol>& symbol) const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    const auto it = m_symbols.find(code);
    // On a miss the caller's pointer stays as it was, so the return value has to be checked first.
    if (it == m_symbols.end())
        return false;
    symbol = it->second;
    return true;
}

bool q_market::get_section(uint16_t secid, std::shared_ptr<q_section>& section) const
{
    scoped_lock guard(m_sections_lock.rlocker());
    const auto it = m_sections.find(secid);
    if (it == m_sections.end())
        return false;
    section = it->second;
    return true;
}

bool q_market::get_exdata(const std::string& code, std::shared_ptr<q_exdata>& exdata) const
{
    std::shared_ptr<q_symbol> symbol;
    if (!get_symbol(code, symbol))
        return false;
    exdata = symbol->get_exdata();
    return true;
}

void q_market::get_symbol_codes(std::vector<std::string>& codes) const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    // Codes are appended to whatever the caller passes in, as in the other list methods here; the
    // reserve therefore counts the existing entries too.
    codes.reserve(codes.size() + m_symbol_order.size());
    for (const auto& symbol : m_symbol_order)
        codes.push_back(symbol->get_code());
}

size_t q_market::get_symbol_count() const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    return m_symbol_order.size();
}

std::vector<std::string> q_market::get_index_count_codes() const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    return m_index_count_codes;
}

bool q_market::get_section_info(uint16_t secid, section_t& info) const
{
    std::shared_ptr<q_section> section;
    if (!get_section(secid, section))
        return false;
    info = section->get_info();
    return true;
}

void q_market::get_section_vector(std::vector<section_t>& sections) const
{
    scoped_lock guard(m_sections_lock.rlocker());
    for (const auto& section : m_section_order)
        sections.push_back(section->get_info());
}

symbol_info q_market::get_section_main_symbol(uint16_t secid) const
{
    // An unknown section is not reported as an error: the result then has the market id and an
    // empty code, the same as for a section without a main symbol.
    symbol_info main{m_id, std::string()};
    std::shared_ptr<q_section> section;
    if (get_section(secid, section))
        main.code = section->main_code;
    return main;
}

void q_market::get_main_symbol_vector(std::vector<symbol_info>& symbols) const
{
    scoped_lock guard(m_sections_lock.rlocker());
    for (const auto& section : m_section_order) {
        // Sections without a main code are skipped, but equal codes are not merged, so two
        // sections naming the same symbol give two entries.
        if (!section->main_code.empty())
            symbols.push_back(symbol_info{m_id, section->main_code});
    }
}

namespace {

// The abbreviations are copied under the sections lock and the symbols looked up after it is
// released: no one waits for the symbols lock while holding the sections lock.
template <class Market>
void derived_codes(const Market& market, const char* suffix, std::vector<symbol_info>& symbols,
                   const std::vector<std::string>& abbreviations)
{
    // Joins each abbreviation with the suffix and keeps only codes the market really has: "XY"
    // with "L9" gives "XYL9", listed if such a symbol exists and silently dropped if not.
    for (const std::string& abbreviation : abbreviations) {
        std::shared_ptr<q_symbol> symbol;
        const std::string code = abbreviation + suffix;
        if (market.get_symbol(code, symbol))
            symbols.push_back(symbol_info{market.get_id(), code});
    }
}

}  // namespace

void q_market::get_futures_index_vector(std::vector<symbol_info>& symbols) const
{
    std::vector<std::string> abbreviations;
    {
        scoped_lock guard(m_sections_lock.rlocker());
        for (const auto& section : m_section_order)
            abbreviations.push_back(section->abbreviation);
    }
    derived_codes(*this, "L9", symbols, abbreviations);
}

void q_market::get_continuous_symbol_vector(std::vector<symbol_info>& symbols) const
{
    std::vector<std::string> abbreviations;
    {
        scoped_lock guard(m_sections_lock.rlocker());
        for (const auto& section : m_section_order)
            abbreviations.push_back(section->abbreviation);
    }
    // Differs from the index list above only in the suffix, "L8" instead of "L9".
    derived_codes(*this, "L8", symbols, abbreviations);
}

void q_market::get_symbol_vector(std::vector<symbol_info>& symbols, uint8_t status_mask) const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    for (const auto& symbol : m_symbol_order) {
        // One shared bit is enough: status 0x06 passes mask 0x02, but not 0x01. A zero mask
        // selects nothing, and a symbol with status 0 is never listed.
        if (symbol->get_status() & status_mask)
            symbols.push_back(symbol_info{m_id, symbol->get_code()});
    }
}

void q_market::get_section_symbol_vector(std::vector<symbol_info>& symbols, uint16_t secid, uint8_t status_mask) const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    for (const auto& symbol : m_symbol_order) {
        // The section is compared literally, so 0 does not stand for all sections here as it does
        // in symbols_of_section.
        if (symbol->get_secid() == secid && (symbol->get_status() & status_mask))
            symbols.push_back(symbol_info{m_id, symbol->get_code()});
    }
}

std::vector<std::shared_ptr<q_symbol>> q_market::symbols_of_section(uint16_t secid) const
{
    // Returning shared pointers lets the caller work on the symbols after the lock is released,
    // even if the table is emptied meanwhile.
    std::vector<std::shared_ptr<q_symbol>> out;
    scoped_lock guard(m_symbols_lock.rlocker());
    for (const auto& symbol : m_symbol_order) {
        if (secid == 0 || symbol->get_secid() == secid)
            out.push_back(symbol);
    }
    return out;
}

market_status_t q_market::get_market_status() const
{
    // Date and time are taken in one call, so they form a pair; the status is read separately.
    const auto [date, time] = m_clock.get();
    return market_status_t{date, time, get_status()};
}

market_time_t q_market::get_other_section_time() const
{
    scoped_lock guard(m_sections_lock.rlocker());
    return m_other_times;
}

bool q_market::get_section_time(uint16_t secid, section_time_t& periods) const
{
    std::shared_ptr<q_section> section;
    if (!get_section(secid, section))
        return false;
    periods = section->periods;
    return true;
}

qen::xdate q_market::get_intraday_date() const
{
    const auto [date, time] = m_clock.get();
    // With an open of 18:00 and a trade date of 5 March, 17:59 still gives 5 March, while 18:00
    // gives 6 March.
    if (m_id != q_overseas_market || time.get_time() < m_times.open.get_time())
        return date;
    int32_t day = 0;
    if (!qen::xdate::Jul_fromDate(day, date))
        return date;
    // Adding one to the day number carries over month and year ends without special cases.
    qen::xdate next;
    qen::xdate::Jul_toDate(day + 1, next);
    return next;
}

bool q_market::is_auction_time(const qen::xtime& time) const
{
    const auto within = [&](const qen::xtime& begin, const qen::xtime& end) {
        // Both ends belong to the window, and a window with either end unset never matches, so a
        // market without auction times answers false.
        return !begin.isempty() && !end.isempty() && begin <= time && time <= end;
    };
    return within(m_auction.preopen_begin, m_auction.preopen_end) ||
           within(m_auction.preclose_begin, m_auction.preclose_end);
}

uint32_t q_market::get_history_save_count(uint16_t type) const
{
    switch (type) {
    // A count configured for the type wins; zero means unset and falls back to a multiple of the
    // general minute count. With 1000 there, type 1 keeps 1000 records, type 2 keeps 6000 and type
    // 201 keeps 4000.
    case 1: return m_1m_save_count ? m_1m_save_count : m_minute_save_count;
    case 2: return m_5m_save_count ? m_5m_save_count : 6 * m_minute_save_count;
    case 201: return m_5s_save_count ? m_5s_save_count : 4 * m_minute_save_count;
    default: break;
    }
    if ((type >= 101 && type <= 106) || (type >= 2000 && type <= 2999))
        return 0;
    return m_minute_save_count;
}

std::shared_ptr<const dm_rec_info> q_market::get_rec_info(q_rec_list list) const
{
    scoped_lock guard(m_rec_infos_lock.rlocker());
    // The index is not checked, so list must be below q_rec_list::count. The caller's copy keeps
    // its field list alive even if the market later replaces it.
    return m_rec_infos[static_cast<size_t>(list)];
}
