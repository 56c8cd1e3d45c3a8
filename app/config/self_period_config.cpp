/*
 * Holds the user's own periods in one vector, filled from an XML file by Load and written back
 * whole by Save. Every lookup and change goes through a linear search by exact name, so the first
 * entry of a name is the one found, replaced or removed. Changes stay in memory until Save is
 * called. Save does not look at the unreadable flag, so a caller has to ask IsUnreadable before it
 * adds periods and saves.
 */
#include "app/config/self_period_config.h"

#include "app/config/config_xml.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "SelfPeriod.xml";

}  // namespace

bool CSelfPeriodConfig::Load() {
    m_cycles.clear();
    ptree doc;
    const std::string path = cx::user_file(kFileName);
    // Kept in place and never saved over when it does not read: the period dialog tells the user
    // and adds nothing.
    const cx::read_result result = cx::read_file(path, doc);
    // The overload taking an error code does not throw; a failed check simply counts as no file. A
    // file reported missing that does exist was there but could not be opened, and is flagged like
    // a malformed one.
    std::error_code ignored;
    m_unreadable = result == cx::read_result::malformed || (result == cx::read_result::missing && std::filesystem::exists(path, ignored));
    if (result != cx::read_result::ok) return false;
    for (const auto& [name, cycle] : doc) {
        if (name != "Cycle") continue;
        SelfPeriod period;
        period.Name = cx::text_attribute(cycle, "Name");
        period.CmdID = cx::text_attribute(cycle, "CmdID");
        period.HotKey = cx::text_attribute(cycle, "HotKey");
        period.Base = cx::number_attribute<int32_t>(cycle, "Base", 0);
        period.Times = cx::number_attribute<int32_t>(cycle, "Times", 0);
        // The name is the only lookup key, so a period without one could never be found, updated
        // or removed.
        if (!period.Name.empty()) m_cycles.push_back(std::move(period));
    }
    return true;
}

bool CSelfPeriodConfig::Save() const {
    ptree doc;  // no enclosing element: one "Cycle" per period at the top
    for (const SelfPeriod& period : m_cycles) {
        ptree& cycle = cx::add_element(doc, "Cycle");
        cx::set_attribute(cycle, "Name", cx::to_utf8(period.Name));
        cx::set_attribute(cycle, "Times", cx::format_int(period.Times));
        cx::set_attribute(cycle, "Base", cx::format_int(period.Base));
        cx::set_attribute(cycle, "CmdID", period.CmdID);
        cx::set_attribute(cycle, "HotKey", period.HotKey);
    }
    return cx::write_file(cx::user_file(kFileName), doc);
}

SelfPeriod* CSelfPeriodConfig::Find(const std::string& name) {
    const auto it = std::find_if(m_cycles.begin(), m_cycles.end(), [&](const SelfPeriod& p) { return p.Name == name; });
    // The pointer goes into the vector: a later push_back, erase or Load can invalidate it.
    return it == m_cycles.end() ? nullptr : &*it;
}

bool CSelfPeriodConfig::FindByName(const std::string& name, SelfPeriod& period) const {
    // Find changes nothing itself; the cast only lets this const method share it, and the result
    // is copied out.
    const SelfPeriod* found = const_cast<CSelfPeriodConfig*>(this)->Find(name);
    if (found) period = *found;
    return found != nullptr;
}

bool CSelfPeriodConfig::Update(const SelfPeriod& period) {
    SelfPeriod* found = Find(period.Name);
    if (found) *found = period;
    return found != nullptr;
}

void CSelfPeriodConfig::AddOrUpdate(const SelfPeriod& period) {
    if (SelfPeriod* found = Find(period.Name)) {
        found->Base = period.Base;
        found->Times = period.Times;
    } else {
        m_cycles.push_back(period);
    }
}

void CSelfPeriodConfig::RemoveByName(const std::string& name) {
    const auto it = std::find_if(m_cycles.begin(), m_cycles.end(), [&](const SelfPeriod& p) { return p.Name == name; });
    // Removes one entry only. Of two periods with the same name, the second is the one found
    // afterwards.
    if (it != m_cycles.end()) m_cycles.erase(it);
}
