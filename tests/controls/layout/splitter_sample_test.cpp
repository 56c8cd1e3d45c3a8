#include "splitter_sample.h"
#include "tests/platform/winui/gui_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

using namespace qen::winui::testing;
using namespace splitter_sample;

namespace {

CRect InSplitter(CSSplitterWnd& s, CWnd* w) {
    CRect r;
    w->GetWindowRect(&r);
    s.ScreenToClient(&r);
    return r;
}

TEST_F(GuiTest, ASamplePageShowsFourViewsWithTheInformationColumnFolded) {
    const std::string folder = ::testing::TempDir() + "qen_splitter_sample_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    WriteSkins(folder);
    std::unique_ptr<SamplePage> page = CreateSamplePage(CRect(30, 30, 930, 590), folder);
    ASSERT_NE(page, nullptr);
    Pump(100);
    CSSplitterWnd& s = *page->splitter;
    EXPECT_EQ(s.GetSplitter()->GetViewCount(), 4);

    // The information column is folded to its strip; the rest went to the left column.
    EXPECT_EQ(page->right_fold->GetColumnWidth(1), 10);
    EXPECT_EQ(InSplitter(s, page->info).Width(), 10 - 2 * 2 - 1);
    const CRect chart = InSplitter(s, page->chart);
    const CRect quotes = InSplitter(s, page->quotes);
    const CRect ticks = InSplitter(s, page->ticks);
    EXPECT_GT(chart.Width(), 850);
    EXPECT_EQ(quotes.top, ticks.top);
    EXPECT_GT(quotes.top, chart.bottom);
    EXPECT_GT(quotes.Width(), ticks.Width());

    // Every view scrolls with a bar sized to its skin, along its right edge.
    for (SampleView* v : {page->chart, page->quotes, page->ticks}) {
        CRect bar, view;
        v->vertical.GetWindowRect(&bar);
        v->GetWindowRect(&view);
        EXPECT_EQ(bar.Width(), 16);
        EXPECT_EQ(bar.right, view.right);
    }
    CRect horizontal;
    page->chart->horizontal.GetWindowRect(&horizontal);
    EXPECT_EQ(horizontal.Height(), 16);

    // The active chart is framed in the selected colour, the others in the border colour.
    EXPECT_EQ(BackingPixel(&s, chart.left - 1, chart.top + 20), RGB(255, 200, 0));
    EXPECT_EQ(BackingPixel(&s, quotes.left - 1, quotes.top + 20), s.GetBorderColor());

    if (const char* path = std::getenv("QEN_SPLITTER_SCREENSHOT")) {
        Pump(300);
        EXPECT_TRUE(SaveScreenshot(page->frame, path));
    }
    page.reset();
    std::filesystem::remove_all(folder);
}

}  // namespace
