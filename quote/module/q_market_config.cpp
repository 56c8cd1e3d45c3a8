// The market's configuration files in its Sys folder: Config_%02X.xml (required),
// SectionConfig_%02X.xml, OthSecTime_%02X.xml and TAHisSymbol_%02X.xml.
#include <unistd.h>

#include "base/strutil.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_number_text.h"
#include "quote/module/q_section.h"
#include "quote/module/q_symbol.h"
#include "quote/module/q_xml.h"

namespace pt = boost::property_tree;
using qen::lock::scoped_lock;

namespace {

// The times are attributes of the node itself, so the caller picks the element: the TIME child for
// the market and for OthSecTime sections, the SECTION element itself in SectionConfig.
market_time_t read_day_times(const pt::ptree& node)
{
    return market_time_t{q_xml_time(node, "pre_open"), q_xml_time(node, "open"), q_xml_time(node, "close"),
                         q_xml_time(node, "close_market")};
}

// Each auction is optional by itself: without its element, the two matching fields keep what
// auction_time_t starts with, and the other pair is still read.
auction_time_t read_auction_times(const pt::ptree& node)
{
    auction_time_t times;
    if (const auto pre_open = node.get_child_optional("AUCTION_PREOPEN")) {
        times.preopen_begin = q_xml_time(*pre_open, "begin");
        times.preopen_end = q_xml_time(*pre_open, "end");
    }
    if (const auto pre_close = node.get_child_optional("AUCTION_PRECLOSE")) {
        times.preclose_begin = q_xml_time(*pre_close, "begin");
        times.preclose_end = q_xml_time(*pre_close, "end");
    }
    return times;
}

// Lets callers read an optional element without testing for it. The result refers into node's tree
// or to the one static empty tree, so it is valid only while the tree behind node lives.
const pt::ptree& child_or_empty(const pt::ptree& node, const char* name)
{
    static const pt::ptree empty;
    const auto child = node.get_child_optional(name);
    return child ? *child : empty;
}

// The element names below ITEMNO and the lists built from them, in reading order; the two
// analysis bar lists are the analysis history texts again.
struct list_source {
    const char* element;
    q_rec_list list;
};
constexpr list_source list_sources[] = {
    {"ACTIVE_MEMORY", q_rec_list::active_memory}, {"ACTIVE_MEMORY_I", q_rec_list::active_memory_i},
    {"STATIC_MEMORY", q_rec_list::static_memory}, {"STATIC_MEMORY_I", q_rec_list::static_memory_i},
    {"SHR_STRU", q_rec_list::shr_stru},           {"QUA_FIN", q_rec_list::qua_fin},
    {"TICK", q_rec_list::tick},                   {"TICK_I", q_rec_list::tick_i},
    {"MIN", q_rec_list::min},                     {"MIN_I", q_rec_list::min_i},
    {"AUC", q_rec_list::auc},                     {"HIS_DAILY", q_rec_list::his_daily},
    {"HIS_DAILY_I", q_rec_list::his_daily_i},     {"HIS_MULT_DAYS", q_rec_list::his_mult_days},
    {"HIS_MULT_DAYS_I", q_rec_list::his_mult_days_i}, {"HIS_MINUTE", q_rec_list::his_minute},
    {"HIS_MINUTE_I", q_rec_list::his_minute_i},   {"TMK", q_rec_list::tmk},
    {"TMK_I", q_rec_list::tmk_i},                 {"TA_MEMORY", q_rec_list::ta_memory},
    {"TA_MEMORY_I", q_rec_list::ta_memory_i},     {"TA_HIS", q_rec_list::ta_his},
    {"TA_HIS", q_rec_list::ta_tmk},               {"TA_HIS_I", q_rec_list::ta_his_i},
    {"TA_HIS_I", q_rec_list::ta_tmk_i},
};

// The date item of an analysis history record; the bar files key their records by position.
constexpr uint16_t date_item = 102;

// Reads one of the market's optional files: 2 when it does not exist, 109 when it cannot be
// parsed or lacks its root element.
dmresult_t read_optional(const std::string& path, const char* root_name, pt::ptree& document, const pt::ptree*& root)
{
    const q_xml_result read = q_read_xml(path, document);
    if (read == q_xml_result::missing)
        return q_result::local_suffices;
    const auto found = read == q_xml_result::ok ? document.get_child_optional(root_name) : boost::none;
    if (!found)
        return q_result::bad_file;
    // The pointer refers into document, not to the local optional, so it stays good after the
    // return as long as the caller keeps document alive and unchanged. On the failure paths root
    // is not touched.
    root = &*found;
    return q_result::done;
}

}  // namespace

// Builds the list before taking the lock and then swaps only the pointer, so a reader under the
// lock never meets a half-filled list. With items 102, 5 and 7, ta_his gets all three while ta_tmk
// gets 5 and 7.
void q_market::set_rec_info(const std::string& items, q_rec_list list)
{
    auto info = std::make_shared<dm_rec_info>();
    info->append(q_parse_number_list(items));
    if (list == q_rec_list::ta_tmk || list == q_rec_list::ta_tmk_i)
        info->remove(date_item);
    scoped_lock guard(m_rec_infos_lock.wlocker());
    m_rec_infos[static_cast<size_t>(list)] = std::move(info);
}

// Must run before load_other_section_time, which compares each section's close with the m_times
// set here. Fields are assigned as they are read: a missing ITEMNO or INDEX_COUNT returns bad_file
// with the values read up to that point already in place.
dmresult_t q_market::load_config()
{
    pt::ptree document;
    const std::string path = qen::str::format("%s/Config_%02X.xml", get_sys_path().c_str(), m_id);
    if (q_read_xml(path, document) != q_xml_result::ok)
        return q_result::bad_file;
    const auto config = document.get_child_optional("CONFIG");
    if (!config)
        return q_result::bad_file;

    const pt::ptree& name = child_or_empty(*config, "NAME");
    m_short_name = q_xml_attr(name, "short_name");
    m_ex_name = q_xml_attr(name, "ex_name");
    m_times = read_day_times(child_or_empty(*config, "TIME"));
    m_sessions.clear();
    q_xml_sessions(*config, m_sessions);
    m_auction = read_auction_times(*config);
    // Zero turns off the removal of tick folders in cleanup_market_files.
    m_tick_keep_days = q_xml_number(child_or_empty(*config, "TICK"), "keep_days");

    const pt::ptree& history = child_or_empty(*config, "HISTORY");
    const std::string cache_count = qen::str::trim(q_xml_attr(history, "cache_count"));
    // Tells a zero written in the file from a value that merely came out as zero. The text "0" or
    // "00" holds nothing but zeros, so the count stays 0; empty text is not counted as given, and
    // a result of 0 then becomes 2400 in server mode or 480 otherwise.
    const bool cache_count_given = !cache_count.empty() && cache_count.find_first_not_of('0') == std::string::npos;
    m_history_cache_count = qen::str::parse_unsigned<uint32_t>(cache_count);
    if (m_history_cache_count == 0 && !cache_count_given)
        m_history_cache_count = m_module->SVR_MODE() ? 2400 : 480;
    m_minute_save_count = q_xml_number(history, "minute_save_count");
    m_1m_save_count = q_xml_number(history, "1m_save_count");
    m_5m_save_count = q_xml_number(history, "5m_save_count");
    m_5s_save_count = q_xml_number(history, "5s_save_count");

    m_section_filter.clear();
    for (const uint16_t secid : q_parse_number_list(config->get("SECID_LIMIT", std::string())))
        m_section_filter.insert(secid);

    const auto itemno = config->get_child_optional("ITEMNO");
    if (!itemno)
        return q_result::bad_file;
    // An element missing below ITEMNO is passed on as empty text, so its list is still replaced
    // rather than kept from an earlier load.
    for (const list_source& source : list_sources)
        set_rec_info(itemno->get(source.element, std::string()), source.list);

    const auto index_count = config->get_child_optional("INDEX_COUNT");
    if (!index_count)
        return q_result::bad_file;
    std::vector<std::string> codes;
    for (const auto& [tag, element] : *index_count) {
        const std::string code = tag == "I" ? q_xml_attr(element, "code") : std::string();
        if (!code.empty())
            codes.push_back(code);
    }
    scoped_lock guard(m_symbols_lock.wlocker());
    m_index_count_codes.insert(m_index_count_codes.end(), codes.begin(), codes.end());
    return q_result::done;
}

// Fills the caller's map and leaves the market's own sections alone. If an id occurs twice, the
// later element replaces the earlier section.
dmresult_t q_market::load_section_config(std::map<uint16_t, std::shared_ptr<q_section>>& configured)
{
    pt::ptree document;
    const pt::ptree* config = nullptr;
    const std::string path = qen::str::format("%s/SectionConfig_%02X.xml", get_sys_path().c_str(), m_id);
    if (const dmresult_t r = read_optional(path, "CONFIG", document, config); r != q_result::done)
        return r;
    for (const auto& [tag, element] : *config) {
        // Elements with another tag get id 0 and drop out in the same test as bad ids. The range
        // has to be checked before the cast to 16 bits, where 65537 would turn into 1.
        const uint32_t id = tag == "SECTION" ? q_xml_number(element, "id") : 0;
        if (id == 0 || id > 0xFFFF)
            continue;
        auto section = std::make_shared<q_section>(static_cast<uint16_t>(id), this);
        section->set_market_time(read_day_times(element));
        q_xml_sessions(element, section->periods);
        configured[section->get_id()] = std::move(section);
    }
    return q_result::done;
}

// Refines sections that already exist, so the map must be filled before the call; an id that is
// not in it creates no section.
dmresult_t q_market::load_other_section_time(const std::map<uint16_t, std::shared_ptr<q_section>>& sections)
{
    pt::ptree document;
    const pt::ptree* config = nullptr;
    const std::string path = qen::str::format("%s/OthSecTime_%02X.xml", get_sys_path().c_str(), m_id);
    if (const dmresult_t r = read_optional(path, "CONFIG", document, config); r != q_result::done)
        return r;
    for (const auto& [tag, element] : *config) {
        const uint32_t secid = tag == "SEC" ? q_xml_number(element, "secid") : 0;
        if (secid == 0 || secid > 0xFFFF)
            continue;
        const market_time_t times = read_day_times(child_or_empty(element, "TIME"));
        section_time_t sessions;
        q_xml_sessions(element, sessions);
        const auction_time_t auction = read_auction_times(element);

        // Only one set of differing times is kept: if several sections close at another time than
        // the market, the last in file order wins, even when its secid is not in sections.
        if (times.close_market != m_times.close_market) {
            scoped_lock guard(m_sections_lock.wlocker());
            m_other_times = times;
        }
        const auto it = sections.find(static_cast<uint16_t>(secid));
        if (it != sections.end()) {
            it->second->set_market_time(times);
            it->second->periods = sessions;
            it->second->set_auction_time(auction);
        }
    }
    return q_result::done;
}

// Needs the symbols to be loaded, since codes are looked up with get_symbol and unknown ones are
// skipped. The mark is only set here, so a code absent from the file keeps the mark it had.
dmresult_t q_market::load_ta_his_symbols()
{
    pt::ptree document;
    const pt::ptree* config = nullptr;
    const std::string path = qen::str::format("%s/TAHisSymbol_%02X.xml", get_sys_path().c_str(), m_id);
    if (const dmresult_t r = read_optional(path, "CONFIG_V1", document, config); r != q_result::done)
        return r;
    for (const auto& [tag, element] : *config) {
        std::shared_ptr<q_symbol> symbol;
        const std::string code = tag == "I" ? q_xml_attr(element, "C") : std::string();
        if (!code.empty() && get_symbol(code, symbol))
            symbol->set_ta_his(1);
    }
    return q_result::done;
}
