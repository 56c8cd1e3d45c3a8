// One value of an item read as a list cell: decimals, volume units, empty zeros, ratios and the
// colour rules.
#include "app/charts/chart_color.h"
#include "app/lists/quote/quote_cell_format.h"
#include "platform/winui/testing.h"

#include <gtest/gtest.h>

namespace {

// One call of FormatItemCell: the entry's rules, the item number, the raw value and its stored
// type going in, the text and colour expected back.
struct CellCase {
    const char* what;
    tagITEMCFG entry;
    unsigned short item;
    uint8_t type;
    double value;
    CellValueContext context;
    const wchar_t* text;
    int palette;  // -1: the colour stays as it was
};

tagITEMCFG Entry(uint8_t d, uint8_t div = 0, uint8_t ev0 = 0, uint8_t c = 1)
{
    tagITEMCFG e;
    e.I = 1000;
    e.N = "x";
    e.D = d;
    e.Div = div;
    e.EV0 = ev0;
    e.C = c;
    return e;
}

// The colour a cell starts with. The cases with palette -1 expect it back unchanged, so it must
// differ from the palette's colours for the others to prove anything.
constexpr COLORREF kUntouched = RGB(1, 2, 3);

TEST(QuoteCellFormat, ValuesReadWithTheirEntrysDecimalsUnitsAndColours)
{
    qen::winui::testing::EnsureApplication();
    // The context in braces is the symbol's price digits, the volume unit and the reference price.
    // With unit 100 a volume of 250 reads 2; with unit 0 nothing is divided. Under rule 101,
    // 10.001 and 10.004 both read 10.00 at two digits and count as equal, so the cell gets colour
    // 14.
    const CellCase cases[] = {
        {"decimals above 6 take the symbol's price digits", Entry(7), 103, qen::rs::RS_FLOAT, 10.5, {3, 100, 0}, L"10.500", 11},
        {"decimals 2 stay 2", Entry(2), 103, qen::rs::RS_FLOAT, 10.5, {3, 100, 0}, L"10.50", 11},
        {"an unsigned volume divided by the unit, integer division", Entry(0, 1), 211, qen::rs::RS_UINT32, 250, {2, 100, 0}, L"2", 11},
        {"an unsigned volume with unit 0 stays raw", Entry(0, 1), 211, qen::rs::RS_UINT32, 250, {2, 0, 0}, L"250", 11},
        {"an unsigned empty zero", Entry(0, 0, 1), 211, qen::rs::RS_UINT32, 0, {2, 100, 0}, L"--", 11},
        {"a floating empty zero", Entry(2, 0, 1), 103, qen::rs::RS_FLOAT, 0, {2, 100, 0}, L"--", 11},
        {"rule 101 above the reference", Entry(2, 0, 0, 101), 103, qen::rs::RS_FLOAT, 10.2, {2, 100, 10.0}, L"10.20", 12},
        {"rule 101 below the reference", Entry(2, 0, 0, 101), 103, qen::rs::RS_FLOAT, 9.8, {2, 100, 10.0}, L"9.80", 13},
        {"rule 101 equal at the shown digits though the floats differ", Entry(2, 0, 0, 101), 103, qen::rs::RS_FLOAT, 10.001,
         {2, 100, 10.004}, L"10.00", 14},
        {"rule 102 against zero", Entry(2, 0, 0, 102), 201, qen::rs::RS_FLOAT, -0.5, {2, 100, 0}, L"-0.50", 13},
        {"rule 5 volumes", Entry(0, 0, 0, 5), 211, qen::rs::RS_UINT32, 7, {2, 100, 0}, L"7", 18},
        {"item 250 two decimals, colour kept", Entry(0, 1, 0, 101), 250, qen::rs::RS_FLOAT, 1.234, {3, 100, 5}, L"1.23", -1},
        {"item 251 two decimals, colour kept", Entry(4, 0, 1, 5), 251, qen::rs::RS_DOUBLE, 0, {3, 100, 5}, L"0.00", -1},
    };
    for (const CellCase& c : cases) {
        unsigned char buffer[8] = {};
        // The stored width has to match the type: 8 bytes for a double, 4 for the float and the
        // unsigned integer.
        const uint8_t width = c.type == qen::rs::RS_DOUBLE ? 8 : 4;
        qen::rs::field value(c.type, width, buffer);
        if (c.type == qen::rs::RS_UINT32) value.set(static_cast<unsigned int>(c.value));
        else value.set(c.value);
        CString text;
        COLORREF colour = kUntouched;
        ASSERT_TRUE(FormatItemCell(c.item, c.entry, value, c.context, text, colour)) << c.what;
        EXPECT_EQ(std::wstring(text.GetString()), c.text) << c.what;
        EXPECT_EQ(colour, c.palette < 0 ? kUntouched : XGetColor(c.palette)) << c.what;
    }
}

TEST(QuoteCellFormat, PricesOfSettlementMarketsAreColouredAgainstTheSettlement)
{
    // Markets 1, 2 and 12 take item 106 as the reference, markets 5, 9 and 11 item 320.
    for (const auto& [market, item] : std::vector<std::pair<uint8_t, unsigned short>>{{1, 106}, {2, 106}, {5, 320}, {9, 320}, {11, 320}, {12, 106}})
        EXPECT_EQ(ColourReferenceItem(market), item) << int(market);
}

TEST(QuoteCellFormat, TextValuesReadAsTheyAreInTheTextColour)
{
    char buffer[16] = "abc";
    const qen::rs::field value(qen::rs::RS_TEXT, sizeof buffer, buffer);
    CString text;
    COLORREF colour = kUntouched;
    // The entry's colour rule is 1 here, which gave numbers colour 11 above; text takes colour 9
    // instead.
    ASSERT_TRUE(FormatItemCell(40001, Entry(0), value, {}, text, colour));
    EXPECT_EQ(std::wstring(text.GetString()), L"abc");
    EXPECT_EQ(colour, XGetColor(9));
}

}  // namespace
