/*
 * Tests a CSMainToolBar in a live parent window: its check-group tool buttons, the extra buttons
 * added with a picture or a text, their layout and the background bitmap. The fixture creates
 * parent and bar anew for each test. A test then fills the bar, sends mouse input or changes
 * settings, and compares button states, rectangles, painted pixels or the WM_COMMAND notices the
 * parent has recorded. Button pictures go through real BMP files in a temporary folder.
 */
#include "controls/bars/main_tool_bar.h"

#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/temp_folder.h"

#include <cstdint>
#include <functional>
#include <string>

using namespace qen::winui::testing;

namespace {
constexpr UINT kBarId = 0xE880;
constexpr COLORREF kKey = RGB(255, 0, 255);  // the top-left pixel: transparent in the images

// Writes a 24-bit bottom-up BMP file.
void WriteBmp(const std::string& path, int w, int h, const std::function<COLORREF(int, int)>& color) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes (15 +
    // 3) & ~3 = 16.
    const int row = (w * 3 + 3) & ~3;
    const uint32_t size = 54 + static_cast<uint32_t>(row * h);
    std::string b(size, '\0');
    auto put = [&](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B', b[1] = 'M';
    // Header fields that are not written keep the string's zero fill, which for the compression
    // field means uncompressed pixels.
    put(2, size, 4), put(10, 54, 4), put(14, 40, 4), put(18, static_cast<uint32_t>(w), 4), put(22, static_cast<uint32_t>(h), 4);
    put(26, 1, 2), put(28, 24, 2);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const COLORREF c = color(x, y);
            // The picture's top row goes last in the file: with h = 20, y = 0 lands in row 19.
            // Each pixel is then stored as blue, green, red.
            const size_t at = 54 + static_cast<size_t>((h - 1 - y) * row + x * 3);
            b[at] = static_cast<char>(GetBValue(c));
            b[at + 1] = static_cast<char>(GetGValue(c));
            b[at + 2] = static_cast<char>(GetRValue(c));
        }
    write_file(path, b);
}

// Four images side by side, each a block of its colour inside a border of the key colour.
void WriteButtonImages(const std::string& path, int image_width, int height, const COLORREF (&colors)[4]) {
    WriteBmp(path, image_width * 4, height, [&](int x, int y) {
        // With images 24 wide, x = 30 is column 6 of image 1. The border test uses that inner
        // column, so each image gets its own frame.
        const int i = x / image_width, in = x % image_width;
        const bool border = in == 0 || in == image_width - 1 || y == 0 || y == height - 1;
        return border ? kKey : colors[i];
    });
}

class MainToolBarTest : public GuiTest {
protected:
    ControlParent parent;
    CSMainToolBar bar;
    temp_folder folder;

    void SetUp() override {
        ASSERT_TRUE(CreateTop(parent, 50, 50, 640, 80));
        ASSERT_TRUE(bar.Create(&parent, kBarId));
        bar.MoveWindow(0, 0, 600, 30);
        Pump();
    }
    void TearDown() override {
        bar.DestroyWindow();
        parent.DestroyWindow();
        GuiTest::TearDown();
    }
    // Notices pile up over a whole test, so callers compare running totals, not the count since
    // the last click.
    int Commands(UINT id) const {
        int n = 0;
        for (const auto& notice : parent.notices) n += notice.message == WM_COMMAND && notice.id == id;
        return n;
    }
};

TEST_F(MainToolBarTest, ToolButtonsBecomeACheckGroupAndSeparatorsStaySeparators) {
    const UINT ids[] = {1001, ID_SEPARATOR, 1002, 1003};
    ASSERT_TRUE(bar.InitToolButtons(ids, 4));
    // The low word holds the style, the high word the state. TBBS_CHECKGROUP combines two bits, so
    // the masked value must equal the whole constant.
    for (int i : {0, 2, 3}) EXPECT_EQ(LOWORD(bar.GetButtonStyle(i)) & TBBS_CHECKGROUP, TBBS_CHECKGROUP) << i;
    EXPECT_TRUE(bar.GetButtonStyle(1) & TBBS_SEPARATOR);
    CUIntArray all;
    EXPECT_EQ(bar.GetAllCommandID(&all), 3);
    ASSERT_EQ(all.GetSize(), 3);
    EXPECT_EQ(all[0], 1001u);
    EXPECT_EQ(all[1], 1002u);
    EXPECT_EQ(all[2], 1003u);
    ASSERT_TRUE(bar.AddExtraButton(2001, L"资讯", L""));
    EXPECT_FALSE(bar.AddExtraButton(2001, L"又一个", L"")) << "one extra button per id";
    // The array still holds the three ids of the first call. Finding 2001 at index 3 shows that it
    // is refilled, since appending would have put 1001 there.
    EXPECT_EQ(bar.GetAllCommandID(&all), 4);
    EXPECT_EQ(all[3], 2001u);
    EXPECT_EQ(bar.GetAllCommandID(), 4);
}

TEST_F(MainToolBarTest, ClickingTheCheckedButtonSwitchesItOffAndRepeatsItsCommand) {
    const UINT ids[] = {1001, ID_SEPARATOR, 1002, 1003};
    ASSERT_TRUE(bar.InitToolButtons(ids, 4));
    CRect r;
    bar.GetItemRect(2, &r);
    Click(&bar, r.CenterPoint());
    Pump();
    EXPECT_TRUE(bar.IsButtonChecked(1002));
    EXPECT_EQ(Commands(1002), 1);

    Click(&bar, r.CenterPoint());
    Pump();
    EXPECT_FALSE(bar.IsButtonChecked(1002));
    EXPECT_EQ(Commands(1002), 3) << "the control's command, then the bar's after switching it off";

    // A click that ends on another button is no click on either.
    CRect other;
    bar.GetItemRect(3, &other);
    // The button was switched off above, so this full click checks it again and raises the total
    // from 3 to 4. The press and release on different buttons must add nothing.
    Click(&bar, r.CenterPoint());
    MouseDown(&bar, r.CenterPoint());
    MouseUp(&bar, other.CenterPoint());
    Pump();
    EXPECT_TRUE(bar.IsButtonChecked(1002));
    EXPECT_FALSE(bar.IsButtonChecked(1003));
    EXPECT_EQ(Commands(1002), 4);
}

TEST_F(MainToolBarTest, CheckStatesAreSetOnToolButtonsAndExtraButtonsAlike) {
    const UINT ids[] = {1001, 1002};
    ASSERT_TRUE(bar.InitToolButtons(ids, 2));
    ASSERT_TRUE(bar.AddExtraButton(2001, L"资讯", L""));
    struct Case {
        UINT id;
        BOOL found;
    } cases[] = {{1002, TRUE}, {2001, TRUE}, {4242, FALSE}};
    for (const Case& c : cases) {
        EXPECT_EQ(bar.SetButtonChecked(c.id, TRUE), c.found) << c.id;
        EXPECT_EQ(bar.IsButtonChecked(c.id), c.found) << c.id;
        EXPECT_EQ(bar.SetButtonCheckGroup(c.id, FALSE), c.found) << c.id;
        // An image index applies to tool buttons only, so 2001 is refused here although the other
        // setters accept it.
        EXPECT_EQ(bar.SetButtonImageIndex(c.id, 1), c.found && c.id != 2001) << c.id;
    }
    EXPECT_FALSE(bar.IsButtonChecked(2001)) << "leaving the check group unchecks an extra button";
    EXPECT_EQ(bar.GetExtraButton(0)->GetCheckMode(), CSLiteToolButton::kPushMode);
    EXPECT_EQ(LOWORD(bar.GetButtonStyle(1)) & TBBS_CHECKGROUP, 0u);
}

TEST_F(MainToolBarTest, ExtraButtonsLineUpFromEitherEnd) {
    const int widths[] = {40, 50, 60};
    for (int i = 0; i < 3; ++i) {
        const std::string path = folder / ("extra" + std::to_string(i) + ".bmp");
        WriteButtonImages(path, widths[i], 20, {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(90, 90, 90)});
        const std::wstring wide(path.begin(), path.end());
        ASSERT_TRUE(bar.AddExtraButton(2001 + i, L"", wide.c_str()));
        EXPECT_EQ(bar.GetExtraButton(i)->GetImageSize(), CSize(widths[i], 20)) << "sized to its image";
    }
    // The row takes 40 + 5 + 50 + 5 + 60 = 160 pixels, so right-aligned in a bar 600 wide it
    // starts at 600 - 100 - 160 = 340. Left-aligned, the starts are 10, 10 + 40 + 4 = 54 and 54 +
    // 50 + 4 = 108. Vertically the buttons are centred: (30 - 20) / 2 = 5.
    struct Case {
        BOOL right;
        int margin, gap;
        CRect spans[3];
    } cases[] = {
        {TRUE, 100, 5, {CRect(340, 5, 380, 25), CRect(385, 5, 435, 25), CRect(440, 5, 500, 25)}},
        {FALSE, 10, 4, {CRect(10, 5, 50, 25), CRect(54, 5, 104, 25), CRect(108, 5, 168, 25)}},
    };
    for (const Case& c : cases) {
        bar.SetExtraBarParam(c.right, c.margin, c.gap);
        for (int i = 0; i < 3; ++i) {
            CRect r;
            bar.GetExtraButton(i)->GetWindowRect(&r);
            bar.ScreenToClient(&r);
            EXPECT_EQ(r, c.spans[i]) << (c.right ? "right" : "left") << " button " << i;
        }
    }
    // The row follows the bar's size.
    bar.MoveWindow(0, 0, 500, 40);
    // The left alignment of the last case still holds, so x is unchanged, while the new height
    // moves the top to (40 - 20) / 2 = 10.
    CRect last;
    bar.GetExtraButton(2)->GetWindowRect(&last);
    bar.ScreenToClient(&last);
    EXPECT_EQ(last, CRect(108, 10, 168, 30));
}

TEST_F(MainToolBarTest, ACaptionOnlyButtonIsItsTextExtentPlus16By8) {
    ASSERT_TRUE(bar.AddExtraButton(2001, L"资讯中心", L"/no/such/picture.bmp"));
    // The expected size is measured on a screen DC with its default font, so the test needs no
    // fixed text size.
    CWindowDC desktop(nullptr);
    const CSize extent = desktop.GetTextExtent(CString(L"资讯中心"));
    CRect r;
    bar.GetExtraButton(0)->GetWindowRect(&r);
    EXPECT_EQ(r.Size(), CSize(extent.cx + 16, extent.cy + 8));
    EXPECT_EQ(bar.GetExtraButton(0)->GetImageSize(), CSize(0, 0)) << "an unreadable picture leaves it without images";
}

TEST_F(MainToolBarTest, ALiteButtonShowsTheImageOfItsStateAndIgnoresClicksWhileDisabled) {
    // The file's image order is normal, checked, under the mouse, disabled, as the expectations
    // below show.
    const COLORREF colors[4] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(90, 90, 90)};
    const std::string path = folder / "states.bmp";
    WriteButtonImages(path, 24, 20, colors);
    const std::wstring wide(path.begin(), path.end());
    ASSERT_TRUE(bar.AddExtraButton(2001, L"", wide.c_str()));
    CSLiteToolButton* button = bar.GetExtraButton(0);
    auto shown = [&] {
        Pump();
        return BackingPixel(button, 12, 10);
    };
    EXPECT_EQ(shown(), colors[0]) << "normal";
    EXPECT_EQ(BackingPixel(button, 0, 0), GetSysColor(COLOR_BTNFACE)) << "the key colour is transparent";
    MouseMove(button, CPoint(12, 10));
    EXPECT_EQ(shown(), colors[2]) << "under the mouse";
    Click(button, CPoint(12, 10));
    EXPECT_TRUE(button->IsChecked());
    // The mouse is still over the button, so the checked image wins over the hover image.
    EXPECT_EQ(shown(), colors[1]) << "checked";
    EXPECT_EQ(Commands(2001), 1);

    button->EnableWindow(FALSE);
    EXPECT_EQ(shown(), colors[3]) << "disabled";
    Click(button, CPoint(12, 10));
    Pump();
    EXPECT_TRUE(button->IsChecked());
    EXPECT_EQ(Commands(2001), 1) << "a disabled button sends nothing";
}

TEST_F(MainToolBarTest, TheBackgroundBitmapIsStretchedByItsMode) {
    // Four columns A B C D over a bar 10 pixels wide.
    const COLORREF a = RGB(250, 0, 0), b = RGB(0, 250, 0), c = RGB(0, 0, 250), d = RGB(250, 250, 0);
    CClientDC screen(nullptr);
    CBitmap picture;
    {
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        picture.CreateCompatibleBitmap(&screen, 4, 2);
        // A bitmap can be selected into only one DC at a time, so it is taken out of this one
        // again before the bar draws with it.
        CBitmap* old = dc.SelectObject(&picture);
        const COLORREF columns[4] = {a, b, c, d};
        for (int x = 0; x < 4; ++x) dc.FillSolidRect(x, 0, 1, 2, columns[x]);
        dc.SelectObject(old);
    }
    bar.MoveWindow(0, 0, 10, 30);
    struct Case {
        int mode;
        // The bar is 6 pixels wider than the picture, so one column is drawn 7 times: A at x 0-6
        // for kBackRight, D at x 3-9 for kBackLeft, and C at x 2-8 for kBackBothEnds, which keeps
        // A B on the left and D on the right.
        COLORREF row[10];
    } cases[] = {
        {CSMainToolBar::kBackRight, {a, a, a, a, a, a, a, b, c, d}},
        {CSMainToolBar::kBackLeft, {a, b, c, d, d, d, d, d, d, d}},
        {CSMainToolBar::kBackBothEnds, {a, b, c, c, c, c, c, c, c, d}},
    };
    for (const Case& k : cases) {
        ASSERT_TRUE(bar.SetBkBitmap(&picture, k.mode));
        bar.Invalidate();
        Pump();
        for (int x = 0; x < 10; ++x) EXPECT_EQ(BackingPixel(&bar, x, 15), k.row[x]) << "mode " << k.mode << " x " << x;
    }
    EXPECT_FALSE(bar.SetBkBitmap(nullptr, 0));
}
}  // namespace
