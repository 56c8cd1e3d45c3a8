/*
 * Reads, merges and writes the column layouts of three families of quote lists. Each family has a
 * system set and a user set, and GetList chooses between them list by list at each call, so
 * nothing is copied from one to the other. Load reads system files first because they fill the
 * register from which user-formula columns in user files are completed. Setters touch only the
 * user set in memory; Save and RestoreDefaults carry it to disk.
 */
#include "app/config/quote_list_config.h"

#include "app/config/item_attributes.h"
#include "data/item_registry.h"

#include <filesystem>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

// The order must match QuoteColumnListKind, since the list number is used as the index here.
constexpr const char* kSections[ColumnListCount] = {"COLUMNS", "COLUMNS_I", "COLUMNS_CHF", "COLUMNS_COMBO", "COLUMNS_TR"};

bool is_user_formula(uint16_t key) { return key >= item_range::first_user_ta && key <= item_range::last_user_ta; }

}  // namespace

void QuoteColumnSet::Clear() {
    for (auto& list : Lists) list.clear();
}

bool QuoteColumnSet::Empty() const {
    for (const auto& list : Lists)
        if (!list.empty()) return false;
    return true;
}

// Maps a type to its place in m_sets: 1 to 1, 3 to 2 and anything else to 0, so no type can index
// outside the array.
CQuoteListConfig::FileSets& CQuoteListConfig::Sets(int type) {
    return m_sets[type == ColumnSetTAYun ? 1 : type == ColumnSetPhaseStat ? 2 : 0];
}

const CQuoteListConfig::FileSets& CQuoteListConfig::Sets(int type) const {
    // The cast only lets both overloads share one mapping; nothing is modified, and the result is
    // const again.
    return const_cast<CQuoteListConfig*>(this)->Sets(type);
}

bool CQuoteListConfig::Load() {
    for (FileSets& sets : m_sets) {
        sets.system.Clear();
        sets.user.Clear();
    }
    // The phase-statistics files come last: a failing quote-list or cloud-value system file
    // leaves them unread.
    FileSets& quote = Sets(ColumnSetQuoteList);
    FileSets& cloud = Sets(ColumnSetTAYun);
    FileSets& phase = Sets(ColumnSetPhaseStat);
    if (!ReadFile(cx::sys_file(quote.file), quote.root, quote.system, true)) return false;
    if (!ReadFile(cx::sys_file(cloud.file), cloud.root, cloud.system, true)) return false;
    // The result is ignored because a user file need not exist; its lists then stay empty and the
    // system ones apply.
    ReadFile(cx::user_file(quote.file), quote.root, quote.user, false);
    ReadFile(cx::user_file(cloud.file), cloud.root, cloud.user, false);
    if (!ReadFile(cx::sys_file(phase.file), phase.root, phase.system, true)) return false;
    ReadFile(cx::user_file(phase.file), phase.root, phase.user, false);
    return true;
}

// Returns a reference into the sets, so a caller that keeps columns across SetList, Load or
// RestoreDefaults needs its own copy.
const QuoteColumnList& CQuoteListConfig::GetList(int type, QuoteColumnListKind list) const {
    const FileSets& sets = Sets(type);
    const QuoteColumnList& user = sets.user.Lists[list];
    return user.empty() ? sets.system.Lists[list] : user;
}

bool CQuoteListConfig::SetList(int type, QuoteColumnListKind list, const QuoteColumnList& columns) {
    // An empty list brings the system list back, because GetList treats an empty user list as not
    // set.
    Sets(type).user.Lists[list] = columns;
    return true;
}

bool CQuoteListConfig::Save(int type) {
    // Sets would turn an unknown type such as 2 into the quote lists, so without this test such a
    // call would write QuoteList.xml.
    if (type != ColumnSetQuoteList && type != ColumnSetTAYun && type != ColumnSetPhaseStat) return true;
    const FileSets& sets = Sets(type);
    return WriteFile(cx::user_file(sets.file), sets.root, sets.user);
}

bool CQuoteListConfig::RestoreDefaults(int type) {
    FileSets& sets = Sets(type);
    sets.user.Clear();
    // The set is empty by now, so WriteFile deletes the file instead of writing one.
    return WriteFile(cx::user_file(sets.file), sets.root, sets.user);
}

bool CQuoteListConfig::ReadFile(const std::string& path, const char* root, QuoteColumnSet& set, bool registering) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* top = cx::child(doc, root);
    if (!top) return false;
    for (int list = 0; list < ColumnListCount; ++list) {
        const ptree* section = cx::child(*top, kSections[list]);
        // A section that is absent leaves its list empty and is no failure.
        if (!section) continue;
        for (const auto& [name, element] : *section) {
            if (name != "COL") continue;
            const cx::item_reference item = cx::read_item_reference(element);
            QuoteColumn column;
            column.ItemNo = item.number;
            column.Caption = cx::text_attribute(element, "N");
            // The fallbacks, 80 here and 1 for the alignment, equal the defaults of QuoteColumn.
            column.Width = cx::number_attribute<int32_t>(element, "W", 80);
            column.Align = cx::number_attribute<int32_t>(element, "A", 1);
            if (is_user_formula(item.key)) {
                if (registering)
                    RegisterUserColumn(item.key, column);
                else
                    ResolveUserColumn(column);
            }
            set.Lists[list].push_back(std::move(column));
        }
    }
    return true;
}

// try_emplace leaves an existing entry alone, so a later definition with the same key, in another
// file or a second Load, changes nothing.
void CQuoteListConfig::RegisterUserColumn(uint16_t key, const QuoteColumn& column) { m_userColumns.try_emplace(key, column); }

// Width and alignment stay the user's.
void CQuoteListConfig::ResolveUserColumn(QuoteColumn& column) const {
    const auto found = m_userColumns.find(column.ItemNo);
    // A formula that is not in the register keeps its column just as the user file gave it.
    if (found == m_userColumns.end()) return;
    column.ItemNo = found->second.ItemNo;
    if (column.Caption.empty()) column.Caption = found->second.Caption;
}

bool CQuoteListConfig::WriteFile(const std::string& path, const char* root, const QuoteColumnSet& set) const {
    if (set.Empty()) {
        std::error_code ignored;
        // The error code overload does not throw, and a file that was never there counts as
        // success.
        std::filesystem::remove(path, ignored);
        return true;
    }
    ptree doc;
    ptree& top = cx::add_element(doc, root);
    for (int list = 0; list < ColumnListCount; ++list) {
        // All five sections are written, even empty ones, which read back as empty lists and so
        // still give way to the system's.
        ptree& section = cx::add_element(top, kSections[list]);
        for (const QuoteColumn& column : set.Lists[list]) {
            // A column whose dynamic item this process cannot name is left out alone; the
            // columns after it are kept.
            ptree element;
            if (!cx::write_item_reference(element, column.ItemNo)) continue;
            // Without "N" the caption reads back empty, and the list goes on showing the item's
            // own name.
            if (!column.Caption.empty()) cx::set_attribute(element, "N", cx::to_utf8(column.Caption));
            cx::set_attribute(element, "W", cx::format_int(column.Width));
            cx::set_attribute(element, "A", cx::format_int(column.Align));
            // ReadFile does not look at "D".
            cx::set_attribute(element, "D", "1");
            section.push_back({"COL", std::move(element)});
        }
    }
    return cx::write_file(path, doc);
}
