/*
 * Checks that a toolbar builds its buttons and images from registered resource tables, and that
 * loading fails when one of them is absent. The fixture supplies a parent window and a scratch
 * directory; a test registers a template, and for a full load also a bitmap strip saved in that
 * directory, under the id that LoadToolBar then looks up. Registration comes before the load, and
 * the pixel checks need the bar moved, pumped and painted first.
 */
#include "gui_fixture.h"

#include "platform/winui/resource.h"
#include "platform/winui/toolbar.h"

#include <QImage>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class ToolBarResourceTest : public GuiTest {
protected:
    CWnd parent;
    fs::path dir;

    void SetUp() override {
        ASSERT_TRUE(CreateTop(parent, 40, 40, 300, 200));
        // The process id in the name keeps test processes running side by side from overwriting or
        // removing each other's strip.png.
        dir = fs::path(::testing::TempDir()) / ("winui-toolbar-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override {
        parent.DestroyWindow();
        fs::remove_all(dir);
        GuiTest::TearDown();
    }
    // A strip of 16 x 16 images on the light grey that stands for the button face; image i is
    // a 6 x 6 square of colours[i] in its middle.
    std::wstring WriteStrip(const std::vector<QRgb>& colours) {
        QImage strip(16 * static_cast<int>(colours.size()), 16, QImage::Format_RGB32);
        strip.fill(qRgb(192, 192, 192));
        // With cells 16 pixels wide, image 1 covers x 16 to 31 and its square x 21 to 26, leaving
        // 5 grey pixels on either side.
        for (size_t i = 0; i < colours.size(); ++i)
            for (int y = 5; y < 11; ++y)
                for (int x = 5; x < 11; ++x) strip.setPixel(static_cast<int>(i) * 16 + x, y, colours[i]);
        const fs::path path = dir / "strip.png";
        EXPECT_TRUE(strip.save(QString::fromStdString(path.string())));
        return path.wstring();
    }
};

TEST_F(ToolBarResourceTest, ABarLoadsItsButtonsAndImagesFromTheResourceTables) {
    RegisterToolBarTemplate({9301, 16, 16, {401, 402, ID_SEPARATOR, 403}});
    RegisterBitmapResource(9301, WriteStrip({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 160, 0)}));

    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&parent, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP));
    ASSERT_TRUE(bar.LoadToolBar(9301));
    // The separator counts as a button but uses up no image, so command 403 has button index 3 and
    // takes image index 2.
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetItemID(0), 401u);
    EXPECT_EQ(bar.GetButtonStyle(2) & 0xFFFF, TBBS_SEPARATOR);
    EXPECT_EQ(bar.GetItemID(3), 403u);
    EXPECT_EQ(bar.GetToolBarCtrl().GetButtonSize(), CSize(23, 23)) << "buttons are 7 pixels larger than images";

    // Each button shows its own image: the third button (after the gap) takes the third one.
    bar.MoveWindow(0, 0, 200, 40);
    qen::winui::testing::Pump();
    CClientDC dc(&bar);
    auto centre = [&](int index) {
        CRect r;
        bar.GetItemRect(index, &r);
        return dc.GetPixel(r.CenterPoint().x, r.CenterPoint().y);
    };
    bar.UpdateWindow();
    EXPECT_EQ(centre(0), RGB(255, 0, 0));
    EXPECT_EQ(centre(1), RGB(0, 0, 255));
    EXPECT_EQ(centre(3), RGB(0, 160, 0));
    CRect first;
    bar.GetItemRect(0, &first);
    EXPECT_NE(dc.GetPixel(first.left + 4, first.top + 4), RGB(192, 192, 192)) << "light grey is transparent";
}

TEST_F(ToolBarResourceTest, AMissingResourceOrBitmapFailsTheLoad) {
    RegisterToolBarTemplate({9302, 16, 16, {501, 502}});  // no bitmap 9302
    CToolBar bar;
    ASSERT_TRUE(bar.CreateEx(&parent));
    EXPECT_FALSE(bar.LoadToolBar(9399));
    // The template alone is not enough: 9302 has its buttons registered but no strip, and the load
    // as a whole must fail.
    EXPECT_FALSE(bar.LoadToolBar(9302));
}

}  // namespace
