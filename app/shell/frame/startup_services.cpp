#include "app/shell/frame/startup_services.h"

#include "app/charts/draw_manager.h"
#include "app/config/config.h"
#include "app/shell/symbol_manager.h"

#include <boost/serialization/singleton.hpp>

namespace velmor {

void StartTaskProcessor() {}
void StopTaskProcessor() {}

void UserCycles(std::vector<UserCycleSource>& cycles)
{
    std::vector<SelfPeriod> periods;
    boost::serialization::singleton<CConfig>::get_mutable_instance().GetSelfPeriodConfig().GetCycles(periods);
    cycles.clear();
    for (const SelfPeriod& p : periods) cycles.push_back({p.CmdID, p.Name});
}

void LoadUserData()
{
    boost::serialization::singleton<CSymbolManager>::get_mutable_instance().Load();
    boost::serialization::singleton<XDrawManager>::get_mutable_instance().Load();
}

}  // namespace velmor
