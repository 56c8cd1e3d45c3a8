// The container views: the cell grid (layout, grid lines, messages passed on to the cells), the
// stacked panes with their draggable split lines, and the create-page view's picture and click.
#include "app/charts/chart_color.h"
#include "app/pages/containers/cell_view.h"
#include "app/pages/containers/create_page_view.h"
#include "app/pages/containers/hsplitter_view.h"
#include "app/shell/shell_messages.h"
#include "tests/app/pages/page_world.h"
#include "tests/support/png_writer.h"

using namespace page_test;
using namespace qen::winui::testing;

namespace {

// A cell that records the codes of the messages it handles.
class RecordingCell : public CBaseView {
public:
    std::vector<int> codes;
    // Keeps the code and not the pointer, since the message may be deleted once its last reference
    // is given back.
    void OnMessage(XMessage* msg) override { codes.push_back(msg->GetCode()); }
};

// A grid whose size and cells the test chooses, as a derived view does.
class TestCellView : public CCellView {
public:
    // Only sets the members. Nothing is laid out until RecalcLayout is called, while passing
    // messages on needs no more than the list of cells.
    void SetGrid(int rows, int columns, std::vector<CBaseView*> cells)
    {
        m_rows = rows, m_columns = columns, m_cells = std::move(cells);
    }
};

// Panes stacked as the test lays them out.
class TestSplitterView : public CHSplitterView {
public:
    void SetPanes(std::vector<CRect> panes) { m_paneRects = std::move(panes); }
    // Called after SetPanes in the tests that draw or drag; the hit test works on the rectangles
    // alone and does without it.
    void ClearDirty() { m_dirty = false; }
};

// A message that counts its own destruction.
class CountedMessage : public XMessage {
public:
    // Counts in a variable of the test, which must therefore outlive the message.
    CountedMessage(int code, int& deaths) : XMessage(code), m_deaths(deaths) {}

protected:
    ~CountedMessage() override { ++m_deaths; }

private:
    int& m_deaths;
};

class ContainerViewsTest : public PageWorld {
protected:
    void SetUp() override
    {
        PageWorld::SetUp();
        frame = MakeFrame(CSize(400, 300));
    }

    template <class View>
    View* Make(const CRect& rect, CWnd* parent = nullptr)
    {
        return CreateViewOf<View>(frame, rect, parent);
    }

    // Goes through screen coordinates to the parent's client area, the system in which the grid
    // gives its cell rectangles.
    static CRect WindowRectIn(CWnd* child, CWnd* parent)
    {
        CRect rect;
        child->GetWindowRect(&rect);
        parent->ScreenToClient(&rect);
        return rect;
    }

    TestFrame* frame = nullptr;
};

TEST_F(ContainerViewsTest, TheGridIsLaidOutInEqualPartsAndOnlyACompleteGridMovesItsCells)
{
    // In the first row 100 pixels are cut at 33 and 66, so the last part takes the odd pixel. Each
    // part then loses one pixel on every side: 33 to 66 becomes 34 to 65, which leaves the line at
    // 33 uncovered. Rows or columns of 0 give no grid, so nothing is divided by them.
    const struct {
        const char* name;
        int rows, columns, cells;
        std::vector<CRect> rects;  // after the 1-pixel shrink
        bool moved;
        std::vector<int> lineYs;  // horizontal grid lines at x = 10
    } cases[] = {
        {"three rows over 100 pixels", 3, 1, 3, {{1, 1, 59, 32}, {1, 34, 59, 65}, {1, 67, 59, 99}}, true, {33, 66}},
        {"one cell fills the client less a pixel", 1, 1, 1, {{1, 1, 59, 99}}, true, {}},
        {"too few cells: rectangles only", 2, 1, 1, {{1, 1, 59, 49}, {1, 51, 59, 99}}, false, {50}},
        {"no cells, as constructed: background only", 0, 0, 0, {}, false, {}},
        {"cells but no rows: no grid", 0, 2, 2, {}, false, {}},
        {"cells but no columns: no grid", 2, 0, 2, {}, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* grid = Make<TestCellView>(CRect(0, 0, 60, 100));
        ASSERT_NE(grid, nullptr);
        std::vector<CBaseView*> cells;
        // All the cells start at the same small rectangle, which is none of the grid's, so one
        // that was not moved can be told from one that was.
        for (int i = 0; i < c.cells; ++i) cells.push_back(Make<RecordingCell>(CRect(40, 80, 50, 90), grid));
        grid->SetGrid(c.rows, c.columns, cells);
        grid->RecalcLayout();
        Pump();
        EXPECT_EQ(grid->GetCellRects(), c.rects);
        // The rectangle is looked up only where cells are moved; the other cases have fewer
        // rectangles than cells, and the index would run past the end.
        for (size_t i = 0; i < cells.size(); ++i)
            EXPECT_EQ(WindowRectIn(cells[i], grid), c.moved ? c.rects[i] : CRect(40, 80, 50, 90)) << i;
        // Colour 4 is the line and colour 1 the background. Height 10 carries no line in any case,
        // while 50 does so only with two rows.
        for (int y : {10, 33, 50, 66}) {
            const bool line = std::find(c.lineYs.begin(), c.lineYs.end(), y) != c.lineYs.end();
            EXPECT_EQ(BackingPixel(grid, 10, y), XGetColor(line ? 4 : 1)) << "y " << y;
        }
        grid->DestroyWindow();
    }
}

TEST_F(ContainerViewsTest, EveryCellWithAWindowGetsTheMessageWithOneReferenceOfItsOwn)
{
    auto* grid = Make<TestCellView>(CRect(0, 0, 100, 100));
    ASSERT_NE(grid, nullptr);
    auto* first = Make<RecordingCell>(CRect(0, 0, 10, 10), grid);
    auto* second = Make<RecordingCell>(CRect(0, 0, 10, 10), grid);
    // It never gets a window, so no window's end can free it and the test deletes it itself.
    auto* windowless = new RecordingCell;  // an entry without a window is passed over
    grid->SetGrid(2, 2, {first, nullptr, windowless, second});

    int deaths = 0;
    XMessage* msg = new CountedMessage(23, deaths);
    // The grid hands the message on through the cells' queues, so they have it only after Pump.
    grid->OnMessage(msg);
    Pump();
    EXPECT_EQ(first->codes, std::vector<int>{23});
    EXPECT_EQ(second->codes, std::vector<int>{23});
    EXPECT_TRUE(windowless->codes.empty());
    // The test still holds the first reference. A cell that released once too often would have
    // deleted the message by now.
    EXPECT_EQ(deaths, 0) << "the cells gave back only their own references";
    msg->Release();
    EXPECT_EQ(deaths, 1);
    delete windowless;
}

TEST_F(ContainerViewsTest, ASplitLineIsHitWithinThreePixelsButNeverTheFirstPanesTop)
{
    auto* view = Make<TestSplitterView>(CRect(0, 0, 200, 150));
    ASSERT_NE(view, nullptr);
    view->SetPanes({{0, 0, 200, 50}, {0, 50, 200, 100}, {0, 100, 200, 150}});
    const struct {
        int y, pane;
    } cases[] = {{47, 1}, {50, 1}, {53, 1}, {46, -1}, {54, -1}, {97, 2}, {103, 2}, {104, -1}, {0, -1}, {3, -1}};
    for (const auto& c : cases) EXPECT_EQ(view->HitTestSplit(CPoint(20, c.y)), c.pane) << "y " << c.y;
}

TEST_F(ContainerViewsTest, ADraggedSplitLineLeavesBothPanesTwentyPixelsAndNothingMovesInEditMode)
{
    // The two panes share 100 pixels, so the line can go from 20 to 80: a release at 3 stops it at
    // 20, and one at 97 at 80. What one pane loses the other gains, and their outer edges stay.
    const struct {
        const char* name;
        bool editing;
        int from, to;  // the press and the release, y at x = 20
        CRect upper, lower;
    } cases[] = {
        {"down by 10", false, 50, 60, {0, 0, 200, 60}, {0, 60, 200, 100}},
        {"up to the upper pane's top", false, 52, 3, {0, 0, 200, 20}, {0, 20, 200, 100}},
        {"down to the lower pane's bottom", false, 48, 97, {0, 0, 200, 80}, {0, 80, 200, 100}},
        {"a press 4 pixels off starts nothing", false, 54, 70, {0, 0, 200, 50}, {0, 50, 200, 100}},
        {"no drag in edit mode", true, 50, 70, {0, 0, 200, 50}, {0, 50, 200, 100}},
    };
    frame->pages = std::make_unique<CPageFrame>();  // the edit flag the views read
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->pages->SetEditMode(c.editing);
        auto* view = Make<TestSplitterView>(CRect(0, 0, 200, 100));
        ASSERT_NE(view, nullptr);
        view->SetPanes({{0, 0, 200, 50}, {0, 50, 200, 100}});
        view->ClearDirty();
        // The pointer comes to the line before the press, as a real one would.
        MouseMove(view, CPoint(20, c.from));
        MouseDown(view, CPoint(20, c.from));
        // A stop half way, so that the drag handles more than one move before the release.
        MouseMove(view, CPoint(20, (c.from + c.to) / 2));
        MouseMove(view, CPoint(20, c.to));
        MouseUp(view, CPoint(20, c.to));
        Pump();
        // Holds in every row: after a finished drag, and where none was started.
        EXPECT_FALSE(view->IsTracking());
        ASSERT_EQ(view->GetPaneRects().size(), 2u);
        EXPECT_EQ(view->GetPaneRects()[0], c.upper);
        EXPECT_EQ(view->GetPaneRects()[1], c.lower);
        view->DestroyWindow();
    }
    // Taken away again before the frame is torn down.
    frame->pages.reset();
}

TEST_F(ContainerViewsTest, TheTrackerDrawnTwiceRestoresThePixels)
{
    auto* view = Make<TestSplitterView>(CRect(0, 0, 200, 100));
    ASSERT_NE(view, nullptr);
    view->SetPanes({{0, 0, 200, 50}, {0, 50, 200, 100}});
    view->ClearDirty();
    // The view has to be painted before its pixels are taken as the state to return to.
    Pump();
    std::vector<COLORREF> before;
    // Two rows of pixels around the line at 50, eight columns wide, which makes 16 samples.
    for (int x = 0; x < 8; ++x)
        for (int y : {49, 50}) before.push_back(BackingPixel(view, x, y));
    auto band = [&] {
        std::vector<COLORREF> now;
        for (int x = 0; x < 8; ++x)
            for (int y : {49, 50}) now.push_back(BackingPixel(view, x, y));
        return now;
    };
    view->StartTracking(1);
    EXPECT_TRUE(view->IsTracking());
    // The samples are compared as a whole, so a tracker whose pattern leaves some of the pixels
    // alone still counts as shown.
    EXPECT_NE(band(), before) << "the tracker shows";
    // Ends the tracking without applying it: the line drawn must go and the panes must stay as
    // they were.
    view->StopTracking(false);
    EXPECT_EQ(band(), before);
    EXPECT_EQ(view->GetPaneRects()[1].top, 50) << "no move without apply";
}

class CreatePageViewTest : public ContainerViewsTest {
protected:
    // The same colour as in WritePicture, where it is packed the other way round: a COLORREF has
    // red in its lowest byte, the picture's pixels have blue there.
    static constexpr COLORREF kPicture = RGB(10, 200, 30);

    // Writes an opaque picture of one colour, 40 by 30, so a single pixel tells whether it was
    // drawn. It is written before the view is made.
    void WritePicture() const
    {
        png_writer::write(tree / "Sys/Res/create_page.png", 40, 30,
                          [](int, int) { return 0xFF000000u | (10u << 16) | (200u << 8) | 30u; });
    }

    CBaseView* MakeCreatePage() { return MakeView(CCreatePageView::kViewType, frame, frame); }
};

TEST_F(CreatePageViewTest, TheFactoryMakesItAndAClickOnTheCentredPicturePostsTheCreateCommand)
{
    WritePicture();
    CBaseView* made = MakeCreatePage();
    auto* view = dynamic_cast<CCreatePageView*>(made);
    ASSERT_NE(view, nullptr);
    view->MoveWindow(0, 0, 200, 100);
    Pump();
    EXPECT_EQ(view->GetViewType(), 26);
    // The picture is centred in 200 by 100: (200 - 40) / 2 gives 80 and (100 - 30) / 2 gives 35.
    EXPECT_EQ(view->GetPictureRect(), CRect(80, 35, 120, 65));
    EXPECT_EQ(BackingPixel(view, 100, 50), kPicture);
    EXPECT_EQ(BackingPixel(view, 5, 5), XGetColor(1));

    Click(view, CPoint(10, 10));
    Pump();
    EXPECT_TRUE(frame->delivered.empty()) << "outside the picture";
    // One pixel inside the picture's upper left corner, so the whole picture takes the click and
    // not only its middle.
    Click(view, CPoint(81, 36));
    Pump();
    ASSERT_EQ(frame->delivered.size(), 1u);
    EXPECT_EQ(frame->delivered[0].code, 1);
    EXPECT_EQ(frame->delivered[0].first, "3731");
}

TEST_F(CreatePageViewTest, WithoutThePictureOnlyTheBackgroundShowsAndAClickPostsNothing)
{
    // No picture has been written here, and the view must still be made and painted.
    CBaseView* view = MakeCreatePage();
    ASSERT_NE(view, nullptr);
    view->MoveWindow(0, 0, 200, 100);
    Pump();
    for (const CPoint p : {CPoint(100, 50), CPoint(100, 80), CPoint(0, 0)}) EXPECT_EQ(BackingPixel(view, p.x, p.y), XGetColor(1));
    Click(view, CPoint(100, 50));
    // The corner is tried as well, because an empty rectangle at 0, 0 must not count as hit.
    Click(view, CPoint(0, 0));
    Pump();
    EXPECT_TRUE(frame->delivered.empty());
}

}  // namespace
