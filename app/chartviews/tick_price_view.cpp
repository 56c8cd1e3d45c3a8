#include "app/chartviews/tick_price_view.h"

#include "app/charts/xw_tick_price.h"
#include "app/pages/view_manager.h"
#include "dmc/QuoApi.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CTickPriceView, CBaseView)
IMPLEMENT_DYNCREATE(CSingleTickPriceView, CTickPriceView)

void RegisterTickPriceViews()
{
    CViewManager& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    views.RegisterViewClass(CTickPriceView::kViewType, RUNTIME_CLASS(CTickPriceView));
    views.RegisterViewClass(CSingleTickPriceView::kViewType, RUNTIME_CLASS(CSingleTickPriceView));
}

CTickPriceView::CTickPriceView() : CTickPriceView(true) {}

CTickPriceView::CTickPriceView(bool titled)
{
    auto pane = std::make_unique<XWTickPrice>(this);
    m_wndPrice = pane.get();
    // Titled: two percentages per price under a title strip; else one.
    m_wndPrice->ShowTitle(titled);
    SetPane(std::move(pane));
}

CTickPriceView::~CTickPriceView() = default;

void CTickPriceView::ReadTicks(bool request)
{
    XTickData& data = GetTickData();
    // A new tick adds only the ticks after those held into the rows: reading the whole day
    // again on every tick costs more than a repaint once the day holds many ticks.
    const size_t held = data.m_ticks.size();
    if (!request && held > 0 && data.ReadNewTicks()) {
        m_wndPrice->MergeData(&data, held);
        return;
    }
    // A failed read leaves the rows as they were.
    if (data.ReadTickData(kReadAll, request)) m_wndPrice->SetData(&data);
}

void CTickPriceView::ShowSymbol(const symbol_info& symbol) { m_wndPrice->ShowAmount(QuoApi::SymbolIsIndex(symbol)); }

// A double click opens the price-volume page.
CSingleTickPriceView::CSingleTickPriceView() : CTickPriceView(false) { m_doubleClickPage = 4408; }
