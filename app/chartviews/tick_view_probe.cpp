// What the tick list and the price-volume table tell the program's inspection socket: a line
// naming the view and its symbol, then every row the view holds (not only the page on screen)
// as plain numbers, so that a test driving the program from another process reads the day the
// view has of the symbol.
#include "app/chartviews/probe_numbers.h"
#include "app/chartviews/tick_price_view.h"
#include "app/chartviews/tick_view.h"
#include "app/charts/xw_tick_price.h"

LRESULT CTickViewBase::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message != probe || !lp || wp != qen::winui::kProbeShownRows) return CBaseView::WindowProc(message, wp, lp);
    ProbeRows(*reinterpret_cast<qen::winui::ProbeLines*>(lp));
    return 1;
}

// A trade a line: time (hhmmss), price, volume in shares.
void CTickView::ProbeRows(qen::winui::ProbeLines& lines)
{
    const XTickData& data = GetTickData();
    lines.push_back({L"分笔成交", ProbeCode(data.m_symbol)});
    for (const xtick_t& tick : data.m_ticks)
        lines.push_back({std::to_wstring(tick.time.get_time()), ProbeNumber(tick.price, 3), ProbeNumber(tick.volume, 0)});
}

// A price a line, from the highest down: price, total, buy and sell volumes in shares.
void CTickPriceView::ProbeRows(qen::winui::ProbeLines& lines)
{
    lines.push_back({L"分价表", ProbeCode(GetTickData().m_symbol)});
    for (const xtick_price_t& level : m_wndPrice->GetRows())
        lines.push_back({ProbeNumber(level.price, 3), ProbeNumber(level.total_volume, 0), ProbeNumber(level.buy_volume, 0),
                         ProbeNumber(level.sell_volume, 0)});
}
