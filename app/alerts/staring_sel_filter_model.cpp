/*
 * Holds the screening groups in two maps, one from name to conditions and one from name to switch,
 * and converts them to and from the XML file. The maps need not hold the same names: a new group
 * has only a switch until its first condition, and a removed one leaves its switch behind. Listing
 * and writing both go by the conditions map and skip groups that are empty there. ReadStudy and
 * WriteStudy form a pair and must agree on attribute names and formats.
 */
#include "app/alerts/staring_sel_filter_model.h"

#include "app/alerts/damaged_file.h"

#include "app/config/config_xml.h"
#include "app/shell/program_log.h"
#include "base/common/text_codec.h"
#include "base/strutil.h"

#include <filesystem>
#include <system_error>

namespace {

namespace pt = config_xml::pt;

// Always two digits per part, so 09:05:00 becomes "090500". ReadTime takes the digits back as one
// number.
std::string FormatTime(const qen::xtime& time)
{
    return qen::str::format("%02d%02d%02d", time.get_hour(), time.get_minute(), time.get_second());
}

// A missing attribute is 0; one that is present but no number of T rejects its condition.
template <typename T>
bool ReadNumber(const pt::ptree& element, const char* name, T& out)
{
    const auto text = config_xml::attribute(element, name);
    if (!text) {
        out = 0;
        return true;
    }
    const auto value = config_xml::parse_number<T>(*text);
    if (!value) return false;
    out = *value;
    return true;
}

bool ReadTime(const pt::ptree& element, const char* name, qen::xtime& out)
{
    uint32_t packed = 0;
    if (!ReadNumber(element, name, packed)) return false;
    out.set_time(packed);
    // A value can be a valid number and still no time of day, so each part is checked after
    // unpacking. A failure here rejects the condition.
    return out.get_hour() < 24 && out.get_minute() < 60 && out.get_second() < 60;
}

std::optional<StaringFilterCondition> ReadStudy(const pt::ptree& element)
{
    StaringFilterCondition condition;
    condition.S = config_xml::text_attribute(element, "S");
    condition.N = config_xml::text_attribute(element, "N");
    // The chain stops at the first bad attribute and the whole condition is then dropped, so a
    // half-read one never gets into a group. S and N are plain text and are not checked.
    const bool valid = ReadNumber(element, "SigID", condition.SigID) && ReadNumber(element, "Signal", condition.Signal) &&
                       ReadNumber(element, "Enable", condition.Enable) &&
                       ReadNumber(element, "HisType", condition.HisType) &&
                       ReadNumber(element, "CheckTime", condition.CheckTime) &&
                       ReadTime(element, "BeginTime", condition.BeginTime) &&
                       ReadTime(element, "EndTime", condition.EndTime);
    if (!valid) return std::nullopt;
    return condition;
}

void WriteStudy(pt::ptree& group, const StaringFilterCondition& condition)
{
    // An attribute renamed here but not in ReadStudy would raise no error: ReadNumber takes a
    // missing one as 0.
    pt::ptree& element = config_xml::add_element(group, "Study");
    config_xml::set_attribute(element, "S", config_xml::to_utf8(condition.S));
    config_xml::set_attribute(element, "N", config_xml::to_utf8(condition.N));
    config_xml::set_attribute(element, "SigID", config_xml::format_int(condition.SigID));
    config_xml::set_attribute(element, "Signal", config_xml::format_int(condition.Signal));
    config_xml::set_attribute(element, "Enable", config_xml::format_int(condition.Enable));
    config_xml::set_attribute(element, "HisType", config_xml::format_int(condition.HisType));
    config_xml::set_attribute(element, "CheckTime", config_xml::format_int(condition.CheckTime));
    config_xml::set_attribute(element, "BeginTime", FormatTime(condition.BeginTime));
    config_xml::set_attribute(element, "EndTime", FormatTime(condition.EndTime));
}

bool SameWindow(const StaringFilterCondition& a, const StaringFilterCondition& b)
{
    // Compares just the two times; whether the window is switched on is left to the caller.
    return a.BeginTime.get_time() == b.BeginTime.get_time() && a.EndTime.get_time() == b.EndTime.get_time();
}

}  // namespace

std::string StaringFilterCondition::Key() const
{
    // SigID 12, Signal 3 and HisType 5 give "12-3-5". Window and Enable are not part of it, so
    // conditions that differ only there share a key.
    return qen::str::format("%d-%d-%d", SigID, Signal, HisType);
}

const std::vector<StaringPeriod>& StaringPeriods()
{
    static const std::vector<StaringPeriod> periods = {
        {2, L"5分钟"}, {3, L"15分钟"}, {4, L"30分钟"}, {5, L"60分钟"}, {101, L"日"}, {102, L"周"},
    };
    return periods;
}

const wchar_t* StaringPeriodName(uint16_t hisType)
{
    for (const StaringPeriod& period : StaringPeriods())
        if (period.hisType == hisType) return period.name;
    // Null marks a period that is not offered; the dialog gives such a condition no row.
    return nullptr;
}

const StaringFilterGroups::Conditions* StaringFilterGroups::Find(const std::string& name) const
{
    const auto it = m_groups.find(name);
    // The pointer leads into the map and is valid only while the group exists, so callers copy
    // from it. An emptied group still gives a non-null result.
    return it == m_groups.end() ? nullptr : &it->second;
}

int StaringFilterGroups::Switch(const std::string& name) const
{
    const auto it = m_switches.find(name);
    return it == m_switches.end() ? 0 : it->second;
}

void StaringFilterGroups::NewGroup(const std::string& name)
{
    // A new name starts switched on; try_emplace leaves a switch that is already stored as it was.
    m_switches.try_emplace(name, 1);
}

void StaringFilterGroups::RemoveGroup(const std::string& name)
{
    m_groups.erase(name);
}

bool StaringFilterGroups::RenameGroup(const std::string& from, const std::string& to)
{
    if (from == to) return true;
    if (m_groups.count(to) != 0) return false;
    const auto it = m_groups.find(from);
    // Nothing to move counts as success, so false is kept for the one case where the new name is
    // taken.
    if (it == m_groups.end()) return true;
    m_groups[to] = std::move(it->second);
    m_groups.erase(from);
    // The group comes out of a rename switched off, whatever its switch was before.
    m_switches[to] = 0;
    return true;
}

void StaringFilterGroups::AddCondition(const std::string& group, const StaringFilterCondition& condition)
{
    // Creates the group's entry when this is its first condition.
    Conditions& conditions = m_groups[group];
    // A condition without a window is refused once the same signal is held with any window. One
    // with a window is refused only for an equal window: with 09:30-10:00 held, 13:00-14:00 is
    // added and a second 09:30-10:00 is not.
    for (const StaringFilterCondition& held : conditions)
        if (held.SameSignal(condition) && (condition.CheckTime == 0 || SameWindow(held, condition))) return;
    conditions.push_back(condition);
}

void StaringFilterGroups::SetConditions(const std::string& group, Conditions conditions)
{
    // An empty list keeps the group's entry, but ListedNames and WriteFile then pass over it.
    m_groups[group] = std::move(conditions);
}

void StaringFilterGroups::SetConditionEnabled(const std::string& group, const StaringFilterCondition& condition,
                                              int enabled)
{
    const auto it = m_groups.find(group);
    if (it == m_groups.end()) return;
    for (StaringFilterCondition& held : it->second)
        if (held.SameSignal(condition) && SameWindow(held, condition)) held.Enable = enabled;
}

std::vector<std::string> StaringFilterGroups::ListedNames() const
{
    std::vector<std::string> names;
    // A group is listed only while it has conditions, so callers may rely on Find for each name
    // returned here.
    for (const auto& [name, conditions] : m_groups)
        if (!conditions.empty()) names.push_back(name);
    return names;
}

std::optional<std::string> StaringFilterGroups::ReadFile(const std::string& path)
{
    pt::ptree doc;
    const config_xml::read_result read = config_xml::read_file(path, doc);
    // No file yet is a normal start with no groups, so nothing is reported. A returned text always
    // stands for a damaged file.
    if (read == config_xml::read_result::missing) return std::nullopt;
    const pt::ptree* root = read == config_xml::read_result::ok ? config_xml::child(doc, "CONFIG_V1") : nullptr;
    if (!root) {
        // Closing writes the file from what was read: keep the damaged one for the user first.
        return KeepDamagedFile(path, L"盯盘筛选文件", L"筛选组");
    }
    for (const auto& [key, element] : *root) {
        if (key != "Group") continue;
        const std::string name = config_xml::text_attribute(element, "N");
        if (m_groups.count(name) != 0) continue;  // the first group of a name wins
        Conditions conditions;
        for (const auto& [study, child] : element)
            if (study == "Study")
                if (auto condition = ReadStudy(child)) conditions.push_back(std::move(*condition));
        // A group without this attribute is read as switched off.
        m_switches[name] = config_xml::number_attribute<int32_t>(element, "E", 0);
        m_groups[name] = std::move(conditions);
    }
    return std::nullopt;
}

bool StaringFilterGroups::WriteFile(const std::string& path) const
{
    pt::ptree doc;
    pt::ptree& root = config_xml::add_element(doc, "CONFIG_V1");
    // Walks the conditions map, so a switch left over from a removed or renamed group does not
    // reach the file.
    for (const auto& [name, conditions] : m_groups) {
        if (conditions.empty()) continue;
        pt::ptree& group = config_xml::add_element(root, "Group");
        config_xml::set_attribute(group, "N", config_xml::to_utf8(name));
        config_xml::set_attribute(group, "E", config_xml::format_int(Switch(name)));
        for (const StaringFilterCondition& condition : conditions) WriteStudy(group, condition);
    }
    if (config_xml::write_file(path, doc)) return true;
    velmor::WriteProgramLog("Signal screening: could not write " + path + "; the previous file is kept");
    return false;
}
