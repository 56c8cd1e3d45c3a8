/*
 * Keeps system and user plans in one vector and converts them from and to XML. Lookups by name
 * take the first match, so the system file has to be read before the user file for system plans to
 * win. Save and RemoveUser change memory alone; WriteUser has to follow for the change to reach
 * the disk.
 */
#include "app/alerts/yun_sel_plans.h"

#include "app/alerts/damaged_file.h"
#include "app/config/config_xml.h"
#include "app/shell/program_log.h"

namespace {

namespace pt = config_xml::pt;

taselect_t ReadCondition(const pt::ptree& element)
{
    taselect_t c;
    c.item = config_xml::number_attribute<uint16_t>(element, "ItemNo", 0);
    c.type = config_xml::number_attribute<uint16_t>(element, "HisType", 0);
    c.code = config_xml::number_attribute<uint8_t>(element, "Op", 0);
    c.value = config_xml::number_attribute<int32_t>(element, "Value", 0);
    return c;
}

}  // namespace

std::string YunSelPlans::Read(const std::string& path, uint8_t system)
{
    pt::ptree doc;
    const config_xml::read_result read = config_xml::read_file(path, doc);
    if (read == config_xml::read_result::missing) return {};
    // A user file that does not parse would be overwritten by the next save: keep it.
    if (read == config_xml::read_result::malformed)
        return system ? std::string() : KeepDamagedFile(path, L"云选股方案文件", L"用户方案");
    // The PLAN elements are walked at the top level of the document, with no enclosing root, just
    // as WriteUser adds them. Plans are appended without a check for equal names, so reading a
    // file twice lists its plans twice.
    for (const auto& [name, element] : doc) {
        if (name != "PLAN") continue;
        YunSelPlanEntry plan;
        plan.name = config_xml::text_attribute(element, "Name");
        plan.system = system;
        for (const auto& [child_name, child] : element)
            if (child_name == "Study") plan.conditions.push_back(ReadCondition(child));
        m_plans.push_back(std::move(plan));
    }
    return {};
}

bool YunSelPlans::WriteUser(const std::string& path) const
{
    pt::ptree doc;
    for (const YunSelPlanEntry& plan : m_plans) {
        // System plans share the vector but belong to another file; without this test they would
        // be copied into the user's.
        if (plan.system) continue;
        pt::ptree& element = config_xml::add_element(doc, "PLAN");
        config_xml::set_attribute(element, "Name", config_xml::to_utf8(plan.name));
        for (const taselect_t& c : plan.conditions) {
            pt::ptree& study = config_xml::add_element(element, "Study");
            config_xml::set_attribute(study, "ItemNo", config_xml::format_int(c.item));
            config_xml::set_attribute(study, "HisType", config_xml::format_int(c.type));
            config_xml::set_attribute(study, "Op", config_xml::format_int(c.code));
            config_xml::set_attribute(study, "Value", config_xml::format_int(c.value));
        }
    }
    if (config_xml::write_file(path, doc)) return true;
    velmor::WriteProgramLog("Cloud screening: could not write " + path + "; the previous file is kept");
    return false;
}

YunSelPlans::saved YunSelPlans::Save(const std::string& name, const std::vector<taselect_t>& conditions)
{
    for (YunSelPlanEntry& plan : m_plans) {
        // The first plan of the name decides: a system plan refuses the save before a later user
        // plan of the same name is looked at.
        if (plan.name != name) continue;
        if (plan.system) return saved::refused;
        plan.conditions = conditions;
        return saved::overwritten;
    }
    m_plans.push_back({name, 0, conditions});
    return saved::added;
}

bool YunSelPlans::RemoveUser(const std::string& name)
{
    for (auto it = m_plans.begin(); it != m_plans.end(); ++it)
        if (!it->system && it->name == name) {
            // The erase invalidates the iterator, so the search has to end here.
            m_plans.erase(it);
            return true;
        }
    return false;
}

// The pointer leads into the vector, so it must be used before the next Read, Save or RemoveUser.
const YunSelPlanEntry* YunSelPlans::Find(const std::string& name) const
{
    for (const YunSelPlanEntry& plan : m_plans)
        if (plan.name == name) return &plan;
    return nullptr;
}
