/*
 * Checks the shared chart helpers that drawing code calls as free functions: palette colours, the
 * font table, price rounding and comparison, and the picture cache. The colours come from a
 * process-wide colour scheme, which the first test changes and puts back. The fonts and pictures
 * are kept between calls, so those tests compare pointers to show that a repeated request gives
 * the same object.
 */
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_image.h"
#include "app/charts/chart_price.h"
#include "app/config/color_scheme.h"
#include "platform/image/ximage.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/png_writer.h"

#include <boost/serialization/singleton.hpp>

#include <cmath>
#include <string>
#include <thread>

namespace {

ColorScheme& scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }

class ChartHelpersTest : public GuiTest {};

}  // namespace

TEST_F(ChartHelpersTest, PaletteColoursFollowTheCurrentScheme) {
    // The scheme outlives this test, so the old colour is kept and written back at the end. The
    // checks between are EXPECTs, which do not leave the function early and skip that.
    const COLORREF old = scheme().GetColor(9);
    scheme().SetColor(9, RGB(1, 2, 3));
    EXPECT_EQ(XGetColor(9), RGB(1, 2, 3));
    scheme().SetColor(9, RGB(4, 5, 6));
    EXPECT_EQ(XGetColor(9), RGB(4, 5, 6));  // read at each call
    scheme().SetColor(9, old);
    // Slot 126 is the last one inside the palette; 127 already counts as outside and gives 0.
    EXPECT_EQ(XGetColor(126), 0xFFFFFFFFu);
    for (int outside : {-1, 127, 1000}) EXPECT_EQ(XGetColor(outside), 0u) << outside;
}

TEST_F(ChartHelpersTest, TheFontTableHoldsItsTwentySixFonts) {
    struct Case {
        int id;
        const wchar_t* face;
        int height, width, weight;
    };
    const Case cases[] = {
        {0, L"宋体", 12, 0, 400},   {2, L"宋体", 12, 0, 700},  {9, L"Arial", 10, 8, 400},
        {13, L"Arial", 14, 0, 700}, {16, L"Microsoft Yahei", 17, 0, 400}, {23, L"Microsoft Yahei", 22, 0, 700},
        {25, L"宋体", 10, 0, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const LOGFONT& record = XGetFontTable().Record(c.id);
        EXPECT_EQ(std::wstring(record.lfFaceName), c.face);
        EXPECT_EQ(record.lfHeight, c.height);
        EXPECT_EQ(record.lfWidth, c.width);
        EXPECT_EQ(record.lfWeight, c.weight);
        EXPECT_EQ(record.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(record.lfItalic, 0);
    }
    // Made on first use and kept; ids beyond the table (taken as 16 bits) are font 0.
    CFont* font = XGetFont(20);
    ASSERT_NE(font, nullptr);
    EXPECT_NE(font->GetSafeHandle(), nullptr);
    EXPECT_EQ(XGetFont(20), font);
    EXPECT_NE(XGetFont(21), font);
    // Cut to 16 bits, -1 becomes 65535 and 65536 + 26 becomes 26, both past the last id of 25. By
    // the same cut 65536 + 5 is the valid id 5.
    for (int outside : {26, 1000, -1, 65536 + 26}) EXPECT_EQ(XGetFont(outside), XGetFont(0)) << outside;
    EXPECT_EQ(XGetFont(65536 + 5), XGetFont(5));
}

TEST_F(ChartHelpersTest, PricesCompareAtTheirShownPrecision) {
    struct Case {
        float price;
        unsigned char digits;
        int expected;
    };
    // The products are floats: 1.005f * 100 comes out as exactly 100.5 and rounds away from zero
    // to 101, where a double product would stay just under the half. 1e9f at two digits is 1e11,
    // too large for an int, and gives 0, as do NAN and infinity.
    const Case cases[] = {
        {1.005f, 2, 101},     {-1.005f, 2, -101},   {0.0f, 2, 0},          {12.344f, 2, 1234},
        // More than 8 digits count as 8; above 2^24 the float keeps every eighth unit only.
        {1.23456789f, 9, 123456792}, {1.23456789f, 8, 123456792}, {1.23456789f, 7, 12345679},
        {1e9f, 2, 0},         {-1e9f, 2, 0},        {NAN, 2, 0},           {INFINITY, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(XPriceToInt(c.price, c.digits), c.expected) << c.price << " " << int(c.digits);

    // Prices that differ only beyond the digits are flat; the double form compares exactly.
    const float a = 10.001f, b = 10.002f;
    // At two digits both prices are 1000, so they are equal. At three they are 10001 and 10002,
    // and the first argument decides: slot 12 when it is the higher, 13 when it is the lower.
    EXPECT_EQ(XGetCompareColor(&a, &b, 2), XGetColor(14));
    EXPECT_EQ(XGetCompareColor(&b, &a, 3), XGetColor(12));
    EXPECT_EQ(XGetCompareColor(&a, &b, 3), XGetColor(13));
    const double da = 10.001, db = 10.002;
    EXPECT_EQ(XGetCompareColorD(&da, &db), XGetColor(13));
    EXPECT_EQ(XGetCompareColorD(&db, &da), XGetColor(12));
    EXPECT_EQ(XGetCompareColorD(&da, &da), XGetColor(14));
}

TEST_F(ChartHelpersTest, ThePictureCacheLoadsEachFileOnceAndKeepsFailures) {
    temp_folder dir;
    png_writer::write(dir / "dot.png", 4, 3, [](int, int) { return 0xFF102030u; });
    // The file starts with the PNG signature but holds no valid chunk after it, so it exists and
    // can be read yet not decoded.
    write_file(dir / "broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 17));

    // An empty path is the one case here that gives null. A file that fails gives an image object
    // that is not valid, so callers have to ask IsValid as well.
    EXPECT_EQ(XGetImage(""), nullptr);
    CxImage* dot = XGetImage(dir / "dot.png");
    ASSERT_NE(dot, nullptr);
    EXPECT_TRUE(dot->IsValid());
    EXPECT_EQ(dot->GetWidth(), 4u);
    EXPECT_EQ(XGetImage(dir / "dot.png"), dot);
    for (const char* bad : {"broken.png", "missing.png"}) {
        CxImage* image = XGetImage(dir / bad);
        ASSERT_NE(image, nullptr) << bad;
        EXPECT_FALSE(image->IsValid()) << bad;
        EXPECT_EQ(XGetImage(dir / bad), image) << bad;
    }

    // Two threads asking for a new file at once get one image.
    png_writer::write(dir / "shared.png", 2, 2, [](int, int) { return 0xFFFFFFFFu; });
    // Each thread writes its own element and both are read after the joins, so the array needs no
    // lock. The file name is new, so neither thread can find it in the cache beforehand.
    CxImage* seen[2] = {};
    std::thread first([&] { seen[0] = XGetImage(dir / "shared.png"); });
    std::thread second([&] { seen[1] = XGetImage(dir / "shared.png"); });
    first.join();
    second.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_TRUE(seen[0]->IsValid());
}
