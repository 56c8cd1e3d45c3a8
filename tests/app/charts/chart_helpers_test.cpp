#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/config/color_scheme.h"
#include "tests/platform/winui/gui_fixture.h"

#include <boost/serialization/singleton.hpp>

#include <string>

namespace {

ColorScheme& scheme() { return boost::serialization::singleton<ColorScheme>::get_mutable_instance(); }

class ChartHelpersTest : public GuiTest {};

}  // namespace

TEST_F(ChartHelpersTest, PaletteColoursFollowTheCurrentScheme) {
    const COLORREF old = scheme().GetColor(9);
    scheme().SetColor(9, RGB(1, 2, 3));
    EXPECT_EQ(XGetColor(9), RGB(1, 2, 3));
    scheme().SetColor(9, RGB(4, 5, 6));
    EXPECT_EQ(XGetColor(9), RGB(4, 5, 6));  // read at each call
    scheme().SetColor(9, old);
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
    for (int outside : {26, 1000, -1, 65536 + 26}) EXPECT_EQ(XGetFont(outside), XGetFont(0)) << outside;
    EXPECT_EQ(XGetFont(65536 + 5), XGetFont(5));
}
