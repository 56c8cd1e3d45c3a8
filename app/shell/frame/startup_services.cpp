#include "app/shell/frame/startup_services.h"

#include "app/account/task_proc.h"
#include "app/alerts/selector_plan.h"
#include "app/alerts/tas_alerter.h"
#include "app/charts/draw_manager.h"
#include "app/config/config.h"
#include "app/formulas/formula_manager.h"
#include "app/shell/frame/install_files.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "base/damaged_files.h"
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

void TellSetAsideFiles()
{
    const std::vector<qen::damaged::set_aside_file> files = qen::damaged::take_set_aside();
    if (files.empty()) return;
    std::wstring text = L"以下文件无法完整读取，已另存，程序对这些文件使用默认设置：\n";
    for (const auto& f : files) {
        WriteProgramLog("set aside at start: " + f.path + " -> " + f.kept);
        text += L"\n" + qen::text::utf8_to_wide(f.path) + L"\n    已另存为 " + qen::text::utf8_to_wide(f.kept);
    }
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONWARNING);
}

}  // namespace velmor
