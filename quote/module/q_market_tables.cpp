// The section and symbol tables: SecTable.rs and SymTable.rs in the market's Sys folder, the
// request-answer-recovery exchange keyed by record count and CRC-64, and the sections and
// symbols built from the files.
#include <filesystem>
#include <new>

#include "base/logfile.h"
#include "base/recordset.h"
#include "base/strutil.h"
#include "platform/codec/dm_crc.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "base/replace_file.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_section.h"
#include "quote/module/q_symbol.h"
#include "quote/module/q_symbol_code.h"
#include "quote/module/q_task.h"

using qen::lock::scoped_lock;
using qen::rs::recordset;

namespace {

// Zero has no bit to test, so apply_table compares the whole flag with it before it saves
// anything.
constexpr uint8_t flag_attached = 0;
// The requester's own file is up to date: no table travels, and apply_table rebuilds from the file
// already on disk.
constexpr uint8_t flag_current = 1;
// Tested as a bit, so 128 and 129 both mean refused. It is set before the table is read, and a
// failed read therefore leaves it in the response.
constexpr uint8_t flag_unanswered = 128;

// The index of the first of the items that the table has, or -1.
int field_of(const recordset& table, std::initializer_list<uint16_t> items)
{
    // The order of the items is the order of preference: {2, 14} takes item 2 when the table has
    // both and falls back to 14 only without it.
    for (const uint16_t item : items) {
        const int pos = table.get_fieldinfo_pos(item);
        if (pos >= 0)
            return pos;
    }
    // A caller may keep this -1 as a field position, since value_of turns it into the fallback.
    return -1;
}

// Reads one field and gives the fallback both for a missing column (field -1) and for a failed
// get, so optional columns need no test at the call. With f_digits at -1,
// value_of<uint8_t>(record, f_digits, 2) gives 2.
template <class T>
T value_of(const qen::rs::record& record, int field, T fallback)
{
    T value = fallback;
    // The fallback is written again, so the result does not depend on what a failed get left in
    // value.
    if (field >= 0 && !record.get_field(field).get(value))
        value = fallback;
    return value;
}

// The three columns a saved section table must have: id, name and price digits, as load_sections
// reads them.
bool has_section_items(const recordset& table)
{
    return field_of(table, {4}) >= 0 && field_of(table, {5}) >= 0 && field_of(table, {6}) >= 0;
}

// Code and name may each come under either of two item numbers, in the same order of preference as
// in load_symbols. Status, spelling and digits are not demanded here, because load_symbols has a
// default or a skip for each.
bool has_symbol_items(const recordset& table)
{
    return field_of(table, {2, 14}) >= 0 && field_of(table, {3, 15}) >= 0 && field_of(table, {4}) >= 0;
}

}  // namespace

std::string q_market::section_table_path() const { return get_sys_path() + "/SecTable.rs"; }
std::string q_market::symbol_table_path() const { return get_sys_path() + "/SymTable.rs"; }

// Takes m_symbols_lock although the table holds sections: save_table replaces both files under the
// write side of that one lock, so a read here cannot overlap a replacement.
dmresult_t q_market::read_section_table(recordset& table) const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    return table.load(section_table_path().c_str()) ? q_result::done : q_result::open_failed;
}

// A missing file and a damaged one give the same open_failed, which describe_local_table turns
// into a request with zeros and answer_table_request returns to its caller.
dmresult_t q_market::read_symbol_table(recordset& table) const
{
    scoped_lock guard(m_symbols_lock.rlocker());
    return table.load(symbol_table_path().c_str()) ? q_result::done : q_result::open_failed;
}

namespace {

// Count and checksum of the local table: 0 and 0 when there is none.
template <class Request, class Read>
dmresult_t describe_local_table(Request& req, Read read)
{
    req.count = 0;
    req.crc = 0;
    recordset table;
    // A failed read is not passed on. The request keeps count 0 and checksum 0, which
    // answer_table_request answers with the whole table.
    if (q_result::succeeded(read(table))) {
        req.count = table.get_reccount();
        req.crc = dm_recordset_crc64(table);
    }
    return q_result::done;
}

// The server's answer: "current" when the requester's count and checksum match its copy.
template <class Request, class Response, class Read>
dmresult_t answer_table_request(uint8_t market, const Request& req, Response& resp, Read read)
{
    // Market and flag are filled before anything can fail, so the early return below leaves a
    // response that apply_table rejects.
    resp.market = market;
    resp.flag = flag_unanswered;
    recordset table;
    const dmresult_t r = read(table);
    if (!q_result::succeeded(r))
        return r;
    // Checksum 0 is what a requester without a table sends, so it never counts as a match. The
    // counts are compared before the local checksum is worked out, which saves that work when they
    // differ: a request with 299 records against a local 300 gets the table at once.
    if (req.crc != 0 && table.get_reccount() == req.count && dm_recordset_crc64(table) == req.crc) {
        resp.flag = flag_current;
        return q_result::done;
    }
    resp.flag = flag_attached;
    resp.rs = table;
    return q_result::done;
}

}  // namespace

dmresult_t q_market::request_section_table(section_table_request_pkt2& req) const
{
    return describe_local_table(req, [this](recordset& t) { return read_section_table(t); });
}

dmresult_t q_market::request_symbol_table(symbol_table_request_pkt2& req) const
{
    return describe_local_table(req, [this](recordset& t) { return read_symbol_table(t); });
}

// The response carries this market's own m_id; nothing is taken from the request but count and
// checksum.
dmresult_t q_market::recv_section_table_request(const section_table_request_pkt2& req,
                                                section_table_response_pkt2& resp) const
{
    return answer_table_request(m_id, req, resp, [this](recordset& t) { return read_section_table(t); });
}

dmresult_t q_market::recv_symbol_table_request(const symbol_table_request_pkt2& req,
                                               symbol_table_response_pkt2& resp) const
{
    return answer_table_request(m_id, req, resp, [this](recordset& t) { return read_symbol_table(t); });
}

namespace {

// Saves a received table when it is attached, then rebuilds from the file; 100 when the
// server could not answer.
template <class Response, class Save, class Build>
dmresult_t apply_table(const Response& resp, Save save, Build build)
{
    // Comes before the other tests, as a refused response has no table to save and gives no reason
    // to rebuild.
    if (resp.flag & flag_unanswered)
        return q_result::failed;
    if (resp.flag == flag_attached) {
        // A failed save ends the exchange before build, so the objects in memory stay as they
        // were.
        const dmresult_t saved = save(resp.rs);
        if (!q_result::succeeded(saved))
            return saved;
    }
    // Reached with flag 1 as well, where nothing was saved and the existing file is loaded again.
    return build();
}

}  // namespace

// The event goes out on failure too, with applied 0, so a listener learns that the exchange is
// over. Its count is that of the table in the response, not the number of sections built.
dmresult_t q_market::recv_section_table_recovery(const section_table_response_pkt2& resp)
{
    auto event = std::make_shared<dm_evt_section_table>();
    event->market = m_id;
    const dmresult_t r = apply_table(
        resp, [this](const recordset& t) { return save_section_table(t); }, [this] { return load_sections(); });
    event->applied = q_result::succeeded(r) ? 1 : 0;
    event->count = resp.rs.get_reccount();
    m_module->push_event(event);
    return r;
}

dmresult_t q_market::recv_symbol_table_recovery(const symbol_table_response_pkt2& resp)
{
    auto event = std::make_shared<dm_evt_symbol_table>();
    event->market = m_id;
    const dmresult_t r = apply_table(
        resp, [this](const recordset& t) { return save_symbol_table(t); }, [this] { return load_symbols(); });
    // load_symbols has just put new q_symbol objects in place, so load_symbol_files has to follow
    // it, and has no new objects to work on when it failed.
    if (q_result::succeeded(r)) {
        load_symbol_files();
        event->applied = 1;
    }
    event->count = resp.rs.get_reccount();
    m_module->push_event(event);

    // Whatever the outcome, views learn that the day's symbols are settled and old folders go.
    raise_market_action(0, get_trade_date(), get_trade_time(), 2);
    m_module->push_task(std::make_shared<q_task_cleanup_market_files>(m_module, m_id));
    return r;
}

namespace {

// The checks and the copy of the data are made before the lock is taken, so readers wait only
// while the file is replaced.
template <class HasItems>
dmresult_t save_table(const recordset& table, const std::string& path, qen::lock::rwlock& lock, HasItems has_items)
{
    // An empty table is refused, because writing it would replace a usable file with one that
    // holds no records.
    if (!table.is_valid() || table.get_reccount() == 0)
        return q_result::bad_recordset;
    if (!has_items(table))
        return q_result::missing_items;
    const int length = table.get_data_lenght();
    if (length <= 0)
        return q_result::bad_recordset;
    // The stated length, not the size of the buffer, decides how many bytes are written.
    const std::string image(reinterpret_cast<const char*>(table.get_data().data()), static_cast<size_t>(length));
    scoped_lock guard(lock.wlocker());
    return qen::replace_file(path, image) ? q_result::done : q_result::write_failed;
}

// A table not downloaded yet is the normal state of a fresh installation, not an error; one
// that is there and cannot be read is.
void log_unreadable_table(const char* kind, uint8_t market, const std::string& path)
{
    // With an error code exists does not throw. A plain "not there" is logged as an event; when
    // the question itself fails, as in a folder without access, ec is set and the case is logged
    // as an error.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) && !ec)
        q_logfile().Event("no %s table %02X yet: %s", kind, market, path.c_str());
    else
        q_logfile().Error("cannot read %s table %02X %s", kind, market, path.c_str());
}

}  // namespace

dmresult_t q_market::save_section_table(const recordset& table)
{
    return save_table(table, section_table_path(), m_symbols_lock, has_section_items);
}

dmresult_t q_market::save_symbol_table(const recordset& table)
{
    return save_table(table, symbol_table_path(), m_symbols_lock, has_symbol_items);
}

// Builds a complete new set in local containers and swaps it in at the end. Each early return
// therefore leaves the sections in use untouched, and a reader under the lock sees the old set or
// the new one, not a mixture.
dmresult_t q_market::load_sections()
{
    recordset table;
    const std::string path = section_table_path();
    if (!table.load(path.c_str())) {
        // Kept: a file that cannot be read now may be read later, and the next request
        // carries count 0 and asks for the whole table anyway.
        log_unreadable_table("section", m_id, path);
        return q_result::open_failed;
    }
    std::map<uint16_t, std::shared_ptr<q_section>> configured;
    load_section_config(configured);

    // The columns for volume unit (11) and auction (12) must be there as well, though a single
    // value that cannot be read is still replaced by a default.
    if (!has_section_items(table) || field_of(table, {11}) < 0 || field_of(table, {12}) < 0)
        return q_result::missing_items;
    const int f_id = field_of(table, {4}), f_name = field_of(table, {5}), f_digits = field_of(table, {6});
    const int f_unit = field_of(table, {11}), f_auction = field_of(table, {12});
    // These columns are optional and their positions may be -1.
    const int f_abbr = field_of(table, {16}), f_config = field_of(table, {18});
    const int f_main = field_of(table, {19}), f_open = field_of(table, {21});

    // The map serves lookups by id and the vector keeps the order of the file; both point to the
    // same objects.
    std::map<uint16_t, std::shared_ptr<q_section>> sections;
    std::vector<std::shared_ptr<q_section>> order;
    const uint32_t count = table.get_reccount();
    for (uint32_t i = 0; i < count; ++i) {
        const qen::rs::record record = table.get_record(static_cast<int>(i));
        std::shared_ptr<q_section> section;
        try {
            section = std::make_shared<q_section>(value_of<uint16_t>(record, f_id, 0), this);
        } catch (const std::bad_alloc&) {
            return q_result::create_failed;
        }
        section->name = value_of<std::string>(record, f_name, {});
        section->price_digit = value_of<uint8_t>(record, f_digits, 2);
        section->vol_unit = value_of<uint16_t>(record, f_unit, 0);
        // A missing value and a stored 0 both arrive as 0 and become 100, while a stored 10 stays
        // 10. Symbols take their unit from here.
        if (section->vol_unit == 0)
            section->vol_unit = 100;
        section->auction = value_of<uint8_t>(record, f_auction, 0);
        section->abbreviation = value_of<std::string>(record, f_abbr, {});
        section->main_code = value_of<std::string>(record, f_main, {});
        // The market's own times come first, and a configured entry may then replace them. A
        // section without such an entry keeps these.
        section->set_market_time(m_times);
        section->periods = m_sessions;
        section->set_auction_time(m_auction);
        if (f_config >= 0) {
            const auto it = configured.find(static_cast<uint16_t>(value_of<int32_t>(record, f_config, 0)));
            if (it != configured.end()) {
                section->set_market_time(it->second->day_times);
                section->periods = it->second->periods;
            }
        }
        // Must follow the choice of day_times above, since its opening time is the default.
        section->open_time = f_open >= 0 ? value_of<qen::xtime>(record, f_open, section->day_times.open)
                                         : section->day_times.open;
        // The map takes its copy first, because the next step moves the pointer away.
        sections[section->get_id()] = section;
        order.push_back(std::move(section));
    }
    // Works on the new map before it is published, so no reader sees sections with half their
    // times.
    load_other_section_time(sections);

    // The old sections end up in the locals, which are declared before the guard and so are
    // destroyed after it has let go of the lock.
    scoped_lock guard(m_sections_lock.wlocker());
    m_sections.swap(sections);
    m_section_order.swap(order);
    return q_result::done;
}

// Needs the sections first: a record whose section is unknown is skipped, so without load_sections
// the result is an empty list. As there, the swap comes last and a failure keeps the earlier
// symbols.
dmresult_t q_market::load_symbols()
{
    const std::string path = symbol_table_path();
    q_logfile().Event("open symbol table file %02X %s", m_id, path.c_str());
    recordset table;
    if (!table.load(path.c_str())) {
        log_unreadable_table("symbol", m_id, path);
        return q_result::open_failed;
    }
    if (!has_symbol_items(table))
        return q_result::missing_items;
    const int f_code = field_of(table, {2, 14}), f_name = field_of(table, {3, 15}), f_secid = field_of(table, {4});
    const int f_status = field_of(table, {13}), f_spell = field_of(table, {22}), f_digits = field_of(table, {6});

    // A copy of the map keeps its sections alive through the loop, so the lock need not be held
    // while check_symbol, which a derived class may replace, is running.
    std::map<uint16_t, std::shared_ptr<q_section>> sections;
    {
        scoped_lock guard(m_sections_lock.rlocker());
        sections = m_sections;
    }
    const uint32_t count = table.get_reccount();
    std::unordered_map<std::string, std::shared_ptr<q_symbol>> symbols;
    std::vector<std::shared_ptr<q_symbol>> order;
    symbols.reserve(count);
    order.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const qen::rs::record record = table.get_record(static_cast<int>(i));
        std::string code = value_of<std::string>(record, f_code, {});
        std::string name = value_of<std::string>(record, f_name, {});
        const uint16_t secid = value_of<uint16_t>(record, f_secid, 0);
        const auto section = sections.find(secid);
        if (code.empty() || name.empty() || secid == 0 || section == sections.end())
            continue;
        // An empty filter lets all sections through.
        if (!m_section_filter.empty() && !m_section_filter.count(secid))
            continue;
        // The refused code is logged in hex, as its bytes may not be printable, and the loop goes
        // on with the next record.
        if (!q_symbol_code_is_safe(code)) {
            q_logfile().Error("symbol table %02X: code %s refused", m_id, qen::str::str2hex16(code.data(), static_cast<int>(code.size())).c_str());
            continue;
        }
        // The first record of a code wins. The lookup stands before check_symbol, so a code
        // already taken is not offered to it again.
        if (symbols.count(code) || !m_module->check_symbol(secid, symbol_info{m_id, code}))
            continue;
        const q_section& s = *section->second;
        std::shared_ptr<q_symbol> symbol;
        try {
            // The name is moved but the code is copied, being needed below as the map key. Digits
            // fall back to the section: with no column 6 and a section of 3 digits the symbol gets
            // 3.
            symbol = std::make_shared<q_symbol>(code, this, std::move(name), secid, value_of<uint8_t>(record, f_status, 1),
                                                s.vol_unit, value_of<uint8_t>(record, f_digits, s.price_digit), s.auction);
        } catch (const std::bad_alloc&) {
            return q_result::create_failed;
        }
        if (f_spell >= 0)
            symbol->set_chi_spel(value_of<std::string>(record, f_spell, {}));
        // The vector copies the pointer before the map takes it over.
        order.push_back(symbol);
        symbols.emplace(std::move(code), std::move(symbol));
    }
    // Counted before the swap, after which order holds the previous list.
    const int built = static_cast<int>(order.size());
    {
        scoped_lock guard(m_symbols_lock.wlocker());
        m_symbols.swap(symbols);
        m_symbol_order.swap(order);
    }
    q_logfile().Event("update symbol table %02X %d", m_id, built);
    return q_result::done;
}
