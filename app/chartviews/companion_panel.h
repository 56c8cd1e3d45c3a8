#pragma once
// A child view below a chart (related quotes, fund flow): made once through the view factory,
// then shown or hidden with its toggle on one of the chart's quick bars; shown, it follows the
// chart's symbol.
#include "base/symbol_info.h"

#include <cstdint>
#include <functional>

class CBaseView;
class CWnd;
class XWQuickBar;

struct CompanionPanel {
    uint16_t type;       // the view type the factory makes
    XWQuickBar& bar;     // the bar holding the toggle
    int entry;           // the toggle's entry on the bar
    bool& shown;         // the chart's flag for the panel
    CBaseView*& view;    // the panel, null until first made
};

// Shows (on) or hides the panel; `layout` places the chart's parts for the new state. Showing
// a panel the factory cannot make unchecks the toggle the bar checked on the click.
void ShowCompanionPanel(bool on, const CompanionPanel& panel, CWnd* parent, CWnd* owner_frame,
                        const symbol_info& symbol, const std::function<void()>& layout);
