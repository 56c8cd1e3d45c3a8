/*
 * Checks how a bitmap button and an image button look in the normal, hovered, pressed and disabled
 * states, and what their loading calls accept. Test images are written as PNG files into a
 * temporary folder. The drawing tests create a new button under the fixture's parent window for
 * each table row, bring it into a state through Put, and compare pixels of its backing image with
 * the expected colours. Small subclasses paint a marker under the image button or give access to
 * its tooltip. A button's images are loaded before Put, and a pressed button is released before it
 * is destroyed.
 */
#include "controls/widgets/bitmap_button.h"
#include "controls/widgets/image_button.h"
#include "platform/winui/resource.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/png_writer.h"

using namespace qen::winui::testing;

namespace {
constexpr UINT kNormalBitmap = 41001;
constexpr COLORREF kGreen = RGB(0, 160, 0), kMarker = RGB(1, 2, 3);

class ButtonsTest : public GuiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(CreateTop(parent, 50, 50, 200, 100));
        // An 8 x 8 bitmap: green with a magenta top-left pixel, which is left out.
        RegisterBitmapResource(kNormalBitmap, png_writer::write(dir / "normal.png", 8, 8, [](int x, int y) {
                                   // Pixels are written as 0xAARRGGBB: in 0xFF00A000 the green
                                   // byte A0 is 160, which matches kGreen.
                                   return x == 0 && y == 0 ? 0xFFFF00FFu : 0xFF00A000u;
                               }));
    }
    void TearDown() override {
        // The parent window goes before the base fixture's own cleanup runs.
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    temp_folder dir;
    CWnd parent;
};

enum class Act { None, Hover, Press, Disable };

// Drives the button by simulated mouse input. The point (10, 10) lies inside both button sizes
// used here, 60 x 20 and 30 x 30. Press leaves the mouse button down, so the caller must send the
// release.
void Put(CButton& b, Act act) {
    switch (act) {
        case Act::Hover: MouseMove(&b, CPoint(10, 10)); break;
        case Act::Press: MouseDown(&b, CPoint(10, 10)); break;
        case Act::Disable: b.EnableWindow(FALSE); break;
        case Act::None: break;
    }
    // Lets pending messages run, so that the pixels read next show the new state.
    Pump();
}

TEST_F(ButtonsTest, ABitmapButtonTakesEachStatesColourOrFallsBack) {
    const COLORREF face = GetSysColor(COLOR_BTNFACE), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    // Were the two system colours equal, the hover case without colours would pass even if
    // hovering changed nothing.
    ASSERT_NE(face, highlight);
    const COLORREF n = RGB(10, 20, 30), p = RGB(40, 50, 60), h = RGB(70, 80, 90), d = RGB(100, 110, 120);
    // The slots run normal, pressed, hover, disabled, as the cases show. A state whose slot is
    // kUnset falls back to the normal colour.
    const COLORREF unset = CSBitmapButton::kUnset;
    const struct {
        const char* what;
        bool set;
        COLORREF colors[4];
        Act act;
        COLORREF background;
    } cases[] = {
        {"no colours: the button face", false, {}, Act::None, face},
        {"no colours under the mouse: the highlight", false, {}, Act::Hover, highlight},
        {"one colour for every state: normal", true, {n, unset, unset, unset}, Act::None, n},
        {"one colour for every state: pressed", true, {n, unset, unset, unset}, Act::Press, n},
        {"one colour for every state: disabled", true, {n, unset, unset, unset}, Act::Disable, n},
        {"pressed without a pressed bitmap", true, {n, p, h, d}, Act::Press, p},
        {"under the mouse", true, {n, p, h, d}, Act::Hover, h},
        {"disabled", true, {n, p, h, d}, Act::Disable, d},
    };
    for (const auto& c : cases) {
        CSBitmapButton b;
        ASSERT_TRUE(b.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &parent, 31));
        ASSERT_TRUE(b.LoadBitmaps(kNormalBitmap));
        // Without `set` the call is left out altogether; the zeros in `colors` would otherwise be
        // taken as black, not as unset.
        if (c.set) b.SetBkColor(c.colors[0], c.colors[1], c.colors[2], c.colors[3]);
        Put(b, c.act);
        // Row 15 is below the 8-pixel-high bitmap, so only the background can show here.
        EXPECT_EQ(BackingPixel(&b, 10, 15), c.background) << c.what;
        // The normal bitmap at the right end, its top-left colour left out.
        EXPECT_EQ(BackingPixel(&b, 55, 4), kGreen) << c.what;
        // The bitmap starts at x = 60 - 8 = 52, so this is its magenta corner, where the
        // background must show through.
        EXPECT_EQ(BackingPixel(&b, 52, 0), c.background) << c.what;
        if (c.act == Act::Press) MouseUp(&b, CPoint(10, 10));
        b.DestroyWindow();
    }
}

TEST_F(ButtonsTest, ABitmapButtonNeedsItsNormalBitmap) {
    CSBitmapButton b;
    EXPECT_FALSE(b.LoadBitmaps(L"no such bitmap"));
    // A 0 means that no bitmap is given for that state and is accepted below; a nonzero id must be
    // found, or the whole call fails.
    EXPECT_FALSE(b.LoadBitmaps(kNormalBitmap, 41999));  // a named pressed bitmap that is missing
    EXPECT_TRUE(b.LoadBitmaps(kNormalBitmap, 0, 0, 0));
}

// Fills the button with a marker first, so that a state drawing nothing shows the marker.
class MarkedImageButton : public CUiImageButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT dis) override {
        // The fill has to come before the base class draws, or it would cover the image.
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, kMarker);
        CUiImageButton::DrawItem(dis);
    }
};

TEST_F(ButtonsTest, AnImageButtonDrawsOnlyTheStatesItHasImagesFor) {
    const std::wstring normal = png_writer::write(dir / "n.png", 10, 10, [](int, int) { return 0xFFC00000u; });
    // Alpha 0x80 is 128 of 255, so about half of the marker stays: green gives 2 * 127 / 255,
    // about 1, and blue about 128 plus 1. The tolerance of 1 below absorbs the rounding.
    const std::wstring hover = png_writer::write(dir / "h.png", 10, 10, [](int, int) { return 0x800000FFu; });
    const struct {
        const char* what;
        bool with_hover;
        Act act;
        COLORREF centre;
    } cases[] = {
        {"normal", false, Act::None, RGB(192, 0, 0)},
        {"pressed without an image", false, Act::Press, kMarker},
        {"under the mouse without an image", false, Act::Hover, kMarker},
        {"disabled without an image", false, Act::Disable, kMarker},
        {"under the mouse, half-transparent blue over the marker", true, Act::Hover, RGB(0, 1, 128)},
    };
    for (const auto& c : cases) {
        MarkedImageButton b;
        ASSERT_TRUE(b.Create(32, CRect(0, 0, 30, 30), &parent));
        // The paths run normal, pressed, hover, disabled; null means no image for that state.
        ASSERT_TRUE(b.SetImage(normal.c_str(), nullptr, c.with_hover ? hover.c_str() : nullptr, nullptr, true));
        Put(b, c.act);
        const COLORREF centre = BackingPixel(&b, 15, 15);
        EXPECT_NEAR(GetRValue(centre), GetRValue(c.centre), 1) << c.what;
        EXPECT_NEAR(GetGValue(centre), GetGValue(c.centre), 1) << c.what;
        EXPECT_NEAR(GetBValue(centre), GetBValue(c.centre), 1) << c.what;
        // A 10 x 10 image centred in 30 x 30 covers 10 to 19 each way, so (15, 15) hits it and (2,
        // 2) does not. A stretched image would cover the marker here.
        EXPECT_EQ(BackingPixel(&b, 2, 2), kMarker) << c.what << ": the image is centred at its own size";
        if (c.act == Act::Press) MouseUp(&b, CPoint(10, 10));
        b.DestroyWindow();
    }
}

// Opens the inherited tooltip control to the test, which needs its handle, tool count and text.
class TipImageButton : public CUiImageButton {
public:
    CToolTipCtrl& Tip() { return toolTip; }
};

TEST_F(ButtonsTest, AnImageButtonNeedsItsNormalImageAndGetsItsTipOnceItExists) {
    const std::wstring normal = png_writer::write(dir / "n.png", 4, 4, [](int, int) { return 0xFF00FF00u; });
    const std::string missing_path = dir / "missing.png";
    const std::wstring missing(missing_path.begin(), missing_path.end());
    TipImageButton b;
    EXPECT_FALSE(b.SetImage(nullptr, nullptr, nullptr, nullptr, false));
    EXPECT_FALSE(b.SetImage(missing.c_str(), nullptr, nullptr, nullptr, false));
    EXPECT_TRUE(b.SetImage(normal.c_str(), missing.c_str(), nullptr, nullptr, false)) << "other states are optional";
    // Before the button has a window this creates no tooltip window, so the tip is set again after
    // Create.
    b.SetTip(L"取消");
    EXPECT_EQ(b.Tip().m_hWnd, nullptr) << "no window yet";
    ASSERT_TRUE(b.Create(33, CRect(0, 0, 30, 30), &parent));
    // The second text must replace the first in the same tool: a count of 2 would mean that each
    // call added another.
    for (const wchar_t* text : {L"取消", L"停止初始化"}) {
        b.SetTip(text);
        ASSERT_NE(b.Tip().m_hWnd, nullptr);
        EXPECT_EQ(b.Tip().GetToolCount(), 1);
        CString shown;
        b.Tip().GetText(shown, &b);
        EXPECT_EQ(shown, text);
    }
    b.DestroyWindow();
}
}  // namespace
