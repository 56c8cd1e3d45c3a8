/*
 * Brings the program's singletons into being in one fixed sequence and records their names. The
 * list is built inside a static initialiser, so the sequence runs once and later calls return the
 * same list. The order of the lines is the order of asking, so moving one can change which objects
 * exist when another is constructed.
 */
#include "app/shell/frame/startup_objects.h"

#include "app/account/download_info.h"
#include "app/account/task_proc.h"
#include "app/alerts/selector_plan.h"
#include "app/alerts/tas_alerter.h"
#include "app/blocks/combo_symbol.h"
#include "app/blocks/combo_task.h"
#include "app/charts/draw_manager.h"
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/config/signo_config.h"
#include "app/formulas/formula_manager.h"
#include "app/lists/chrome_browser.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/hot_key.h"
#include "app/shell/frame/frame_manager.h"
#include "app/shell/symbol_manager.h"

#include <boost/serialization/singleton.hpp>

namespace velmor {

namespace {
// Asking for the instance makes sure that it exists. The name is added after that, so a
// constructor that throws leaves no name behind.
template <class T>
void ask(std::vector<std::string>& order, const char* name)
{
    boost::serialization::singleton<T>::get_mutable_instance();
    order.emplace_back(name);
}
}  // namespace

const std::vector<std::string>& BuildStartupObjects()
{
    static const std::vector<std::string> order = [] {
        std::vector<std::string> o;
        // If an earlier constructor has already asked for a singleton, its own line here just
        // records the name. The list thus shows the order of asking, which can differ from the
        // order of construction.
        ask<_DownloadInfo>(o, "_DownloadInfo");
        ask<CEventMan>(o, "CEventMan");
        ask<CViewManager>(o, "CViewManager");
        ask<CSymbolManager>(o, "CSymbolManager");
        ask<ComboSymbol>(o, "ComboSymbol");
        ask<CComboSymbolTask>(o, "CComboSymbolTask");
        ask<XDrawManager>(o, "XDrawManager");
        ask<TAF_AsynCalcTagging>(o, "TAF_AsynCalcTagging");
        ask<TAF_AsynCalcMatrix>(o, "TAF_AsynCalcMatrix");
        ask<TAF_Manager>(o, "TAF_Manager");
        ask<TAF_TemplateManager>(o, "TAF_TemplateManager");
        ask<TAS_Alerter>(o, "TAS_Alerter");
        ask<TAS_SelectorPlan>(o, "TAS_SelectorPlan");
        ask<CHotKey>(o, "CHotKey");
        ask<CFrameManager>(o, "CFrameManager");
        ask<ColorScheme>(o, "ColorScheme");
        ask<CConfig>(o, "CConfig");
        ask<CSigNoConfig>(o, "CSigNoConfig");
        // This class is reached through its own Instance() and not through ask, so its name is
        // added by hand to keep its place in the list.
        CTaskProc::Instance();
        o.emplace_back("CTaskProc");
        ask<ChromeBrowser>(o, "ChromeBrowser");
        return o;
    }();
    return order;
}

}  // namespace velmor
