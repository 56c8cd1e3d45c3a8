/*
 * Probes the parent with its own SSBR_GETCONTROL request first and forwards the caller's request
 * only when a control comes back; otherwise *result stays untouched.
 */
#include "app/pages/lent_scroll_bars.h"

bool PassToLendingHost(CWnd& view, CSSheetWnd* sheet, WPARAM bar, tagSCROLLBARREQSTR* request, int* result)
{
    CWnd* parent = view.GetParent();
    if (!parent) return false;
    tagSCROLLBARREQSTR ask{SSBR_GETCONTROL, sheet, nullptr, 0, 0};
    parent->SendMessage(SWRM_SCROLLBARCTRL, bar, reinterpret_cast<LPARAM>(&ask));
    if (!ask.pScrollBar) return false;
    *result = static_cast<int>(parent->SendMessage(SWRM_SCROLLBARCTRL, bar, reinterpret_cast<LPARAM>(request)));
    return true;
}
