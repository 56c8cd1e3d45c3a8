/*
 * Checks the pie control through what it paints and what its legend says. Each test creates a pie
 * inside a plain parent window and adds items given as a value with a face and a side colour. The
 * drawing tests then pump messages so that painting happens, and read pixels at points measured
 * from the rectangle the control itself reports. The legend test needs no pumping, since it asks
 * for the strings directly.
 */
#include "controls/widgets/pie_wnd.h"
#include "tests/platform/winui/gui_fixture.h"

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kBack = RGB(240, 240, 240), kRed = RGB(220, 0, 0), kBlue = RGB(0, 0, 220),
                   kDarkRed = RGB(110, 0, 0);

class ProbePie : public CSPieWnd {
public:
    using CSPieWnd::GetPieRect;
    using CSPieWnd::LegendText;
    // The index must name an existing item; removing one moves the later ones down a place.
    const PieItem& Item(int i) const { return items[static_cast<size_t>(i)]; }
};

class PieTest : public GuiTest {
protected:
    void SetUp() override { ASSERT_TRUE(CreateTop(parent, 40, 40, 300, 300)); }
    void TearDown() override {
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    CWnd parent;
};

TEST_F(PieTest, RatiosSplitTheCircleCounterClockwiseFromThreeOClock) {
    const struct {
        const char* what;
        std::vector<std::pair<double, COLORREF>> items;
        COLORREF above, below, centre;  // half-way up and down from the centre, and the centre's left
    } cases[] = {
        {"two equal items: the first the upper half, the second the lower", {{5, kRed}, {5, kBlue}}, kRed, kBlue, kRed},
        {"values of 0 draw nothing", {{0, kRed}, {0, kBlue}}, kBack, kBack, kBack},
        {"an empty item before a full one", {{0, kRed}, {3, kBlue}}, kBlue, kBlue, kBlue},
    };
    for (const auto& c : cases) {
        ProbePie pie;
        ASSERT_TRUE(pie.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 260), &parent, 9));
        pie.SetBkColor(kBack);
        for (const auto& [value, color] : c.items) pie.AddPieItem(value, L"", color, color);
        Pump();
        const CRect r = pie.GetPieRect();
        ASSERT_EQ(r.Width(), r.Height()) << "a flat pie is round";
        const CPoint centre = r.CenterPoint();
        const int q = r.Height() / 4;
        EXPECT_EQ(BackingPixel(&pie, centre.x, centre.y - q), c.above) << c.what;
        EXPECT_EQ(BackingPixel(&pie, centre.x, centre.y + q), c.below) << c.what;
        // Two pixels above the centre line keeps the probe off the border between the halves. With
        // two equal items this is the far end of the first one's sweep from 0 to 180 degrees, so
        // it is still red.
        EXPECT_EQ(BackingPixel(&pie, centre.x - q, centre.y - 2), c.centre) << c.what;
        pie.DestroyWindow();
    }
}

TEST_F(PieTest, TheLegendWritesSmallRatiosWithASpace) {
    ProbePie pie;
    ASSERT_TRUE(pie.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 260), &parent, 9));
    pie.AddPieItem(1, L"沪市", kRed, kRed);
    pie.AddPieItem(2, L"深市", kBlue, kBlue);
    pie.AddPieItem(7, L"其他", kBlue, kBlue);
    // 1 of 10 in double precision lies just under the single-precision tenth.
    EXPECT_EQ(pie.LegendText(pie.Item(0)), L"沪市: 10.0%");
    EXPECT_EQ(pie.LegendText(pie.Item(1)), L"深市:20.0%");
    EXPECT_EQ(pie.LegendText(pie.Item(2)), L"其他:70.0%");
    // Ratios follow the items that remain: the total drops from 10 to 9, so the value 2 goes from
    // 20.0% to 2/9, or 22.2%.
    pie.RemoveItem(0);
    EXPECT_EQ(pie.GetPieItemCount(), 2);
    EXPECT_EQ(pie.LegendText(pie.Item(0)), L"深市:22.2%");
}

TEST_F(PieTest, AThreeDPieStandsOnASideOfItsSolidHeight) {
    ProbePie pie;
    ASSERT_TRUE(pie.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 200), &parent, 9));
    pie.SetBkColor(kBack);
    pie.SetStyleEx(PWS_3D);
    pie.SetSolidHeight(10);
    pie.AddPieItem(4, L"A", kRed, kDarkRed);
    Pump();
    const CRect r = pie.GetPieRect();
    const int cx = r.CenterPoint().x;
    // The solid height is 10, so 3 pixels above the bottom lies on the side and 25 above it lies
    // on the face. A single item fills the whole ellipse, so no other colour can appear at either
    // point.
    EXPECT_EQ(BackingPixel(&pie, cx, r.bottom - 3), kDarkRed) << "the side below the face";
    EXPECT_EQ(BackingPixel(&pie, cx, r.bottom - 25), kRed) << "the face";
    EXPECT_EQ(BackingPixel(&pie, cx, r.bottom + 2), kBack);
    EXPECT_GT(r.Width(), r.Height()) << "the 3-D pie fills its area as an ellipse";
}
}  // namespace
