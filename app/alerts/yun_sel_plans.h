// The cloud screening's named condition plans: read-only system plans (system folder) first, then
// the user's own (user folder), both in YunSelSymbolPlan.xml; only the user's file is written.
#pragma once

#include "quote/series/q_tamemory.h"

#include <cstdint>
#include <string>
#include <vector>

struct YunSelPlanEntry {
    std::string name;  // code page 936
    uint8_t system = 0;
    std::vector<taselect_t> conditions;
};

class YunSelPlans {
public:
    static constexpr const char* kFileName = "YunSelSymbolPlan.xml";

    // Appends the plans of a file (system flag as given); a missing file adds nothing, a damaged
    // one what was read before the damage could not be told: nothing, with the message (936).
    std::string Read(const std::string& path, uint8_t system);
    // Writes the user plans through a temporary file; false when that fails (old file kept).
    bool WriteUser(const std::string& path) const;

    enum class saved { refused, overwritten, added };
    // A system plan's name is refused; a user plan of that name gets the conditions.
    saved Save(const std::string& name, const std::vector<taselect_t>& conditions);
    // Removes the user plan of that name; false when there is none.
    bool RemoveUser(const std::string& name);
    const YunSelPlanEntry* Find(const std::string& name) const;

    std::vector<YunSelPlanEntry>& Entries() { return m_plans; }
    const std::vector<YunSelPlanEntry>& Entries() const { return m_plans; }

private:
    std::vector<YunSelPlanEntry> m_plans;
};
