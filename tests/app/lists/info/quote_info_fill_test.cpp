// What the panels ask for and how one value reads: the reference item and the report period put
// in, code and name left out, decimals, units, empty zeros, colour rules and the earnings caption.
#include "app/charts/chart_color.h"
#include "app/lists/info/quote_info_fill.h"
#include "base/recordset.h"
#include "tests/app/pages/row_canvas.h"
#include "platform/codec/dm_rec_info.h"
#include "tools/quote-server/record_builder.h"

#include <gtest/gtest.h>

namespace {

// The lists are compared whole, so the order of the request counts as well as its items.
TEST(QuoteInfoItems, ReferenceAndReportPeriodAreAskedForCodeAndNameAreNot)
{
    const auto none = [](uint16_t) { return false; };
    const struct {
        std::vector<uint16_t> cells;
        uint16_t reference;
        std::vector<uint16_t> expected;
    } cases[] = {
        {{103, 2, 3, 211}, 106, {106, 103, 211}},            // no cell for the reference: it comes first
        {{106, 103}, 106, {103, 106}},
        {{324, 103}, 320, {320, 103, 324}},                  // futures compare with the previous settlement
        {{265, 103}, 106, {106, 103, 270, 265}},             // the period before the earnings figure
        {{265, 270}, 106, {106, 265, 270}},                  // asked for once
    };
    // The expected lists keep the cells in ascending order, with a missing reference put in front.
    // For {265, 103} that gives 106, then 103, then 265 with the missing 270 just before it. When
    // 270 is itself a cell it keeps its ascending place after 265.
    for (const auto& c : cases) EXPECT_EQ(QuoteInfoItemList(c.cells, c.reference, none), c.expected);
    // The predicate names items to leave out: 40003 goes, and the reference is still added.
    EXPECT_EQ(QuoteInfoItemList({40003, 103}, 106, [](uint16_t item) { return item == 40003; }),
              (std::vector<uint16_t>{106, 103}));
}

TEST(QuoteInfoItems, EarningsCaptionNamesTheQuarter)
{
    const std::pair<unsigned, const wchar_t*> cases[] = {{1, L"收益㈠"}, {2, L"收益㈡"}, {3, L"收益㈢"}, {4, L"收益㈣"},
                                                         {0, L"收益"},   {255, L"收益"}};
    for (const auto& [period, caption] : cases) EXPECT_STREQ(EarningsCaption(period).GetString(), caption);
    // A caption that already carries a quarter sign, or has words in front, must still be
    // recognised; otherwise a renamed cell could not be renamed for the next period.
    EXPECT_TRUE(IsEarningsCaption(CString(L"每股收益㈢")));
    EXPECT_FALSE(IsEarningsCaption(CString(L"现价")));
}

class QuoteInfoValue : public PaletteTest {};

TEST_F(QuoteInfoValue, TextAndColourByTheCatalogueEntry)
{
    dm_rec_info fields;
    fields.append({103, 106, 211, 251, 230, 3});
    qen::rs::recordset rs = quote_server::blank_records(fields, 1);
    // All cases share one row, so a field has to be formatted before the next call writes to it.
    const auto field = [&](uint16_t item, double value) {
        quote_server::put_number(rs, 0, item, value);
        return rs.get_field(0, rs.get_fieldinfo_pos(item));
    };
    // The arguments are positional: entry(7, 101, 0, 1) sets EV0, while entry(2, 102, 0, 0, 1)
    // sets P.
    const auto entry = [](uint8_t d, uint8_t c, uint8_t div = 0, uint8_t ev0 = 0, uint8_t p = 0) {
        tagITEMCFG e;
        e.D = d, e.C = c, e.Div = div, e.EV0 = ev0, e.P = p;
        return e;
    };
    const struct {
        const char* what;
        tagITEMCFG entry;
        uint16_t item;
        double value;
        // In order: price digits, volume unit, reference, ratio base. In the first case D 7 takes
        // the 3 digits, so 12.3456 reads 12.346; with Div 1 and unit 100, 12300 reads 123.
        QuoteInfoValueContext context;
        const wchar_t* text;
        // In the compared cases 12 is above, 13 below and 14 equal: 12.3456 against 12.0 gives 12,
        // against itself 14, and a zero price against 5 gives 13.
        int slot;
    } cases[] = {
        {"D 7: the symbol's decimals", entry(7, 101), 103, 12.3456, {3, 100, 12.0, 1}, L"12.346", 12},
        {"D 2", entry(2, 101), 103, 12.3456, {3, 100, 12.3456, 1}, L"12.35", 14},
        {"EV0 zero: empty, the rule's colour", entry(7, 101), 103, 0, {2, 100, 5, 1}, L"0.00", 13},
        {"EV0 set", entry(7, 101, 0, 1), 103, 0, {2, 100, 5, 1}, L"", 13},
        {"Div 1 by the unit", entry(0, 5, 1), 211, 12300, {2, 100, 0, 1}, L"123", 18},
        {"Div 1, unit 0: raw", entry(0, 5, 1), 211, 12300, {2, 0, 0, 1}, L"12300", 18},
        {"rule 103 against 1", entry(2, 103), 251, 0.5, {2, 100, 0, 1}, L"0.50", 13},
        {"rule 103 against 0.1", entry(2, 103), 251, 0.5, {2, 100, 0, 0.1}, L"0.50", 12},
        {"percent", entry(2, 102, 0, 0, 1), 251, -1.25, {2, 100, 0, 1}, L"-1.25%", 13},
        {"unsigned: no comparison", entry(0, 102), 230, 7, {2, 100, 0, 1}, L"7", 11},
        {"unsigned rule 3", entry(0, 3), 230, 0, {2, 100, 0, 1}, L"0", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts filled, so the case that expects an empty text proves that the function cleared
        // it.
        CString text(L"before");
        COLORREF colour = 0;
        // True is expected for the emptied zero too: an empty text is a result, not a failure.
        EXPECT_TRUE(FormatQuoteInfoValue(c.entry, field(c.item, c.value), c.context, text, colour));
        EXPECT_STREQ(text.GetString(), c.text);
        EXPECT_EQ(colour, XGetColor(c.slot));
    }
}

}  // namespace
