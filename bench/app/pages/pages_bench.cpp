// The views framework's costs against what it stands on:
// - one second of events at 2,000 events/s drained by a view (32 per wake, through its handlers)
//   against a bare window that pops one event per wake;
// - a loaded page of 3 x 3 views shown again against its first show (read, views made);
// - a page of a nested 4 x 4 grid saved and read again against writing and reading the same XML
//   document alone.
// Goals: the drain under 2x the bare pops, the second show under 20 % of the first, the layout
// under 3x the bare XML.
#include "bench/support/scratch_installation.h"
#include "app/config/config_xml.h"
#include "app/pages/base_view.h"
#include "app/pages/page_frame.h"
#include "app/pages/view_manager.h"
#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "platform/winui/testing.h"
#include "tests/support/temp_folder.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace qen::winui::testing;

constexpr int kEventsPerSecond = 2000;
constexpr uint32_t kKind = 1106;

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

// A main frame as the pages see it, nothing more.
class BenchFrame : public CFrameWnd, public CPageOwner {
public:
    std::unique_ptr<CPageFrame> pages;
    bool IsMainScreen() const override { return true; }
    int GetScreenIndex() const override { return 0; }
    CPageFrame* GetPageFrame() const override { return pages.get(); }
    void UpdatePageCaption() override {}
    void BroadcastSymbol(const symbol_info&, unsigned char) override {}
    void BroadcastForce(unsigned char) override {}
    void BroadcastBlock(const block_info&) override {}
    void BroadcastShowStudy(const symbol_info&, unsigned short, const std::string&) override {}
};

// An installation folder and a frame with its page frame over it.
struct World {
    temp_folder tree;
    BenchFrame* frame = nullptr;

    World()
    {
        EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        for (const char* folder : {"bin", "Pages", "User/Pages"}) std::filesystem::create_directories(tree / folder);
    }
    ~World()
    {
        if (frame && ::IsWindow(frame->GetSafeHwnd())) frame->DestroyWindow();
        Pump();
        bench_support::use_scratch_installation();
    }
    CPageFrame* Open()
    {
        frame = new BenchFrame;
        frame->Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 900, 600));
        single<CViewManager>().SetMainFrame(frame);
        frame->pages = std::make_unique<CPageFrame>();
        frame->pages->SetOwnerFrame(frame);
        frame->pages->Create(frame, CRect(0, 0, 900, 600), AFX_IDW_PANE_FIRST);
        Pump();
        return frame->pages.get();
    }
};

// ---- events ----

class CountingView : public CBaseView {
public:
    int handled = 0;
    void OnNewMemoryEvent(const EventPtr&) override { ++handled; }
};

class BareWnd : public CWnd {
public:
    BareWnd() : receiver(this) { receiver.Subscribe(kKind); }
    CEventReceiver receiver;
    int handled = 0;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
    {
        if (m == QEN_XWM_RECEIVE_EVENT) {
            std::shared_ptr<qen::evt::evtbase> e;
            if (receiver.PopEvent(e)) ++handled;
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Queues a second's events for the receiver and pumps until the window has handled them all.
template <class Handled>
void DrainOneSecond(benchmark::State& state, CEventReceiver& receiver, Handled handled)
{
    const auto evt = std::make_shared<qen::evt::evtbase>(kKind);
    for (auto _ : state) {
        const int before = handled();
        for (int i = 0; i < kEventsPerSecond; ++i) receiver.OnEvent(evt);
        if (!PumpUntil([&] { return handled() - before == kEventsPerSecond; }, 60000)) {
            state.SkipWithError("the events did not arrive");
            return;
        }
        Pump();  // the wakes left over
    }
    state.SetItemsProcessed(state.iterations() * kEventsPerSecond);
}

void BM_ViewDrainsOneSecondOfEvents(benchmark::State& state)
{
    World world;
    world.Open();
    auto* view = new CountingView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), world.frame, 1);
    view->GetReceiver().Subscribe(kKind);
    DrainOneSecond(state, view->GetReceiver(), [view] { return view->handled; });
}
BENCHMARK(BM_ViewDrainsOneSecondOfEvents)->Unit(benchmark::kMillisecond);

void BM_BareWindowPopsOneSecondOfEvents(benchmark::State& state)
{
    World world;
    world.Open();
    BareWnd bare;
    bare.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), world.frame, 1);
    DrainOneSecond(state, bare.receiver, [&bare] { return bare.handled; });
    bare.DestroyWindow();
}
BENCHMARK(BM_BareWindowPopsOneSecondOfEvents)->Unit(benchmark::kMillisecond);

// ---- showing a page ----

std::string Grid(int rows, int columns)
{
    std::string grids, heights, widths;
    for (int r = 0; r < rows; ++r) heights += (r ? ",100" : "100");
    for (int c = 0; c < columns; ++c) widths += (c ? ",100" : "100");
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            grids += "<GRID Row=\"" + std::to_string(r) + "\" Col=\"" + std::to_string(c) +
                     "\" ViewType=\"1\"><VIEW ViewType=\"1\"/></GRID>";
    return "<PAGE><SPLITTER Rows=\"" + std::to_string(rows) + "\" Cols=\"" + std::to_string(columns) + "\" Rect=\"0," +
           std::to_string(100 * columns) + ",0," + std::to_string(100 * rows) + "\" RowH=\"" + heights + "\" ColW=\"" +
           widths + "\">" + grids + "</SPLITTER></PAGE>";
}

CPageFrame* OpenTwoPages(World& world)
{
    write_file(world.tree / "Pages/grid.xml", Grid(3, 3));
    write_file(world.tree / "Pages/other.xml", Grid(1, 1));
    write_file(world.tree / "Pages/pages.xml",
               "<PAGES><PAGE Name=\"Grid\" FilePath=\"grid.xml\" IsSys=\"1\" Cmd=\"4401\"/>"
               "<PAGE Name=\"Other\" FilePath=\"other.xml\" IsSys=\"1\" Cmd=\"4402\"/></PAGES>");
    CPageFrame* pages = world.Open();
    pages->ShowPage("Other");
    return pages;
}

// Shows the 3 x 3 page after the other one: read afresh (its grid dropped first) or as loaded.
// Only the page frame's work is timed: the views' own queues and paints run outside.
void ShowGrid(benchmark::State& state, bool afresh)
{
    World world;
    CPageFrame* pages = OpenTwoPages(world);
    for (auto _ : state) {
        state.PauseTiming();
        pages->ShowPage("Other");
        if (const CPageFrame::PagePtr grid = pages->FindPageByName("Grid"); afresh && grid->root) {
            grid->root->RemoveAll();  // its views are given back
            grid->root.reset();
        }
        Pump();
        state.ResumeTiming();
        pages->ShowPage("Grid");
        state.PauseTiming();
        Pump();
        state.ResumeTiming();
    }
}

void BM_FirstShowOfAThreeByThreePage(benchmark::State& state) { ShowGrid(state, true); }
BENCHMARK(BM_FirstShowOfAThreeByThreePage)->Unit(benchmark::kMicrosecond);

void BM_ShowingALoadedThreeByThreePageAgain(benchmark::State& state) { ShowGrid(state, false); }
BENCHMARK(BM_ShowingALoadedThreeByThreePageAgain)->Unit(benchmark::kMicrosecond);

// ---- the layout file ----

// A 4 x 4 grid whose four corner cells hold 2 x 2 grids of their own.
std::string NestedFourByFour()
{
    std::string grids;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            const bool corner = (r == 0 || r == 3) && (c == 0 || c == 3);
            const std::string at = "<GRID Row=\"" + std::to_string(r) + "\" Col=\"" + std::to_string(c) + "\"";
            if (!corner) {
                grids += at + " ViewType=\"1\"><VIEW ViewType=\"1\" GroupID=\"0\" WorkMode=\"0\"/></GRID>";
                continue;
            }
            const std::string inner = Grid(2, 2);
            const size_t from = inner.find("<SPLITTER"), to = inner.rfind("</PAGE>");
            grids += at + " ViewType=\"0\">" + inner.substr(from, to - from) + "</GRID>";
        }
    return "<PAGE><SPLITTER Rows=\"4\" Cols=\"4\" Rect=\"0,400,0,400\" RowH=\"100,100,100,100\" "
           "ColW=\"100,100,100,100\">" +
           grids + "</SPLITTER></PAGE>";
}

// A page of the frame read from the nested layout; false when it does not load.
bool ReadNested(World& world, CPageFrame* pages, CPageFrame::Page& page)
{
    write_file(world.tree / "in.xml", NestedFourByFour());
    page.root = std::make_unique<CSSplitter>(pages, nullptr);
    return pages->LoadPageLayout(page, world.tree / "in.xml");
}

void BM_NestedLayoutSavedAndRead(benchmark::State& state)
{
    World world;
    CPageFrame* pages = world.Open();
    CPageFrame::Page source;
    if (!ReadNested(world, pages, source)) {
        state.SkipWithError("the layout does not load");
        return;
    }
    const std::string out = world.tree / "out.xml";
    for (auto _ : state) {
        source.modified = true;
        pages->SavePageLayout(source, out);
        CPageFrame::Page copy;
        copy.root = std::make_unique<CSSplitter>(pages, nullptr);
        benchmark::DoNotOptimize(pages->LoadPageLayout(copy, out));
        state.PauseTiming();
        copy.root->RemoveAll();
        Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_NestedLayoutSavedAndRead)->Unit(benchmark::kMicrosecond);

void BM_BareXmlOfTheSameLayoutWrittenAndRead(benchmark::State& state)
{
    World world;
    CPageFrame* pages = world.Open();
    CPageFrame::Page source;
    ReadNested(world, pages, source);
    source.modified = true;
    pages->SavePageLayout(source, world.tree / "written.xml");
    config_xml::pt::ptree doc;
    config_xml::read_file(world.tree / "written.xml", doc);
    const std::string out = world.tree / "out.xml";
    for (auto _ : state) {
        config_xml::write_file(out, doc);
        config_xml::pt::ptree again;
        benchmark::DoNotOptimize(config_xml::read_file(out, again));
    }
}
BENCHMARK(BM_BareXmlOfTheSameLayoutWrittenAndRead)->Unit(benchmark::kMicrosecond);

}  // namespace
