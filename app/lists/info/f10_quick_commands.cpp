/*
 * Runs commands on behalf of a view that is passed in: one looks up the neighbour of the screen's
 * current symbol, the other stores a mode. Both end by posting through the view.
 */
#include "app/lists/info/f10_quick_commands.h"

#include "app/config/config.h"
#include "app/pages/base_view.h"
#include "app/shell/symbol_manager.h"

#include <boost/serialization/singleton.hpp>

namespace f10_commands {

void StepSymbol(CBaseView& view, bool next)
{
    auto& symbols = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    const int screen = view.GetScreenIndex();
    const symbol_info current = symbols.GetCurrentSymbol(screen);
    symbol_info found;
    const bool ok = next ? symbols.GetNextSymbol(current, found, screen) : symbols.GetPrevSymbol(current, found, screen);
    if (!ok) return;
    // The symbol is posted before the request, which is meant for the new symbol and not the old
    // one.
    view.PostSymbolToGroup(found, 0);
    view.PostForceToGroup(0);
}

void SwitchMode(CBaseView& view, int32_t mode, unsigned page)
{
    CInterfaceConfig& ui = boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig();
    ui.F10Mode = mode;
    ui.Save();
    view.PostViewCommand(page);
}

}  // namespace f10_commands
