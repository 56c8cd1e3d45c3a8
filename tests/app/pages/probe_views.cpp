/*
 * Test views that note the hooks reaching them and, for hooks with real work such as layout,
 * symbol change and data request, pass on to CBaseView so that the view still behaves like one.
 * Named calls go into `calls` in order of arrival, other hooks raise counters, and tests read both
 * afterwards. The chart views are known to the shared factory only between the constructor and
 * destructor of ChartViewsRegistered.
 */
#include "tests/app/pages/probe_views.h"

#include "app/shell/event_man.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>

namespace page_test {

IMPLEMENT_DYNCREATE(ProbeView, CBaseView)
IMPLEMENT_DYNCREATE(ChartView6, CBaseView)
IMPLEMENT_DYNCREATE(ChartView7, CBaseView)

CSize ProbeView::BufferSize() const
{
    if (!m_backBuffer) return CSize(0, 0);
    BITMAP bm{};
    m_backBuffer->GetBitmap(&bm);
    return CSize(bm.bmWidth, bm.bmHeight);
}

bool ProbeView::Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

void ProbeView::InitOnce()
{
    ++inits;
    calls.push_back("init");
}

void ProbeView::RecalcLayout()
{
    // Noted before the base call, so hooks that the base reaches from here come later in the list.
    calls.push_back("layout");
    CBaseView::RecalcLayout();
}

void ProbeView::SubscribeEvents()
{
    // The base version is not called: the receiver gets code 1106 alone here, and is set up before
    // the event manager learns of it.
    calls.push_back("subscribe");
    m_receiver->Subscribe(1106);
    boost::serialization::singleton<CEventMan>::get_mutable_instance().AddReceiver(m_receiver.get());
}

void ProbeView::ChangeSymbol(const symbol_info& symbol)
{
    calls.push_back("symbol " + std::to_string(symbol.market) + ":" + symbol.code);
    CBaseView::ChangeSymbol(symbol);
}

void ProbeView::RequestData(bool force)
{
    calls.push_back(force ? "force 1" : "force 0");
    CBaseView::RequestData(force);
}

void ProbeView::OnSkinChanged()
{
    calls.push_back("skin");
    CBaseView::OnSkinChanged();
}

void ProbeView::OnNewMemoryEvent(const EventPtr&) { ++memoryEvents; }

int ProbeView::OnCommand(UINT id)
{
    commands.push_back(id);
    return CBaseView::OnCommand(id);
}

int ProbeView::PrevSymbol()
{
    ++prevSymbols;
    return CBaseView::PrevSymbol();
}

int ProbeView::NextSymbol()
{
    ++nextSymbols;
    return CBaseView::NextSymbol();
}

int ProbeView::OnKeyLeft()
{
    // The key handlers return 1 themselves and leave the base class out.
    calls.push_back("left");
    return 1;
}

int ProbeView::OnKeyCtrlQ()
{
    calls.push_back("ctrl+q");
    return 1;
}

int ProbeView::OnKeyDelete()
{
    calls.push_back("delete");
    return 1;
}

ChartViewsRegistered::ChartViewsRegistered()
{
    CViewManager& factory = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    factory.RegisterViewClass(6, RUNTIME_CLASS(ChartView6));
    factory.RegisterViewClass(7, RUNTIME_CLASS(ChartView7));
}

ChartViewsRegistered::~ChartViewsRegistered()
{
    CViewManager& factory = boost::serialization::singleton<CViewManager>::get_mutable_instance();
    // Null takes the place of the class; an earlier registration is not remembered, so these
    // objects must not overlap.
    factory.RegisterViewClass(6, nullptr);
    factory.RegisterViewClass(7, nullptr);
}

}  // namespace page_test
