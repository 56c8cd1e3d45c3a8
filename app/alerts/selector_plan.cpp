/*
 * Keeps the plans in one vector behind a spin lock and finds them by exact name. Load fills it
 * through ReadFile, system file first, and the user file is read even when the system file failed.
 * SavePlan and RemovePlan change memory only, so SaveUser has to follow for an edit to reach the
 * user file. Callers receive copies, so no reference into the vector outlives the lock.
 */
#include "app/alerts/selector_plan.h"

#include "app/config/config_paths.h"

#include <algorithm>

namespace {

// The predicate holds a reference to the name, so it must not outlive that string; the find_if
// calls here use it at once.
auto ByName(const std::string& name)
{
    return [&name](const TAS_Plan& plan) { return plan.Name == name; };
}

}  // namespace

bool TAS_SelectorPlan::Load()
{
    {
        // The inner scope releases the lock before ReadFile, which takes it itself.
        qen::lock::scoped_lock hold(m_lock);
        m_loadMessage.clear();
    }
    const bool system = ReadFile(config_xml::sys_file(kSystemFile), 1);
    std::string message = GetLoadMessage();
    const bool user = ReadFile(config_xml::user_file(kUserFile), 0);
    // Both messages stay when both files are damaged.
    qen::lock::scoped_lock hold(m_lock);
    if (!message.empty() && !m_loadMessage.empty()) message += "\n";
    m_loadMessage = message + m_loadMessage;
    return system && user;
}

bool TAS_SelectorPlan::SaveUser() { return WriteFile(config_xml::user_file(kUserFile), 0); }

bool TAS_SelectorPlan::FindPlan(const std::string& name, TAS_Plan& out)
{
    qen::lock::scoped_lock hold(m_lock);
    const auto found = std::find_if(m_plans.begin(), m_plans.end(), ByName(name));
    if (found == m_plans.end()) return false;
    out = *found;
    return true;
}

bool TAS_SelectorPlan::SavePlan(const TAS_Plan& plan)
{
    qen::lock::scoped_lock hold(m_lock);
    const auto found = std::find_if(m_plans.begin(), m_plans.end(), ByName(plan.Name));
    if (found == m_plans.end())
        m_plans.push_back(plan);
    else
        *found = plan;
    return true;
}

void TAS_SelectorPlan::RemovePlan(const std::string& name)
{
    qen::lock::scoped_lock hold(m_lock);
    const auto found = std::find_if(m_plans.begin(), m_plans.end(), ByName(name));
    // Erases the first match only; an unknown name changes nothing.
    if (found != m_plans.end()) m_plans.erase(found);
}

void TAS_SelectorPlan::GetPlans(std::vector<TAS_Plan>& out)
{
    qen::lock::scoped_lock hold(m_lock);
    out = m_plans;
}

std::string TAS_SelectorPlan::GetLoadMessage()
{
    qen::lock::scoped_lock hold(m_lock);
    return m_loadMessage;
}
