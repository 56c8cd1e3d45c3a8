#include "app/chartviews/tick_view.h"

#include "app/charts/xw_tick.h"
#include "app/pages/view_manager.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

IMPLEMENT_DYNCREATE(CTickView, CBaseView)
IMPLEMENT_DYNCREATE(CSingleTickView, CTickView)

void RegisterTickViews()
{
    CViewManager& views = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    views.RegisterViewClass(CTickView::kViewType, RUNTIME_CLASS(CTickView));
    views.RegisterViewClass(CSingleTickView::kViewType, RUNTIME_CLASS(CSingleTickView));
}

CTickView::CTickView() : CTickView(kReadSize, true) {}

CTickView::CTickView(int readSize, bool titled) : m_nReadSize(readSize)
{
    auto pane = std::make_unique<XWTick>(this);
    m_wndTick = pane.get();
    // Titled: up to four columns under a title strip; else one column.
    m_wndTick->ShowTitle(titled);
    SetPane(std::move(pane));
}

CTickView::~CTickView() = default;

int CTickView::GetReadCount() const
{
    const int visible = m_wndTick->GetRowsPerColumn() * m_wndTick->GetColumnCount();
    return std::max(m_nReadSize, visible) * (m_wndTick->GetTopIndex() + 1);
}

void CTickView::ReadTicks(bool request)
{
    XTickData& data = GetTickData();
    data.ReadTickData(GetReadCount(), request);
    // The list draws from the tick data itself: bound whatever the read gave.
    m_wndTick->SetData(&data);
}

void CTickView::ShowSymbol(const symbol_info& symbol) { m_wndTick->SetSymbol(symbol); }

// A double click opens the tick page.
CSingleTickView::CSingleTickView() : CTickView(kReadSize, false) { m_doubleClickPage = 4407; }
