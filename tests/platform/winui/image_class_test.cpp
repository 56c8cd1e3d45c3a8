/*
 * Checks how an image class loads PNG files, exposes their pixels and draws them. The tests write
 * small pictures into a temporary folder from a function that gives the colour at (x, y), load
 * them back, and compare sizes, raw bytes or the pixels drawn on a white canvas. The drawing test
 * saves the same frames with and without alpha, and premultiplies the loaded alpha picture in
 * memory before blending it.
 */
#include "gui_fixture.h"

#include "platform/winui/atlimage.h"
#include "tests/support/png_writer.h"

#include <cstring>

using namespace qen::winui::testing;

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);

// A 32-bit memory bitmap filled with white.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    CBitmap* old;
    Canvas(int w, int h) {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateBitmap(w, h, 1, 32, nullptr);
        old = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kWhite);
    }
    // Members are destroyed in reverse order, the bitmap before the DC, and GDI does not delete a
    // bitmap that is still selected, so it is deselected here.
    ~Canvas() { dc.SelectObject(old); }
};

class ImageClassTest : public GuiTest {
protected:
    temp_folder dir;
};

TEST_F(ImageClassTest, LoadsThePixelsAsTheFileHasThem) {
    const struct {
        const char* name;
        bool alpha;
        int bpp, pitch;
    } cases[] = {
        {"rgba.png", true, 32, 12},  // 3 pixels of 4 bytes
        {"rgb.png", false, 24, 12},  // 3 pixels of 3 bytes, padded to 4
    };
    // Row 0: red, half-transparent red, green; row 1: blue, black, white.
    const auto pixel = [](int x, int y) -> uint32_t {
        // Colours are 0xAARRGGBB: 0x80FF0000 is full red with alpha 0x80.
        static const uint32_t p[2][3] = {{0xFFFF0000, 0x80FF0000, 0xFF00FF00}, {0xFF0000FF, 0xFF000000, 0xFFFFFFFF}};
        return p[y][x];
    };
    for (const auto& c : cases) {
        CImage image;
        ASSERT_EQ(image.Load(png_writer::write(dir / c.name, 3, 2, pixel, c.alpha).c_str()), S_OK) << c.name;
        EXPECT_EQ(image.GetWidth(), 3);
        EXPECT_EQ(image.GetHeight(), 2);
        EXPECT_EQ(image.GetBPP(), c.bpp);
        EXPECT_EQ(image.GetPitch(), c.pitch);
        EXPECT_EQ(image.HasAlphaChannel(), c.alpha);
        EXPECT_EQ(image.GetBits(), image.GetPixelAddress(0, 0));
        EXPECT_EQ(image.GetPixel(0, 1), RGB(0, 0, 255)) << "rows run from the top";
        EXPECT_EQ(image.GetPixel(2, 0), RGB(0, 255, 0));
        const auto* half = static_cast<const uint8_t*>(image.GetPixelAddress(1, 0));
        // The bytes run blue, green, red, so index 2 is the red one; premultiplied it would be
        // 128.
        EXPECT_EQ(half[2], 255) << "colours are kept as the file gives them, not premultiplied";
        // Without alpha a pixel has three bytes, and index 3 would already be the next pixel's
        // blue.
        if (c.alpha) {
            EXPECT_EQ(half[3], 0x80);
        }
        EXPECT_EQ(image.GetPixelAddress(3, 0), nullptr);
    }
}

TEST_F(ImageClassTest, AFileThatIsNotAPictureLeavesTheImageEmpty) {
    write_file(dir / "text.png", "just text");
    CImage image;
    // A good picture goes in first, so that the first failed load also has to drop what the image
    // held.
    ASSERT_EQ(image.Load(png_writer::write(dir / "ok.png", 1, 1, [](int, int) { return 0xFF102030u; }).c_str()), S_OK);
    for (const std::string name : {"text.png", "missing.png"}) {
        const std::string path = dir / name;
        EXPECT_TRUE(FAILED(image.Load(std::wstring(path.begin(), path.end()).c_str()))) << name;
        EXPECT_TRUE(image.IsNull());
        EXPECT_EQ(image.GetBits(), nullptr);
    }
    Canvas canvas(4, 4);
    EXPECT_FALSE(image.Draw(canvas.dc.m_hDC, 0, 0));
}

TEST_F(ImageClassTest, DrawsASourceRectangleWithAlphaATransparentColourOrAsACopy) {
    // Two frames of 2 x 2: a half-transparent red one, and a green one with a blue corner.
    const auto frames = [](int x, int y) -> uint32_t {
        if (x < 2) return 0x80FF0000;
        return x == 3 && y == 1 ? 0xFF0000FF : 0xFF00FF00;
    };
    CImage alpha, opaque;
    ASSERT_EQ(alpha.Load(png_writer::write(dir / "a.png", 4, 2, frames).c_str()), S_OK);
    ASSERT_EQ(opaque.Load(png_writer::write(dir / "o.png", 4, 2, frames, false).c_str()), S_OK);
    // Blending expects premultiplied pixels.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) {
            auto* p = static_cast<uint8_t*>(alpha.GetPixelAddress(x, y));
            // With alpha 0x80, red becomes 255 * 128 / 255 = 128. Over white that gives 128 + 127
            // = 255 for red and 127 for green and blue, the pink below. Opaque pixels keep their
            // values.
            for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(p[c] * p[3] / 255);
        }
    const COLORREF pink = RGB(255, 127, 127);

    struct Case {
        const char* what;
        CImage* image;
        COLORREF transparent;
        RECT src;
        COLORREF at_0_0, at_1_1;  // the drawn pixels at the destination's (0,0) and (1,1)
    };
    const Case cases[] = {
        {"per-pixel alpha over white", &alpha, CLR_INVALID, {0, 0, 2, 2}, pink, pink},
        {"the second frame copied", &opaque, CLR_INVALID, {2, 0, 4, 2}, RGB(0, 255, 0), RGB(0, 0, 255)},
        {"green left out", &opaque, RGB(0, 255, 0), {2, 0, 4, 2}, kWhite, RGB(0, 0, 255)},
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8);
        // Set again for each case, since the colour stays with the image and the last two cases
        // share one.
        c.image->SetTransparentColor(c.transparent);
        ASSERT_TRUE(c.image->Draw(canvas.dc.m_hDC, CRect(4, 4, 6, 6), c.src)) << c.what;
        // Blending rounds, so each channel may be off by up to 2.
        auto near = [](COLORREF a, COLORREF b) {
            return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
                   std::abs(GetBValue(a) - GetBValue(b)) <= 2;
        };
        EXPECT_TRUE(near(canvas.dc.GetPixel(4, 4), c.at_0_0)) << c.what << std::hex << " " << canvas.dc.GetPixel(4, 4);
        EXPECT_TRUE(near(canvas.dc.GetPixel(5, 5), c.at_1_1)) << c.what << std::hex << " " << canvas.dc.GetPixel(5, 5);
        EXPECT_EQ(canvas.dc.GetPixel(3, 3), kWhite) << c.what << ": nothing outside the destination";
        EXPECT_EQ(canvas.dc.GetPixel(6, 6), kWhite) << c.what;
    }
    // Stretched: the 2 x 2 green frame over 6 x 6, its blue corner 3 x 3.
    Canvas canvas(8, 8);
    // The last case left green transparent; kept so, the frame's green pixels would stay white
    // here.
    opaque.SetTransparentColor(CLR_INVALID);
    // Each source pixel covers 3 x 3, so blue starts at (3, 3) and (2, 2) is the last green pixel
    // on the diagonal. Smoothing across that edge would fail the exact comparisons.
    ASSERT_TRUE(opaque.Draw(canvas.dc.m_hDC, 0, 0, 6, 6, 2, 0, 2, 2));
    EXPECT_EQ(canvas.dc.GetPixel(3, 3), RGB(0, 0, 255));
    EXPECT_EQ(canvas.dc.GetPixel(2, 2), RGB(0, 255, 0));
}
}  // namespace
