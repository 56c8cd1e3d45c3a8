#include "tabbed_panel_probe.h"

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kBackground = RGB(1, 2, 3);
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kTopLeft = 0xFF000000, kOpaque = 0xFFFFFFFF;

// A colour that names a skin column and state row.
COLORREF SkinColor(int column, int state) { return RGB(column * 4, state * 50, 200); }

// A fixed-mode panel whose single blank button is `width` wide, skinned with `skin`.
void SkinOneButton(ProbePanel& panel, CBitmap& skin, int width, COLORREF transparent) {
    panel.SetBackgroundColor(kBackground);
    panel.SetHorzPadWidthOfButtonText(width / 2, width - width / 2);
    ASSERT_TRUE(panel.SetButtonBitmap(&skin, 0, 0, transparent));
    panel.AddButton(1, L"", -1);
    panel.SetSelectedIndex(0);
    Pump();
}

TEST_F(TabbedPanelTest, AButtonSkinKeepsItsEndsAndRepeatsItsMiddleColumn) {
    const struct {
        int skin_width, button_width;
        std::vector<std::pair<int, int>> columns;  // button x -> skin column
    } cases[] = {
        // 30 on 100: columns 0-14 and 15-29 at the ends, column 15 seventy times between.
        {30, 100, {{0, 0}, {14, 14}, {15, 15}, {50, 15}, {84, 15}, {85, 15}, {86, 16}, {99, 29}}},
        // 60 on 40: the skin's first 20 and last 20 columns.
        {60, 40, {{0, 0}, {19, 19}, {20, 40}, {39, 59}}},
    };
    for (const auto& c : cases) {
        ProbePanel p;
        ASSERT_TRUE(p.Create(CRect(0, 0, 10, 10), &parent, 8, WS_VISIBLE | TPS_FIXEDBUTTONS));
        CBitmap skin;
        PaintBitmap(skin, c.skin_width, 50, [](int x, int y) { return SkinColor(x, y / 10); });
        SkinOneButton(p, skin, c.button_width, kOpaque);
        EXPECT_EQ(p.ButtonRect(0), CRect(0, 0, c.button_width, 10));
        for (const auto& [x, column] : c.columns)
            for (int y : {0, 9})  // the selected state's row, stretched 1:1
                EXPECT_EQ(BackingPixel(&p, x, y), SkinColor(column, 2)) << c.skin_width << " on " << c.button_width << " x " << x;
        p.DestroyWindow();
    }
}

TEST_F(TabbedPanelTest, TheTransparentColourIsLeftOutOfTheSkinAndOfItsHitArea) {
    // Columns 0-4 magenta (the top-left pixel too), the rest blue.
    const struct {
        COLORREF transparent;
        COLORREF at_2, at_10;  // shown at x 2 and 10
        int hit_2, hit_10;
    } cases[] = {
        {kTopLeft, kBackground, kBlue, -1, 0},
        {kOpaque, kMagenta, kBlue, 0, 0},
        {kBlue, kMagenta, kBackground, 0, -1},
    };
    for (const auto& c : cases) {
        ProbePanel p;
        ASSERT_TRUE(p.Create(CRect(0, 0, 10, 10), &parent, 8, WS_VISIBLE | TPS_FIXEDBUTTONS));
        CBitmap skin;
        PaintBitmap(skin, 20, 50, [](int x, int) { return x < 5 ? kMagenta : kBlue; });
        SkinOneButton(p, skin, 20, c.transparent);
        EXPECT_EQ(BackingPixel(&p, 2, 4), c.at_2) << std::hex << c.transparent;
        EXPECT_EQ(BackingPixel(&p, 10, 4), c.at_10) << std::hex << c.transparent;
        EXPECT_EQ(p.HitTestItem(CPoint(2, 4)), c.hit_2);
        EXPECT_EQ(p.HitTestItem(CPoint(10, 4)), c.hit_10);
        p.DestroyWindow();
    }
}

TEST_F(TabbedPanelTest, HitTestsReadTheMaskAtTheColumnThatIsDrawn) {
    // A 31 wide skin whose last column is transparent: on a 40 wide button that column lies at
    // the button's last pixel, which neither shows the skin nor takes clicks.
    ASSERT_TRUE(Make(10, WS_VISIBLE | TPS_FIXEDBUTTONS));
    CBitmap skin;
    PaintBitmap(skin, 31, 20, [](int x, int) { return x == 30 ? kMagenta : kBlue; });
    SkinOneButton(panel, skin, 40, kMagenta);
    const struct {
        int x;
        int hit;
        COLORREF shown;
    } cases[] = {{0, 0, kBlue}, {20, 0, kBlue}, {38, 0, kBlue}, {39, -1, kBackground}};
    for (const auto& c : cases) {
        EXPECT_EQ(panel.HitTestItem(CPoint(c.x, 1)), c.hit) << c.x;
        EXPECT_EQ(BackingPixel(&panel, c.x, 1), c.shown) << c.x;
    }
    EXPECT_EQ(panel.HitTestItem(CPoint(20, 5)), -1) << "below the skin's state height";
}

TEST_F(TabbedPanelTest, SwitchingBottomOnAndOffAgainRestoresSkinMaskAndMark) {
    ASSERT_TRUE(Make(100, WS_VISIBLE | TPS_FIXEDBUTTONS));
    // Bands of 3 rows (odd: the middle row stays), rows told apart; some pixels transparent.
    CBitmap skin, mark;
    PaintBitmap(skin, 4, 15, [](int x, int y) { return x == 0 && y % 3 == 0 ? kMagenta : RGB(y * 16, 100, x * 30); });
    PaintBitmap(mark, 3, 4, [](int x, int y) { return (x + y) % 3 == 0 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
    ASSERT_TRUE(panel.SetButtonBitmap(&skin, 0, 0, kMagenta));
    ASSERT_TRUE(panel.SetPopflagBitmap(&mark, RGB(255, 255, 255)));
    const auto skin0 = BitmapPixels(panel.ButtonSkin());
    const auto mask0 = BitmapPixels(panel.ButtonMask());
    const auto mark0 = BitmapPixels(panel.Popflag());
    ASSERT_EQ(skin0.size(), 60u);
    ASSERT_EQ(mark0.size(), 12u);

    panel.ModifyStyle(0, TPS_BOTTOM);
    const auto skin1 = BitmapPixels(panel.ButtonSkin());
    const auto mask1 = BitmapPixels(panel.ButtonMask());
    const auto mark1 = BitmapPixels(panel.Popflag());
    for (int band = 0; band < 5; ++band)
        for (int row = 0; row < 3; ++row)
            for (int x = 0; x < 4; ++x) {
                const size_t flipped = static_cast<size_t>((band * 3 + row) * 4 + x);
                const size_t original = static_cast<size_t>((band * 3 + 2 - row) * 4 + x);
                EXPECT_EQ(skin1[flipped], skin0[original]) << band << " " << row << " " << x;
                EXPECT_EQ(mask1[flipped], mask0[original]);
            }
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(mark1[static_cast<size_t>(row * 3 + x)], mark0[static_cast<size_t>((3 - row) * 3 + x)]);

    panel.ModifyStyle(TPS_BOTTOM, 0);
    EXPECT_EQ(BitmapPixels(panel.ButtonSkin()), skin0);
    EXPECT_EQ(BitmapPixels(panel.ButtonMask()), mask0);
    EXPECT_EQ(BitmapPixels(panel.Popflag()), mark0);
}

TEST_F(TabbedPanelTest, TheBackgroundSkinIsDrawnIntoTheButtonAreaByItsMode) {
    // A 10 wide skin in an area 200 wide ([16, 216) between the arrows).
    const struct {
        int mode;
        std::vector<std::pair<int, int>> columns;  // x -> skin column
    } cases[] = {
        {4, {{16, 0}, {25, 9}, {26, 9}, {120, 9}, {215, 9}}},               // at the left, column 9 190 times
        {3, {{16, 0}, {205, 0}, {206, 0}, {207, 1}, {215, 9}}},             // at the right, column 0 before it
        {5, {{16, 0}, {20, 4}, {21, 5}, {210, 5}, {211, 5}, {215, 9}}},     // cut in two, column 5 between
    };
    for (const auto& c : cases) {
        ProbePanel p;
        ASSERT_TRUE(p.Create(CRect(0, 0, 232, 24), &parent, 8, WS_VISIBLE));
        CBitmap skin;
        PaintBitmap(skin, 10, 24, [](int x, int) { return RGB(x * 20, 50, 50); });
        ASSERT_TRUE(p.SetTabBkBitmap(&skin, c.mode));
        Pump();
        ASSERT_EQ(p.ButtonArea(), CRect(16, 0, 216, 24));
        for (const auto& [x, column] : c.columns)
            EXPECT_EQ(BackingPixel(&p, x, 12), RGB(column * 20, 50, 50)) << "mode " << c.mode << " x " << x;
        p.DestroyWindow();
    }
}

TEST_F(TabbedPanelTest, ADisabledArrowWithoutASkinLooksEtched) {
    ASSERT_TRUE(Make(200));
    panel.SetBackgroundColor(kBackground);
    Pump();
    ASSERT_EQ(panel.LeftArrowState(), 2);
    ASSERT_EQ(panel.LeftArrow(), CRect(0, 0, 16, 24));
    // The glyph's box is at (5, 7): its tip at column 0, row 4; its base at column 4, rows 0-8.
    const COLORREF disabled = RGB(112, 112, 112), white = RGB(255, 255, 255);
    const struct {
        int x, y;
        COLORREF color;
    } cases[] = {
        {5, 11, disabled},     // the tip
        {9, 7, disabled},      // the base's top
        {9, 15, disabled},     // the base's bottom
        {10, 8, white},        // the white copy's base, one pixel right and down
        {10, 16, white},
        {5, 10, kBackground},  // beside the tip
        {4, 11, kBackground},
    };
    for (const auto& c : cases) EXPECT_EQ(BackingPixel(&panel, c.x, c.y), c.color) << c.x << "," << c.y;
}
}  // namespace
