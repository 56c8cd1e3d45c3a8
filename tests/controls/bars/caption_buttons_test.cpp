/*
 * Paints caption buttons and whole captions into memory bitmaps and compares single pixels with
 * the expected colours, so drawing is checked without a visible window. The buttons are first
 * drawn alone in their states, then through DrawBarCaption, which places and colours them itself.
 * Title shortening is checked against widths measured on the same DC, and the last test moves a
 * pretended mouse over two buttons that share one tooltip control.
 */
#include "controls/bars/bar_caption.h"

#include "tests/platform/winui/gui_fixture.h"

#include <string>
#include <vector>

using namespace qen::winui::testing;

namespace {
// The canvas is filled with this colour, so finding it at a point means that nothing was drawn
// there.
constexpr COLORREF kPaper = RGB(255, 255, 255);

// A white bitmap to draw buttons on.
struct Canvas {
    // Members are built in the order they are declared, and `bitmap` needs the screen DC, so
    // `screen` has to stay first.
    CClientDC screen{nullptr};
    MemoryBitmap bitmap;
    explicit Canvas(int w = 40, int h = 40) : bitmap(&screen, w, h) { bitmap.dc.FillSolidRect(0, 0, w, h, kPaper); }
    COLORREF at(int x, int y) { return bitmap.dc.GetPixel(x, y); }
};

// The frame is the background less 40 in each channel and the fill is the background plus 40,
// modulo 256. In the last case 20 - 40 gives 236 and 39 - 40 gives 255 for the frame, while 230 +
// 40 = 270 gives 14 for the fill.
TEST_F(GuiTest, HoverFillAndFrameShiftEveryChannelBy40WrappingAt256) {
    struct Case {
        WORD state;
        COLORREF back;
        COLORREF frame, fill;  // kPaper: nothing drawn there
    } cases[] = {
        {CSDrawButton::kNormal, RGB(100, 150, 200), kPaper, kPaper},
        {CSDrawButton::kHover, RGB(100, 150, 200), RGB(60, 110, 160), RGB(140, 190, 240)},
        {CSDrawButton::kPressed, RGB(100, 150, 200), RGB(60, 110, 160), RGB(140, 190, 240)},
        {CSDrawButton::kHover, RGB(20, 230, 39), RGB(236, 190, 255), RGB(60, 14, 79)},
    };
    for (const Case& c : cases) {
        Canvas canvas;
        CSIconVStudDrawButton button;
        // The rectangle ends before 17, so (3, 3) and (16, 16) are opposite corners of the frame,
        // (4, 4) and (15, 15) lie just inside it, and (17, 17) is the first point outside.
        button.SetRect(CRect(3, 3, 17, 17));
        button.SetColors(c.back, RGB(0, 0, 0));
        button.SetState(c.state);
        button.Draw(&canvas.bitmap.dc);
        EXPECT_EQ(canvas.at(3, 3), c.frame) << "state " << c.state;
        EXPECT_EQ(canvas.at(16, 16), c.frame) << "state " << c.state;
        EXPECT_EQ(canvas.at(4, 4), c.fill) << "state " << c.state;
        EXPECT_EQ(canvas.at(15, 15), c.fill) << "state " << c.state;
        EXPECT_EQ(canvas.at(17, 17), kPaper) << "nothing outside the button";
    }
}

TEST_F(GuiTest, PinGlyphsArePaintedPixelForPixelWithoutTheirLineEnds) {
    struct Case {
        const char* name;
        CSDrawButton* button;
        std::vector<std::string> art;  // 14 x 14 from the button's top-left corner
    };
    CSIconVStudDrawButton upright;
    CSIconHStudDrawButton lying;
    const Case cases[] = {
        {"upright", &upright,
         {"..............", "..............", "....#####.....", "....#..##.....", "....#..##.....",
          "....#..##.....", "....#..##.....", "....#..##.....", "..#########...", "......#.......",
          "......#.......", "......#.......", "..............", ".............."}},
        {"lying", &lying,
         {"..............", "..............", ".....#........", ".....#........", ".....#######..",
          ".....#.....#..", ".#####.....#..", ".....#######..", ".....#######..", ".....#........",
          ".....#........", "..............", "..............", ".............."}},
    };
    constexpr COLORREF kInk = RGB(20, 40, 160);
    for (const Case& c : cases) {
        Canvas canvas;
        // The corner is off the origin and differs in x and y, so a glyph drawn from the wrong
        // corner or with swapped axes would not match the art.
        c.button->SetRect(CRect(5, 7, 19, 21));
        c.button->SetColors(RGB(200, 200, 200), kInk);
        // The button is in its normal state, which fills nothing: dots in the art must still be
        // paper and not the grey passed as background.
        c.button->Draw(&canvas.bitmap.dc);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 14; ++x)
                EXPECT_EQ(canvas.at(5 + x, 7 + y), c.art[y][x] == '#' ? kInk : kPaper) << c.name << " at " << x << "," << y;
    }
}

TEST_F(GuiTest, TheCloseCrossIsDrawnInTheForeColourOverATransparentBackground) {
    Canvas canvas;
    CSIconCloseDrawButton close;
    close.SetRect(CRect(10, 10, 24, 24));
    // The blue background must not show up anywhere, since a button that is not hovered leaves its
    // ground alone.
    close.SetColors(RGB(0, 0, 255), RGB(200, 0, 0));
    close.Draw(&canvas.bitmap.dc);
    // A cross in the square from (x + 4, y + 4) to (x + 9, y + 9): its ends and its middle.
    for (CPoint p : {CPoint(14, 14), CPoint(19, 14), CPoint(14, 19), CPoint(19, 19), CPoint(16, 16), CPoint(17, 17)})
        EXPECT_EQ(canvas.at(p.x, p.y), RGB(200, 0, 0)) << p.x << "," << p.y;
    // Three points lie between the arms of the cross, and the other two continue its diagonal
    // beyond both ends.
    for (CPoint p : {CPoint(16, 14), CPoint(14, 16), CPoint(19, 16), CPoint(12, 12), CPoint(21, 21)})
        EXPECT_EQ(canvas.at(p.x, p.y), kPaper) << p.x << "," << p.y;
}

TEST_F(GuiTest, ALongTitleLosesTwoCharactersARoundForAtMostTenRoundsThenEndsInDots) {
    Canvas canvas;
    const CString title = L"上证指数成分股实时行情与资金流向明细一览表及板块热点追踪分析";
    // The worst case cuts 22 characters, so the title must be longer than that for something to
    // remain before the dots.
    ASSERT_GT(title.GetLength(), 24);
    CDC& dc = canvas.bitmap.dc;
    const int len = title.GetLength();
    // A title fits when the room is its width plus 30 pixels. In the second case two rounds cut 4
    // characters and the rest fits, then 2 more give way to the dots, hence len - 6. With no room
    // at all, ten rounds cut 20 and the dots cost 2 more, hence len - 22.
    struct Case {
        const char* name;
        int room;
        CString expected;
    } cases[] = {
        {"fits", dc.GetTextExtent(title).cx + 30, title},
        {"fits after two rounds", dc.GetTextExtent(title.Left(len - 4)).cx + 30, title.Left(len - 6) + L"..."},
        {"never fits", 0, title.Left(len - 22) + L"..."},
    };
    for (const Case& c : cases) EXPECT_STREQ(FitBarCaptionTitle(&dc, title, c.room), c.expected) << c.name;
    // An empty title comes back empty even without room, and gets no dots.
    EXPECT_STREQ(FitBarCaptionTitle(&dc, L"", 0), L"");
}

TEST_F(GuiTest, ACaptionPaintsItsBandFrameAndButtonsInTheColoursOfItsState) {
    struct Case {
        BOOL active;
        COLORREF band, text;
    } cases[] = {{TRUE, RGB(53, 116, 215), RGB(255, 255, 255)}, {FALSE, RGB(205, 200, 185), RGB(0, 0, 0)}};
    for (const Case& c : cases) {
        Canvas canvas(220, 30);
        CSIconCloseDrawButton close;
        CSIconVStudDrawButton pin;
        // Only the pin is hovered, so one drawing shows a highlighted button and a plain one next
        // to each other.
        pin.SetState(CSDrawButton::kHover);
        // Neither button has been given a rectangle or colours; the call sets both from the band
        // and the active state.
        DrawBarCaption(&canvas.bitmap.dc, L"", nullptr, c.active, TRUE, CRect(0, 0, 200, 22), &close, &pin);
        EXPECT_EQ(canvas.at(0, 0), RGB(128, 128, 128)) << "the grey frame";
        EXPECT_EQ(canvas.at(199, 21), RGB(128, 128, 128));
        EXPECT_EQ(canvas.at(20, 10), c.band);
        // Squares of the band's height less 2 above and below, 2 apart, 2 from the right end.
        EXPECT_EQ(close.GetRect(), CRect(180, 2, 198, 20));
        // With a band 22 high the squares are 22 - 4 = 18 wide: the close button spans 200 - 2 -
        // 18 = 180 to 198, and the pin ends 2 before it, at 178.
        EXPECT_EQ(pin.GetRect(), CRect(160, 2, 178, 20));
        // The hovered pin: the band lightened, the glyph in the text colour.
        EXPECT_EQ(canvas.at(161, 3), ShiftColorChannels(c.band, 40));
        // Four across and two down from the pin's corner is the top left pixel of the upright
        // glyph.
        EXPECT_EQ(canvas.at(164, 4), c.text);
        EXPECT_EQ(canvas.at(181, 3), c.band) << "the close button is not under the mouse";
    }
}

// A tooltip control that notes every activation it is asked for.
class NotingTips : public CToolTipCtrl {
public:
    std::vector<BOOL> activations;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        // Noted before the base class handles it, so the list keeps the order in which the buttons
        // made their requests.
        if (m == TTM_ACTIVATE) activations.push_back(static_cast<BOOL>(wp));
        return CToolTipCtrl::WindowProc(m, wp, lp);
    }
};

TEST_F(GuiTest, TheTooltipFollowsTheMouseFromOneButtonToTheOther) {
    CWnd owner;
    ASSERT_TRUE(CreateTop(owner, 100, 100, 200, 40));
    NotingTips tips;
    ASSERT_TRUE(tips.Create(&owner));
    CSIconCloseDrawButton close;
    CSIconVStudDrawButton pin;
    close.SetRect(CRect(180, 2, 198, 20));
    pin.SetRect(CRect(160, 2, 178, 20));
    // Both buttons share one owner and one tooltip control, so the text of tool 0 tells which
    // button set it last.
    for (auto [button, text] : {std::pair<CSIconDrawButton*, LPCTSTR>{&close, L"关闭"}, {&pin, L"自动隐藏"}}) {
        button->SetOwner(&owner);
        button->SetToolTipCtrl(&tips);
        button->SetToolTipText(text);
    }
    // The close button is updated before the pin. On the way from one to the other it therefore
    // switches the tip off before the pin switches it on, which gives TRUE, FALSE, TRUE below.
    auto move = [&](CPoint p) {
        close.UpdateHover(p);
        pin.UpdateHover(p);
    };
    CString text;
    move(CPoint(189, 11));
    tips.GetText(text, &owner, 0);
    EXPECT_STREQ(text, L"关闭");
    EXPECT_EQ(close.GetState(), CSDrawButton::kHover);
    move(CPoint(169, 11));
    tips.GetText(text, &owner, 0);
    EXPECT_STREQ(text, L"自动隐藏");
    EXPECT_EQ(close.GetState(), CSDrawButton::kNormal);
    EXPECT_EQ(pin.GetState(), CSDrawButton::kHover);
    move(CPoint(169, 12));
    EXPECT_EQ(tips.activations, (std::vector<BOOL>{TRUE, FALSE, TRUE})) << "a move within a button changes nothing";
    // This point is outside both buttons, so the pin gives up its hover and the tip is switched
    // off.
    move(CPoint(-100, -100));
    EXPECT_EQ(tips.activations.back(), FALSE);
    // The tip is destroyed ahead of its owner, while both objects still exist.
    tips.DestroyWindow();
    owner.DestroyWindow();
}
}  // namespace
