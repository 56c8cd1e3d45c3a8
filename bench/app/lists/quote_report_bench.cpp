// A tab click in the report up to the painted 5,000-row list, against the list's own page switch
// up to the same picture: two pages of 5,000 stocks (the main-board section and a block of the
// same stocks), switched back and forth. Both receive the page as a posted command and are
// painted at once.
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/quote/quote_list_views.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/pages/view_manager.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/shell_messages.h"
#include "app/shell/xmessage.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/testing.h"
#include "bench/support/quote_client_folder.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <fstream>

namespace {

// The views' owner: as a page does, it takes none of the messages its views post to it and
// gives back the reference each post holds.
class OwnerFrame : public CFrameWnd {
protected:
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        // The message's LPARAM carries a pointer to a counted XMessage. Returning here keeps it
        // from the base class, and without the Release each post to this frame would leave its
        // object alive.
        if (message == QEN_XWM_XMESSAGE) {
            if (auto* msg = reinterpret_cast<XMessage*>(lp)) msg->Release();
            return 0;
        }
        return CFrameWnd::WindowProc(message, wp, lp);
    }
};

// Sizes the generated market and is also the least row count that both benchmarks accept at their
// end.
constexpr int kStocks = 5000;

template <class T>
T& single()
{
    return boost::serialization::singleton<T>::get_mutable_instance();
}

void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// RDW_UPDATENOW has the painting done before the call returns, and RDW_ALLCHILDREN takes in the
// windows nested inside the view. With a plain invalidation the painting could fall outside the
// round being timed.
void Paint(CWnd* window) { window->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN); }

// One owner frame holding two rival views, the tabbed report and a bare list, which switch between
// the same two page commands. It is built once, and each benchmark shows its own view and hides
// the other.
struct ReportBench {
    ReportBench()
    {
        qen::winui::testing::EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        auto installation = quote_fixture::three_markets();
        installation.markets[0] = quote_fixture::stock_market(kStocks);
        quote_fixture::write_installation(tree.path(), installation);
        QuoApi::Initialize(tree.path());
        // This struct has no destructor to take the installation down, so its end is arranged
        // here, as soon as QuoApi has been started on the folder.
        bench_support::stop_quote_client_and_remove_before_exit(tree.path());
        for (const auto& m : installation.markets) QuoApi::AddMarket(m.id);
        write(tree / "Sys/ItemNo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>"
                                       "<ITEM I=\"103\" N=\"现价\" D=\"7\" C=\"101\"/><ITEM I=\"202\" N=\"涨幅%\" D=\"2\" P=\"1\" C=\"102\"/>"
                                       "<ITEM I=\"211\" N=\"总量\" D=\"0\" Div=\"1\" C=\"5\"/><ITEM I=\"106\" N=\"昨收\" D=\"7\" C=\"1\"/>"
                                       "</ITEMNO_V1>\n");
        const std::string cols = "<COL I=\"2\" W=\"70\"/><COL I=\"3\" W=\"80\"/><COL I=\"103\" W=\"80\"/><COL I=\"202\" W=\"80\"/><COL I=\"211\" W=\"90\"/>";
        std::string lists;
        // Five column sets with the same five columns, so whichever set a page picks, the list has
        // the same width of work per row.
        for (const char* list : {"COLUMNS", "COLUMNS_I", "COLUMNS_CHF", "COLUMNS_COMBO", "COLUMNS_TR"})
            lists += std::string("<") + list + ">" + cols + "</" + list + ">";
        write(tree / "Sys/QuoteList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V1>" + lists + "</QUOTELIST_V1>\n");
        write(tree / "Sys/TAYunList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V2>" + lists + "</QUOTELIST_V2>\n");
        write(tree / "Sys/PhaseStatList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V2>" + lists + "</QUOTELIST_V2>\n");
        single<ColorScheme>().SetScheme("Black");
        single<CConfig>().GetItemNoConfig().Load();
        single<CConfig>().GetQuoteListConfig().Load();
        // Both registrations come before the CreateView calls below, which ask for views by
        // number, 2 for the report and 3 for the list.
        RegisterQuoteListViews();
        RegisterQuoteReportViews();

        // Two pages of the same 5,000 stocks.
        SectionCmdIds().Add(0x0102);
        pages[0] = GetSectionCmdId(0x0102);
        std::vector<symbol_info> stocks;
        // The block's members are read back from the section itself, so both pages hold the same
        // stocks and a switch changes the page but not the amount of data.
        QuoApi::GetSectionSymbolInfoVector(stocks, 0x0102, 15);
        const block_info block{XStr::UTF82GBK("自选股"), "bench"};
        dmc_BM::get_mutable_instance().create_block(block.category, block.name);
        // The block gets its command id here, and GetBlockCmdId looks it up below by the same
        // category and name. The category is converted to GBK first, so any other lookup of this
        // block has to use the converted text.
        AddBlockCmdId(block);
        BlockApi::AddMembers(block, stocks);
        pages[1] = GetBlockCmdId(block);

        frame = new OwnerFrame;
        frame->Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700));
        single<CViewManager>().SetMainFrame(frame);
        std::string name;
        report = dynamic_cast<CQuoteTabbedView*>(single<CViewManager>().CreateView(name, 2, frame, frame, nullptr));
        report->MoveWindow(0, 0, 1000, 700);
        report->AddPageTab(L"A", pages[0]);
        report->AddPageTab(L"B", pages[1]);
        // The report starts on the first tab, so the first click of the first run, which names tab
        // 1, is a real change.
        report->SelectPage(pages[0]);
        // Emptied so that the second CreateView gets the same empty name as the first, whatever
        // that call left in it.
        name.clear();
        list = dynamic_cast<CNQuoteListView*>(single<CViewManager>().CreateView(name, 3, frame, frame, nullptr));
        list->MoveWindow(0, 0, 1000, 678);
        list->ShowWindow(SW_HIDE);
        // Delivers what the setup posted, so the first timed round does not pay for it.
        qen::winui::testing::Pump();
    }

    temp_folder tree;
    int pages[2] = {0, 0};
    CFrameWnd* frame = nullptr;
    CQuoteTabbedView* report = nullptr;
    CNQuoteListView* list = nullptr;
};

ReportBench& World()
{
    // Built on the first call, by whichever benchmark runs first, and shared by later runs and by
    // both benchmarks. The page and the visibility that one run leaves behind are what the next
    // one finds.
    static ReportBench world;
    return world;
}

void BM_ReportTabClickToPaintedList(benchmark::State& state)
{
    ReportBench& world = World();
    // Both views lie over the same area of the frame and the other benchmark may have left its
    // list visible, so visibility is set anew before timing.
    world.list->ShowWindow(SW_HIDE);
    world.report->ShowWindow(SW_SHOW);
    int tab = 0;
    for (auto _ : state) {
        // Goes 1, 0, 1 and so on, so consecutive clicks in a run name different tabs.
        tab = 1 - tab;
        // Stands in for the notification the tab strip sends when its selection changes: the
        // strip's window and id, the code, and the new tab's index. A local is enough, because
        // SendMessage returns only after the report has handled it.
        tagTPNOTIFY note{};
        note.hdr = NMHDR{world.report->GetStrip().m_hWnd, CQuoteTabbedView::kStripId, TPN_SELCHANGE};
        note.nIndex = tab;
        note.nAction = 1;
        world.report->SendMessage(WM_NOTIFY, CQuoteTabbedView::kStripId, reinterpret_cast<LPARAM>(&note));
        // The click ends in a posted command, so the queue has to be emptied before painting;
        // otherwise the picture would still be the old page.
        qen::winui::testing::Pump();
        Paint(world.report);
    }
    // Checked once, outside the timing. A missing list or one with fewer than 5,000 rows marks the
    // run as failed, so that the quick time of a half-filled list is not taken for a result.
    auto* shown = dynamic_cast<CNQuoteListView*>(world.report->GetCurrentChild());
    if (!shown || shown->GetSheet().GetItemCount() < kStocks) state.SkipWithError("the report's list has fewer than 5,000 rows");
}
BENCHMARK(BM_ReportTabClickToPaintedList)->Unit(benchmark::kMillisecond);

void BM_ListOwnPageSwitchToPaintedList(benchmark::State& state)
{
    ReportBench& world = World();
    world.report->ShowWindow(SW_HIDE);
    world.list->ShowWindow(SW_SHOW);
    int page = 0;
    for (auto _ : state) {
        page = 1 - page;
        // Posts the page's command id straight to the list, with no tab strip or report in
        // between. What the click benchmark costs beyond this is the report's share.
        XMsgSender(world.list).PostCommand(static_cast<unsigned long>(world.pages[page]));
        qen::winui::testing::Pump();
        Paint(world.list);
    }
    // What the last switch posted to the list's group, taken: a message left in the queue at
    // exit is never released.
    qen::winui::testing::Pump();
    if (world.list->GetSheet().GetItemCount() < kStocks) state.SkipWithError("the list has fewer than 5,000 rows");
}
BENCHMARK(BM_ListOwnPageSwitchToPaintedList)->Unit(benchmark::kMillisecond);

}  // namespace
