// What the chip-distribution view tells the program's inspection socket: its summary lines and
// legends as drawn, so that a test driving the program from outside reads them and sees where
// they lie against the chips.
#include "app/chartviews/ta_cost_view.h"

#include "app/charts/drawn_texts.h"
#include "app/charts/xw_cost.h"

LRESULT CTACostView::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    qen::winui::ProbeLines* lines = DrawnItemsQuestion(message, wp, lp);
    if (!lines) return CBaseView::WindowProc(message, wp, lp);
    const POINT origin = ScreenOrigin(*this, *m_pane);
    m_pane->GetDrawnTexts().AppendTo(origin, L"cost", *lines);
    return 1;
}
