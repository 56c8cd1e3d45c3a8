/*
 * Supplies the bars, the recording frame and the setup that the K-line view tests run on. A frame
 * is made first, then the view inside it, and last the view's data is replaced by bars computed in
 * memory and read once. What the setup itself caused is then wiped from the records, so a test
 * sees just its own reads and messages.
 */
#include "tests/app/chartviews/ta_view_world.h"

#include "app/config/config.h"
#include "app/shell/shell_messages.h"
#include "platform/winui/testing.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cmath>

namespace ta_view_test {

namespace {

CConfig& config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

constexpr int64_t kFirstDay = 1704067200;  // 2024-01-01 00:00 UTC

}  // namespace

void MemoryBars::Fill(int n, int firstDay)
{
    Resize(n);
    for (int i = 0; i < n; ++i) {
        // Date and prices depend on the day number firstDay + i, not on the index, so a day has
        // the same bar however many are read. Day 0 has mid 10 and falls: open 10.2, close 9.8,
        // high 10.4, low 9.6.
        m_vDatetime[static_cast<size_t>(i)].set_datetime(kFirstDay + (static_cast<int64_t>(firstDay) + i) * 86400);
        const double mid = 10 + 2 * std::sin((firstDay + i) / 9.0);
        const bool up = (firstDay + i) % 3 != 0;
        m_bufOpen[i] = up ? mid - 0.2 : mid + 0.2;
        m_bufClose[i] = up ? mid + 0.2 : mid - 0.2;
        m_bufHigh[i] = mid + 0.4;
        m_bufLow[i] = mid - 0.4;
        m_bufVolume[i] = 1000 + 10 * ((firstDay + i) % 17);
        m_bufAmount[i] = m_bufVolume[i] * mid;
    }
}

bool MemoryBars::ReadHistoryData(int count, int mode)
{
    reads.emplace_back(count, mode);
    // With 200 available, a read of 120 holds 120 bars from day 2881 to 3000; the newest day stays
    // fixed and a longer read reaches further back.
    const int held = std::min(count + bonus, available);
    Fill(held, kNewestDay + 1 - held);
    return true;
}

LRESULT ChartFrame::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == QEN_XWM_XMESSAGE) {
        if (const auto* msg = reinterpret_cast<const XMessage*>(lp)) {
            ChartState state;
            if (ReadChartState(*msg, state)) states.push_back(state);
            // A period is kept only when both its start and its end are present.
            if (msg->GetCode() == 24) {
                const auto* start = msg->GetParamAs<XMsgParamDateTime>(1);
                const auto* end = msg->GetParamAs<XMsgParamDateTime>(2);
                if (start && end) periods.emplace_back(start->GetValue(), end->GetValue());
            }
        }
    }
    return TestFrame::WindowProc(message, wp, lp);
}

void TAViewWorld::SetUp()
{
    PageWorld::SetUp();
    // The configuration is a singleton that outlives the test, so the value MakeChartFrame
    // overwrites is saved here and put back in TearDown.
    m_savedShowKNum = config().GetTAConfig().ShowKNum;
}

void TAViewWorld::TearDown()
{
    config().GetTAConfig().ShowKNum = m_savedShowKNum;
    PageWorld::TearDown();
}

bool TAViewWorld::MakeChartFrame(int visible)
{
    config().GetTAConfig().ShowKNum = visible;
    frame = new ChartFrame;
    if (!frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE, CRect(20, 20, 820, 620))) {
        delete frame;
        ADD_FAILURE() << "no frame window";
        return false;
    }
    frames.push_back(frame);
    page_test::single<CViewManager>().SetMainFrame(frame);
    return true;
}

void TAViewWorld::FillView(int bars)
{
    data.reset(new MemoryBars);
    data->available = bars;
    data->m_symbol = symbol_info{1, "600000"};
    view->ReplaceTAData(data);
    // With the bonus equal to the bars available, the read returns all of them whatever count the
    // view asks for. It goes back to 0 afterwards, so later reads hold no more than they ask for.
    data->bonus = bars;  // the first read holds every bar
    view->OpenSymbol(data->m_symbol);
    view->RequestData(true);
    data->bonus = 0;
    data->reads.clear();
    // Messages posted by the setup must reach the frame before its records are cleared, or they
    // would turn up in the test.
    qen::winui::testing::Pump();
    frame->states.clear();
    frame->periods.clear();
}

}  // namespace ta_view_test
