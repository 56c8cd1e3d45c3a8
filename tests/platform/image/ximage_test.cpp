/*
 * Loads small PNG pictures from disk through CxImage and checks what it reports and what it
 * paints. The fixture writes byte arrays into a temporary directory that exists for the length of
 * one test, and Load reads them back by path. The drawing test paints into a window's device
 * context and reads single pixels back, so the application object has to exist before the window
 * is created.
 */
#include "platform/image/ximage.h"
#include "platform/winui/testing.h"
#include "platform/winui/winui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using namespace qen::winui::testing;

namespace {
// A 4 x 3 picture with alpha: row 0 red, green, blue, red; row 1 half-transparent red twice,
// then two transparent pixels; row 2 green.
constexpr unsigned char kRgbaPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x08, 0x06, 0x00, 0x00, 0x00, 0xb4, 0xf4, 0xae, 0xc6, 0x00, 0x00, 0x00, 0x1c, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x0c, 0x19, 0xfe, 0xff, 0x87, 0xb2, 0x19, 0x1a, 0x40, 0x98, 0x01, 0x0e, 0xfe, 0xa3, 0x42, 0x00, 0xe9, 0x73, 0x12, 0xef, 0x03, 0xe1, 0x66, 0x89, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
// The picture without alpha: once loaded, AlphaIsValid answers false for it, unlike for kRgbaPng.
constexpr unsigned char kRgbPng[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0xfd, 0xd4, 0x9a, 0x73, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xc0, 0x00, 0xc2, 0x0c, 0xff, 0x81, 0x24, 0x00, 0x1c, 0xf1, 0x03, 0xfd, 0x2d, 0x12, 0x66, 0xbb, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class ImageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void SetUp() override {
        // The process id in the name keeps test processes running side by side out of each other's
        // files.
        dir_ = std::filesystem::temp_directory_path() / ("qen-image-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // The stream is a temporary that closes at the end of its statement, so the data is on file
    // before the path goes to Load. The path is returned wide because Load takes a wide string.
    std::wstring Write(const std::string& name, const unsigned char* data, size_t size) {
        const auto path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return path.wstring();
    }
    std::filesystem::path dir_;
};

TEST_F(ImageTest, LoadsByContentWhateverTheFileIsCalled) {
    const struct {
        std::string name;
        DWORD type;
        bool ok;
    } cases[] = {
        {"a.png", CXIMAGE_FORMAT_UNKNOWN, true},
        {"a.bmp", CXIMAGE_FORMAT_UNKNOWN, true},  // a PNG under another extension
        {"b.png", CXIMAGE_FORMAT_PNG, true},
        {"c.png", CXIMAGE_FORMAT_BMP, false},  // asked for another format than the file's
    };
    for (const auto& c : cases) {
        CxImage img;
        // The string returned by Write lives until the whole expression ends, which keeps the
        // c_str pointer good during Load.
        EXPECT_EQ(img.Load(Write(c.name, kRgbaPng, sizeof kRgbaPng).c_str(), c.type), c.ok) << c.name;
        EXPECT_EQ(img.IsValid(), c.ok);
        // A refused load leaves no picture, so size and type are checked for the accepted cases
        // alone.
        if (!c.ok) continue;
        EXPECT_EQ(img.GetWidth(), 4u);
        EXPECT_EQ(img.GetHeight(), 3u);
        // The type tells the format found in the data, so the PNG named a.bmp reports PNG too.
        EXPECT_EQ(img.GetType(), static_cast<DWORD>(CXIMAGE_FORMAT_PNG));
        EXPECT_TRUE(img.AlphaIsValid());
    }
}

TEST_F(ImageTest, MissingDamagedAndDestroyedImagesAreNotValid) {
    CxImage missing;
    EXPECT_FALSE(missing.Load((dir_ / "none.png").wstring().c_str()));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_EQ(missing.GetWidth(), 0u);
    // The PNG signature and the start of the first chunk, cut off in the middle of the chunk's
    // name: it begins like a PNG but cannot be decoded.
    const unsigned char half[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H'};
    CxImage damaged;
    EXPECT_FALSE(damaged.Load(Write("bad.png", half, sizeof half).c_str()));
    EXPECT_FALSE(damaged.IsValid());
    const unsigned char text[] = "just text";
    EXPECT_FALSE(damaged.Load(Write("text.png", text, sizeof text).c_str()));
    CxImage img;
    ASSERT_TRUE(img.Load(Write("ok.png", kRgbPng, sizeof kRgbPng).c_str()));
    EXPECT_FALSE(img.AlphaIsValid());
    EXPECT_TRUE(img.Destroy());
    EXPECT_FALSE(img.IsValid());
    // Without a picture Draw returns 0, where a successful draw returns 1.
    EXPECT_EQ(img.Draw(nullptr, 0, 0), 0);
}

TEST_F(ImageTest, DrawsAtItsSizeAndScaledWithItsAlpha) {
    CxImage img;
    ASSERT_TRUE(img.Load(Write("a.png", kRgbaPng, sizeof kRgbaPng).c_str()));
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr));
    Pump();
    CClientDC dc(&w);
    // A white ground makes the blending predictable: a transparent pixel leaves white, an opaque
    // one replaces it.
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    EXPECT_EQ(img.Draw(dc, 2, 3), 1);
    // Picture pixel (x, y) lands on (2 + x, 3 + y), so the top row covers columns 2 to 5.
    EXPECT_EQ(dc.GetPixel(2, 3), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(3, 3), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(4, 3), RGB(0, 0, 255));
    // Half-transparent red over white keeps red at 255 and lets about half of the white's green
    // through, near 127. The tolerance of 2 leaves room for rounding.
    const COLORREF half = dc.GetPixel(2, 4);
    EXPECT_EQ(GetRValue(half), 255);
    EXPECT_NEAR(GetGValue(half), 127, 2);
    // This is picture pixel (2, 1), fully transparent; the next check lies one column past the
    // right edge.
    EXPECT_EQ(dc.GetPixel(4, 4), RGB(255, 255, 255));
    EXPECT_EQ(dc.GetPixel(6, 3), RGB(255, 255, 255));

    // Twice the size: each pixel covers two by two.
    EXPECT_EQ(img.Draw(dc, CRect(10, 10, 18, 16)), 1);
    // Going back from window to picture: (11, 11) is pixel (0, 0), (13, 10) is (1, 0) and (12, 15)
    // is (1, 2), found by subtracting 10 and halving.
    EXPECT_EQ(dc.GetPixel(11, 11), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(13, 10), RGB(0, 255, 0));
    EXPECT_EQ(dc.GetPixel(12, 15), RGB(0, 255, 0));

    // A clip rectangle limits the drawing.
    dc.FillSolidRect(0, 0, 40, 40, RGB(255, 255, 255));
    // The right edge is exclusive, so column 20 alone may be painted. Unclipped, the green pixel
    // (1, 0) would land on (21, 20).
    RECT clip{20, 20, 21, 40};
    img.Draw(dc, 20, 20, -1, -1, &clip);
    EXPECT_EQ(dc.GetPixel(20, 20), RGB(255, 0, 0));
    EXPECT_EQ(dc.GetPixel(21, 20), RGB(255, 255, 255));
    w.DestroyWindow();
}
}  // namespace
