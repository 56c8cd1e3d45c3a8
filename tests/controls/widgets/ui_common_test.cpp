/*
 * Checks three shared UI helpers by their results: the attributes of the default font, the bytes
 * left by premultiplying an image's alpha, and the pixels drawn when one frame of a strip is
 * centred in a rectangle. The images are small PNG files written to the fixture's temporary folder
 * and loaded back, so the helpers work on real decoded bitmaps.
 */
#include "controls/widgets/ui_common.h"

#include "platform/winui/atlimage.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/png_writer.h"

using namespace qen::winui::testing;

namespace {
class UiCommonTest : public GuiTest {
protected:
    temp_folder dir;
};

TEST_F(UiCommonTest, TheDefaultFontIsTwelvePixelSongTi) {
    LOGFONT lf{};
    ASSERT_TRUE(GetUiDefaultFont()->GetLogFont(&lf));
    EXPECT_STREQ(lf.lfFaceName, L"宋体");
    EXPECT_EQ(lf.lfCharSet, GB2312_CHARSET);
    EXPECT_EQ(lf.lfHeight, 12);
    EXPECT_EQ(lf.lfWidth, 6);
    // Both calls must give the same pointer: the font is one shared object, not a new one for each
    // caller.
    EXPECT_EQ(GetUiDefaultFont(), GetUiDefaultFont());
}

TEST_F(UiCommonTest, PremultiplyingScalesColoursByAlphaInThirtyTwoBitImagesOnly) {
    // Opaque red, half-transparent white, fully transparent green.
    const auto pixel = [](int x, int) -> uint32_t {
        // Pixels are 0xAARRGGBB. White at alpha 0x80 becomes 255 x 128 / 255 = 128 in each colour,
        // and green at alpha 0 becomes 0.
        static const uint32_t p[3] = {0xFFFF0000, 0x80FFFFFF, 0x0000FF00};
        return p[x];
    };
    const struct {
        bool alpha;
        uint8_t half_white, transparent_green;  // the bytes afterwards
    } cases[] = {{true, 128, 0}, {false, 255, 255}};
    for (const auto& c : cases) {
        CImage image;
        ASSERT_EQ(image.Load(png_writer::write(dir / "p.png", 3, 1, pixel, c.alpha).c_str()), S_OK);
        PremultiplyImageAlpha(image);
        // The bytes of a pixel lie in the order blue, green, red, so index 2 is red and index 1 is
        // green.
        const auto* red = static_cast<const uint8_t*>(image.GetPixelAddress(0, 0));
        const auto* half = static_cast<const uint8_t*>(image.GetPixelAddress(1, 0));
        const auto* green = static_cast<const uint8_t*>(image.GetPixelAddress(2, 0));
        EXPECT_EQ(red[2], 255) << c.alpha;
        EXPECT_EQ(half[0], c.half_white) << c.alpha;
        EXPECT_EQ(half[2], c.half_white);
        EXPECT_EQ(green[1], c.transparent_green);
    }
}

TEST_F(UiCommonTest, OneFrameOfAnImageIsDrawnCentredAtItsOwnSize) {
    // Two 4 x 4 frames: red, then blue.
    CImage strip;
    ASSERT_EQ(strip.Load(png_writer::write(dir / "s.png", 8, 4, [](int x, int) { return x < 4 ? 0xFFFF0000u : 0xFF0000FFu; }).c_str()),
              S_OK);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateBitmap(30, 30, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, 30, 30, RGB(255, 255, 255));
    // A 4 x 4 frame in a 10 x 10 rectangle leaves (10 - 4) / 2 = 3 on each side, so it covers 13
    // to 16 both ways; 12 and 17 stay white.
    DrawImageCentered(&dc, strip, CRect(10, 10, 20, 20), 4, 4);
    EXPECT_EQ(dc.GetPixel(13, 13), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(16, 16), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(12, 12), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(17, 17), RGB(255, 255, 255));
    // The bitmap is destroyed before the device context, being declared after it, and GDI does not
    // delete a bitmap that is still selected.
    dc.SelectObject(old);
}
}  // namespace
