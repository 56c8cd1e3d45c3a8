// The signal screening groups: named groups of signal conditions ("筛选组"), each with its
// switch (1: the group takes part in a screening), and their file StaringSelFilterCfg.xml of
// the user folder. The screening dialog edits them through this model; UI thread only.
#pragma once

#include "base/xdate.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// One signal condition: a signal of the signal catalogue, a period and an optional window.
struct StaringFilterCondition {
    uint16_t SigID = 0;
    int32_t Signal = 0;
    std::string S;  // the signal group's text when the condition was made (code page 936)
    std::string N;  // the signal's text
    uint16_t HisType = 0;
    int32_t Enable = 1;
    int32_t CheckTime = 0;
    qen::xtime BeginTime;
    qen::xtime EndTime;

    // Group id, signal id and period: what a screening matches signals by.
    bool SameSignal(const StaringFilterCondition& other) const
    {
        return SigID == other.SigID && Signal == other.Signal && HisType == other.HisType;
    }
    // "%d-%d-%d" of group id, signal id and period.
    std::string Key() const;
};

// The periods a condition may have, in the order the condition dialog offers them.
struct StaringPeriod {
    uint16_t hisType;
    const wchar_t* name;
};
const std::vector<StaringPeriod>& StaringPeriods();
// The period's name; null for a type that is not offered (such a condition is not listed).
const wchar_t* StaringPeriodName(uint16_t hisType);

class StaringFilterGroups {
public:
    using Conditions = std::vector<StaringFilterCondition>;
    static constexpr const char* kFileName = "StaringSelFilterCfg.xml";

    // Groups ordered by their 8-bit names compared byte by byte.
    const std::map<std::string, Conditions>& Groups() const { return m_groups; }
    const Conditions* Find(const std::string& name) const;
    // The switch; 0 for a name without one.
    int Switch(const std::string& name) const;
    void SetSwitch(const std::string& name, int on) { m_switches[name] = on; }
    // A new group gets switch 1 (an existing switch keeps its value) and no conditions yet;
    // it lives in the group map only once it holds a condition.
    void NewGroup(const std::string& name);
    void RemoveGroup(const std::string& name);
    // Moves the conditions to the new name, whose switch starts at 0. Refused (false) when a
    // group of the new name exists, so that its conditions are not overwritten.
    bool RenameGroup(const std::string& from, const std::string& to);
    // Appends the condition unless the group holds the same signal and the new condition has
    // no window or the same window. Creates the group when it has none.
    void AddCondition(const std::string& group, const StaringFilterCondition& condition);
    void SetConditions(const std::string& group, Conditions conditions);
    // Writes the enabled flag into the group's condition of the same signal and window.
    void SetConditionEnabled(const std::string& group, const StaringFilterCondition& condition, int enabled);
    // The names the group list shows: the groups holding conditions, in map order.
    std::vector<std::string> ListedNames() const;

    // Reads the file, adding groups whose names are not there yet (the first one wins); a
    // missing file is no fault. A file that does not parse keeps what was read, is kept aside
    // as "<path>.bad" (so the next write loses nothing) and answers the message for the user.
    // A condition with a value outside its type or a time that is no time is skipped.
    std::optional<std::string> ReadFile(const std::string& path);
    // Replaces the file through a temporary one; groups without conditions are not written.
    bool WriteFile(const std::string& path) const;

private:
    std::map<std::string, Conditions> m_groups;
    std::map<std::string, int> m_switches;
};
