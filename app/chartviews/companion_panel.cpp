/*
 * Switches a chart's extra view on or off, keeping the toggle, the chart's flag, the layout and
 * the view's window in step; the struct's references make every change land in the chart's own
 * members.
 */
#include "app/chartviews/companion_panel.h"

#include "app/charts/pane_quick_bar.h"
#include "app/pages/base_view.h"
#include "app/pages/view_manager.h"
#include "app/shell/xmessage.h"

#include <boost/serialization/singleton.hpp>

#include <string>

void ShowCompanionPanel(bool on, const CompanionPanel& panel, CWnd* parent, CWnd* owner_frame,
                        const symbol_info& symbol, const std::function<void()>& layout)
{
    if (on) {
        if (!panel.view) {
            std::string name;
            panel.view = boost::serialization::singleton<CViewManager>::get_mutable_instance().CreateView(
                name, panel.type, parent, owner_frame, nullptr);
            if (!panel.view) {
                panel.bar.UncheckItem(panel.entry);
                return;
            }
        }
        // The flag changes before layout() runs, so the callback can place the parts for the new
        // state.
        panel.shown = true;
        panel.bar.CheckItem(panel.entry);
        layout();
        panel.view->EnableWindow(TRUE);
        panel.view->ShowWindow(SW_SHOW);
        panel.view->Activate();
        const XMsgSender sender(panel.view);
        sender.PostSymbol(symbol, 0);
        sender.PostForce(0);
        return;
    }
    panel.shown = false;
    panel.bar.UncheckItem(panel.entry);
    layout();
    // A panel that was never made still needs its flag, toggle and layout updated, but has no
    // window to hide.
    if (!panel.view) return;
    panel.view->Deactivate();
    panel.view->EnableWindow(FALSE);
    panel.view->ShowWindow(SW_HIDE);
}
