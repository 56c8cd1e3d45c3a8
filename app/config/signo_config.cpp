/*
 * Merges the shipped signal catalogue with the user's monitor settings and writes the result back
 * as the user's file. Both files go through ReadFile, which sorts their content into the
 * containers passed to it, except for the period list, which goes straight into the shared member.
 * Load then decides what survives: entries and periods come from the system file, the watched
 * state from the user's file if it was read whole. From there on the watched sets, not the
 * entries' own flags, say what is watched, and Save writes from those sets.
 */
#include "app/config/signo_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kSystemFile = "SigNo.xml";
constexpr const char* kUserFile = "SigNoV2.xml";
constexpr const char* kRoot = "SIGNO_V1";

}  // namespace

// SigNoKey(12, 34) gives 1200034. Keys are distinct only while the signal stays below 100000: (1,
// 100000) and (2, 0) both give 200000.
int32_t SigNoKey(int32_t sigId, int32_t signal) {
    // Wraps like the 32-bit arithmetic of the servers' keys instead of overflowing.
    return static_cast<int32_t>(static_cast<uint32_t>(sigId) * 100000u + static_cast<uint32_t>(signal));
}

CSigNoConfig::~CSigNoConfig() = default;

// The lists are read in a fixed order: items, periods, sections, symbols. The first one missing
// ends the read with false, so the lists after it are not looked at even when present.
bool CSigNoConfig::ReadFile(const std::string& path, const Targets& into) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* root = cx::child(doc, kRoot);
    const ptree* items = root ? cx::child(*root, "ITEMS") : nullptr;
    if (!items) return false;
    for (const auto& [name, element] : *items) {
        if (name != "ITEM") continue;
        SigNoItem item;
        item.SigId = cx::number_attribute<int32_t>(element, "SIGID", 0);
        item.Signal = cx::number_attribute<int32_t>(element, "SIGNAL", 0);
        item.Text = cx::text_attribute(element, "S");
        item.Name = cx::text_attribute(element, "N");
        // An item without the attribute counts as watched; a value other than 1 means not watched.
        item.Watched = cx::number_attribute<int32_t>(element, "C", 1);
        // Tested before the key is inserted, so a dropped item leaves no watched key behind.
        if (item.Text.empty() || item.Name.empty()) continue;
        if (item.Watched == 1) into.keys.insert(SigNoKey(item.SigId, item.Signal));
        into.entries.push_back(std::move(item));
    }
    const ptree* periods = cx::child(*root, "HIS_TYPE");
    if (!periods) return false;
    for (const auto& [name, element] : *periods) {
        if (name != "HIS_T") continue;
        const auto period = cx::number_attribute<uint16_t>(element, "H", 0);
        // Every period is listed, watched or not, so that the unwatched ones can still be offered
        // and saved.
        m_periods.push_back(period);
        if (cx::number_attribute<int32_t>(element, "C", 1) == 1) into.periods.insert(period);
    }
    const ptree* sections = cx::child(*root, "SECTIONS");
    if (!sections) return false;
    // emplace keeps the first position when a section name occurs twice.
    for (const auto& [name, element] : *sections)
        if (name == "SEC") into.sections.emplace(cx::text_attribute(element, "N"), cx::number_attribute<int32_t>(element, "P", 0));
    const ptree* symbols = cx::child(*root, "SYMBOLS");
    if (!symbols) return false;
    for (const auto& [name, element] : *symbols)
        if (name == "SYM") into.symbols.insert(symbol_info{cx::number_attribute<uint8_t>(element, "S", 0), cx::text_attribute(element, "N")});
    return true;
}

bool CSigNoConfig::LoadUser() {
    m_userEntries.clear();
    m_periods.clear();
    return ReadFile(cx::user_file(kUserFile), {m_watchedKeys, m_watchedPeriods, m_symbols, m_sections, m_userEntries});
}

// The system file's range of symbols and sections is never the user's starting point.
bool CSigNoConfig::LoadSystem() {
    m_systemEntries.clear();
    m_periods.clear();
    // These two locals only satisfy ReadFile and are dropped on return, which leaves the user's
    // own symbols and sections untouched.
    std::set<symbol_info> symbols;
    std::map<std::string, int32_t> sections;
    return ReadFile(cx::sys_file(kSystemFile), {m_systemWatchedKeys, m_systemWatchedPeriods, symbols, sections, m_systemEntries});
}

bool CSigNoConfig::Load() {
    // The user file has to be read first: both loaders clear and refill m_periods, and the list of
    // the last one stays.
    const bool userRead = LoadUser();
    LoadSystem();
    // A user file that lacks one of its lists also counts as not read and lands here. The watched
    // sets are then replaced, while symbols and sections already taken from that file stay.
    if (!userRead) {
        // First run: the shipped settings become the user's.
        m_watchedKeys = m_systemWatchedKeys;
        m_watchedPeriods = m_systemWatchedPeriods;
    } else {
        // Only signals the catalogue still lists stay watched.
        m_watchedKeys.clear();
        // If the user watches (1, 5) and (1, 9) and the catalogue lists (1, 5) and (1, 6), only
        // key 100005 remains. Signal 6 is new to the user and stays unwatched whatever its shipped
        // flag says. The two numbers are compared rather than the keys, since different pairs can
        // share a key.
        for (const SigNoItem& system : m_systemEntries)
            for (const SigNoItem& user : m_userEntries)
                if (user.SigId == system.SigId && user.Signal == system.Signal && user.Watched == 1)
                    m_watchedKeys.insert(SigNoKey(system.SigId, system.Signal));
    }
    // The copied entries carry the shipped Watched flags, which need not match the user's choice;
    // ask IsSignalWatched instead.
    m_userEntries = m_systemEntries;
    return true;
}

bool CSigNoConfig::Save() {
    // Without catalogue entries, as after a Load whose system file gave none, saving would replace
    // the user's list with an empty one.
    if (m_userEntries.empty()) return false;
    ptree doc;
    ptree& root = cx::add_element(doc, kRoot);
    ptree& items = cx::add_element(root, "ITEMS");
    for (const SigNoItem& entry : m_userEntries) {
        ptree& item = cx::add_element(items, "ITEM");
        cx::set_attribute(item, "SIGID", cx::format_int(entry.SigId));
        cx::set_attribute(item, "SIGNAL", cx::format_int(entry.Signal));
        cx::set_attribute(item, "S", cx::to_utf8(entry.Text));
        cx::set_attribute(item, "N", cx::to_utf8(entry.Name));
        // The flag comes from the watched set, because entry.Watched still holds the shipped
        // value.
        cx::set_attribute(item, "C", IsSignalWatched(SigNoKey(entry.SigId, entry.Signal)) ? "1" : "0");
    }
    ptree& periods = cx::add_element(root, "HIS_TYPE");
    // Goes by the period list, so a watched code that is not in the list is not written.
    for (const uint16_t period : m_periods) {
        ptree& element = cx::add_element(periods, "HIS_T");
        cx::set_attribute(element, "H", cx::format_int(period));
        cx::set_attribute(element, "C", IsPeriodWatched(period) ? "1" : "0");
    }
    ptree& sections = cx::add_element(root, "SECTIONS");
    for (const auto& [name, position] : m_sections) {
        ptree& element = cx::add_element(sections, "SEC");
        cx::set_attribute(element, "N", cx::to_utf8(name));
        cx::set_attribute(element, "P", cx::format_int(position));
    }
    ptree& symbols = cx::add_element(root, "SYMBOLS");
    for (const symbol_info& symbol : m_symbols) {
        ptree& element = cx::add_element(symbols, "SYM");
        cx::set_attribute(element, "S", cx::format_int(symbol.market));
        cx::set_attribute(element, "N", cx::to_utf8(symbol.code));
    }
    return cx::write_file(cx::user_file(kUserFile), doc);
}

// With the list 5, 15, 60 and the watched set {60, 5}, this appends 5 and then 60.
void CSigNoConfig::GetWatchedPeriods(std::vector<uint16_t>& periods) const {
    for (const uint16_t period : m_periods)
        if (IsPeriodWatched(period)) periods.push_back(period);
}

// Replaces the whole set, in memory only; Save makes it last. The other setters below work the
// same way.
bool CSigNoConfig::SetWatchedSignals(std::set<int32_t> keys) {
    m_watchedKeys = std::move(keys);
    return true;
}

bool CSigNoConfig::SetWatchedPeriods(std::set<uint16_t> periods) {
    m_watchedPeriods = std::move(periods);
    return true;
}

bool CSigNoConfig::SetSymbols(std::set<symbol_info> symbols) {
    m_symbols = std::move(symbols);
    return true;
}

bool CSigNoConfig::SetSections(std::map<std::string, int32_t> sections) {
    m_sections = std::move(sections);
    return true;
}
