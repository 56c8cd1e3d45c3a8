#include "app/shell/frame/startup_services.h"

#include "app/account/task_proc.h"
#include "app/alerts/selector_plan.h"
#include "app/alerts/tas_alerter.h"
#include "app/charts/draw_manager.h"
#include "app/config/config.h"
#include "app/formulas/formula_manager.h"
#include "app/shell/frame/install_files.h"
#include "base/common/xstr.h"
#include "platform/winui/dialog.h"

#include <boost/serialization/singleton.hpp>

namespace velmor {

void StartTaskProcessor() { CTaskProc::Instance().Start(); }
void StopTaskProcessor() { CTaskProc::Instance().Stop(); }

void UserCycles(std::vector<UserCycleSource>& cycles)
{
    std::vector<SelfPeriod> periods;
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetSelfPeriodConfig().GetCycles(periods);
    cycles.clear();
    for (const SelfPeriod& p : periods) cycles.push_back({p.CmdID, p.Name});
}

namespace {

// A damaged plan file is refused and named to the user; the plans of the other file still load.
void LoadSelectionPlans()
{
    auto& plans = boost::serialization::singleton<TAS_SelectorPlan>::get_mutable_instance();
    if (!plans.Load()) AfxMessageBox(XStr::ASC2UNC(plans.GetLoadMessage()));
}

// A damaged alert file is left unread (a copy kept as .bad) and named to the user.
void LoadAlerts()
{
    auto& alerter = boost::serialization::singleton<TAS_Alerter>::get_mutable_instance();
    if (!alerter.Load()) AfxMessageBox(XStr::ASC2UNC(alerter.GetFileMessage()));
}

}  // namespace

void LoadUserData()
{
    // Once per process: a second login (command 1001) keeps what the first loaded.
    static bool loaded = false;
    if (loaded) return;
    loaded = true;
    auto& formulas = boost::serialization::singleton<TAF_Manager>::get_mutable_instance();
    formulas.LoadStudies();
    WriteProgramLog("formulas loaded: " + std::to_string(formulas.GetStudyCount()));
    formulas.LoadParams();
    formulas.LoadDrawHide();
    formulas.LoadShowSchemes();
    boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance().Load();
    LoadAlerts();
    LoadSelectionPlans();
    boost::serialization::singleton<XDrawManager>::get_mutable_instance().Load();
}

}  // namespace velmor
