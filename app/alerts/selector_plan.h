// The selection plans ("选股方案"): named, stored screening set-ups, each the run options of a
// screening run and an ordered list of conditions. Shipped plans come from "SelectPlan.xml" of
// the system folder, the user's own live in "UserSelectPlan.xml" of the user folder. One
// process-wide store, boost::serialization::singleton<TAS_SelectorPlan>, used from the UI thread.
#pragma once

#include "app/alerts/tas_selector.h"
#include "app/alerts/tas_study.h"
#include "base/lock.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>
#include <vector>

// One plan; copies share the condition objects.
struct TAS_Plan {
    std::string Name;
    uint8_t system = 0;  // 1: read from the system file
    uint8_t And = 1;
    uint8_t NoSuspension = 0;
    uint8_t NoST = 0;
    uint8_t DrvmodeBackward = 1;
    qen::xdate begin;  // the run's date range; not stored in the files
    qen::xdate end;
    std::vector<TAS_StudyPtr> conditions;

    // The run options as the screening run takes them.
    TAS_SelectConfig GetConfig() const { return {And, NoSuspension, NoST, DrvmodeBackward, begin, end}; }
};

class TAS_SelectorPlan {
public:
    static constexpr const char* kSystemFile = "SelectPlan.xml";
    static constexpr const char* kUserFile = "UserSelectPlan.xml";

    virtual ~TAS_SelectorPlan() = default;

    // Appends the plans of the system file, then of the user file. A missing file adds nothing
    // and is no failure. False when a file could not be used: it is damaged or cannot be read;
    // `GetLoadMessage` then names it (a damaged one is kept beside itself as "<file>.bad").
    bool Load();
    // Writes the user plans, replacing the user file whole; false (old file kept) when it cannot.
    bool SaveUser();
    bool FindPlan(const std::string& name, TAS_Plan& out);
    // Overwrites the first plan of that name (the system flag too), or appends; writes no file.
    bool SavePlan(const TAS_Plan& plan);
    void RemovePlan(const std::string& name);
    void GetPlans(std::vector<TAS_Plan>& out);

    // Appends the plans of one file. A file that does not parse adds nothing; a plan without
    // "Config" ends the reading there, the plans before it staying. Either is refused as damaged.
    bool ReadFile(const std::string& path, uint8_t system);
    // Writes the plans whose system flag is `system`.
    bool WriteFile(const std::string& path, uint8_t system);

    // What the last Load or ReadFile found wrong, for the user; empty when nothing.
    std::string GetLoadMessage();

private:
    qen::lock::spin_lock m_lock;
    std::vector<TAS_Plan> m_plans;
    std::string m_loadMessage;
};
