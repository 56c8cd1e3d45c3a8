#include "gui_fixture.h"

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255), kGreen = RGB(0, 160, 0);

TEST_F(GuiTest, AMonochromeMaskKeysOutTheSourceBackground) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    Pump();
    CClientDC dc(&w);
    MemoryBitmap src(&dc, 4, 1, false), mask(&dc, 4, 1, true);
    const COLORREF row[4] = {kWhite, RGB(255, 0, 0), kWhite, RGB(0, 0, 255)};
    for (int x = 0; x < 4; ++x) src.dc.SetPixel(x, 0, row[x]);
    // Colour to monochrome: the source's background colour becomes white, the rest black.
    src.dc.SetBkColor(kWhite);
    mask.dc.BitBlt(0, 0, 4, 1, &src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mask.dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(mask.dc.GetPixel(1, 0), RGB(0, 0, 0));
    // Monochrome to colour takes the destination's background and text colours.
    dc.FillSolidRect(0, 0, 20, 20, kGreen);
    dc.SetBkColor(kWhite);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.BitBlt(2, 2, 4, 1, &src.dc, 0, 0, SRCINVERT);
    dc.BitBlt(2, 2, 4, 1, &mask.dc, 0, 0, SRCAND);
    dc.BitBlt(2, 2, 4, 1, &src.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dc.GetPixel(2, 2), kGreen);
    EXPECT_EQ(dc.GetPixel(3, 2), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(4, 2), kGreen);
    EXPECT_EQ(dc.GetPixel(5, 2), RGB(0, 0, 255));
}

TEST_F(GuiTest, AClipPathLimitsFillingToTheShape) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 60, 60, kWhite);
    const POINT triangle[3] = {{0, 0}, {50, 0}, {0, 50}};
    ASSERT_TRUE(dc.BeginPath());
    dc.Polygon(triangle, 3);
    ASSERT_TRUE(dc.EndPath());
    ASSERT_TRUE(dc.SelectClipPath(RGN_COPY));
    dc.FillSolidRect(0, 0, 60, 60, kGreen);
    EXPECT_EQ(dc.GetPixel(5, 5), kGreen);
    EXPECT_EQ(dc.GetPixel(40, 40), kWhite);
    dc.SelectClipRgn(nullptr);
    dc.FillSolidRect(40, 40, 5, 5, kGreen);
    EXPECT_EQ(dc.GetPixel(42, 42), kGreen);
}

TEST_F(GuiTest, ShapesFillTheirInsideAndOutlineWithThePen) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 60, 60));
    Pump();
    CClientDC dc(&w);
    dc.FillSolidRect(0, 0, 60, 60, kWhite);
    CPen pen(PS_SOLID, 1, RGB(0, 0, 255));
    CBrush brush(kGreen);
    dc.SelectObject(&pen);
    dc.SelectObject(&brush);
    dc.Rectangle(10, 10, 30, 20);
    EXPECT_EQ(dc.GetPixel(10, 10), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(29, 19), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(30, 15), kWhite);
    EXPECT_EQ(dc.GetPixel(20, 15), kGreen);
    dc.Ellipse(30, 30, 50, 50);
    EXPECT_EQ(dc.GetPixel(40, 40), kGreen);
    EXPECT_EQ(dc.GetPixel(31, 31), kWhite);
    CBrush hatch(HS_CROSS, RGB(255, 0, 0));
    CRect r(0, 40, 16, 56);
    dc.FillRect(&r, &hatch);
    int red = 0;
    for (int x = 0; x < 16; ++x) red += dc.GetPixel(x, 44) == RGB(255, 0, 0);
    EXPECT_EQ(red, 16) << "a cross hatch has a full line every eight rows";
}

TEST_F(GuiTest, DeletingASelectedObjectWaitsUntilItIsDeselected) {
    RecordingWnd w;
    ASSERT_TRUE(CreateTop(w, 0, 0, 20, 20));
    CClientDC dc(&w);
    auto* pen = new CPen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(pen);
    delete pen;
    dc.MoveTo(0, 5);
    dc.LineTo(10, 5);
    EXPECT_EQ(dc.GetPixel(3, 5), RGB(255, 0, 0));
    dc.SelectObject(old);
}
}  // namespace
