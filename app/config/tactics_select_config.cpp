/*
 * Parses nested XML into groups of rows and cells plus a ranking definition, and answers queries
 * by group name with copies. Load tries the user file and turns to the system file when that read
 * reports failure. Reading appends to the members and clears nothing, so the result depends on
 * what earlier reads stored.
 */
#include "app/config/tactics_select_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "TacticsSelect.xml";

int32_t int_of(const ptree& element, const char* name) { return cx::number_attribute<int32_t>(element, name, 0); }

// Calls `read` for every child of that name, in file order.
template <typename Read>
void each(const ptree& parent, const char* name, Read read) {
    for (const auto& [childName, child] : parent)
        if (childName == name) read(child);
}

TacticsCell read_cell(const ptree& element) {
    TacticsCell cell;
    cell.Txt = cx::text_attribute(element, "Txt");
    cell.Action = int_of(element, "Action");
    cell.Color = int_of(element, "Color");
    cell.Icon = int_of(element, "Icon");
    // Conditions are collected for a non-zero Action; with Action 0 the list stays empty, even if
    // the cell has PARAM children.
    if (cell.Action != 0)
        each(element, "PARAM", [&](const ptree& param) {
            cell.params.push_back({cx::text_attribute(param, "Block"), cx::text_attribute(param, "Study"),
                                   cx::text_attribute(param, "Types"), int_of(param, "AndOr")});
        });
    return cell;
}

}  // namespace

void CTacticsSelectConfig::Load() {
    if (!ReadFile(cx::user_file(kFileName))) ReadFile(cx::sys_file(kFileName));
}

bool CTacticsSelectConfig::ReadFile(const std::string& path) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, "CONFIG_V1");
    const ptree* select = config ? cx::child(*config, "SELECT") : nullptr;
    if (!select) return false;
    each(*select, "GROUP", [&](const ptree& element) {
        TacticsGroup group;
        group.Name = cx::text_attribute(element, "Name");
        each(element, "ROW", [&](const ptree& rowElement) {
            TacticsRow row{int_of(rowElement, "Height"), int_of(rowElement, "Font"), int_of(rowElement, "BkColor"), {}};
            each(rowElement, "CELL", [&](const ptree& cell) { row.cells.push_back(read_cell(cell)); });
            group.rows.push_back(std::move(row));
        });
        // A group without a ROW is dropped, so its name is not offered by GetGroupNames. A row
        // without cells still counts.
        if (!group.rows.empty()) m_groups.push_back(std::move(group));
    });
    // The groups are already stored here. If a user file holds 2 groups but no RANKING and the
    // shipped file holds 3, Load ends with 5.
    const ptree* ranking = cx::child(*config, "RANKING");
    if (!ranking) return false;
    // TopNum is overwritten by each successful read, while the teams below are added to those
    // already present.
    m_ranking.TopNum = cx::number_attribute<uint16_t>(*ranking, "TopNum", 0);
    each(*ranking, "TEAM", [&](const ptree& team) {
        m_ranking.teams.push_back({cx::text_attribute(team, "Study"), cx::number_attribute<uint16_t>(team, "HisType", 0)});
    });
    return true;
}

void CTacticsSelectConfig::GetGroupNames(std::vector<std::string>& names) const {
    names.clear();
    for (const TacticsGroup& group : m_groups) names.push_back(group.Name);
}

bool CTacticsSelectConfig::FindGroup(const std::string& name, TacticsGroup& group) const {
    // The first match wins, so a user group kept from a failed read hides a shipped group of the
    // same name. Without a match the output is left untouched.
    for (const TacticsGroup& candidate : m_groups)
        if (candidate.Name == name) {
            group = candidate;
            return true;
        }
    return false;
}
