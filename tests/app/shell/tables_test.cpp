/*
 * Checks the shell's constant tables (periods, adjust modes, drawing tools, market classes,
 * rankings and panel cells) together with the small functions that search and format them. Most
 * checks look a row up by its code or position and compare a field, and a code that is not in the
 * table must give an empty name or null. One test fills a real combo box from the period lists,
 * because the row order and the codes have to survive the trip through the control.
 */
#include "app/shell/catalogues.h"
#include "app/shell/panel_tables.h"
#include "app/shell/ranking_tables.h"
#include "tests/app/shell/quote_world.h"
#include "tests/platform/winui/gui_fixture.h"

#include "platform/winui/stdctrls.h"
#include "platform/winui/winctrl.h"

#include <limits>

namespace {

// The same code can be known to one list and not to another: 0 has a name in kPeriodsWithNone and
// gives an empty one in kBackTestPeriods. The lookup searches just the rows it is handed.
TEST(CataloguesTest, NamesComeFromTheFirstMatchingRow) {
    const struct {
        const char* what;
        std::span<const PeriodRow> rows;
        int code;
        std::wstring name;
    } cases[] = {
        {"none", kPeriodsWithNone, 0, L"无"},
        {"half year", kPeriodsWithNone, 106, L"半年"},
        {"year", kPeriodsWithNone, 105, L"年"},
        {"not a period", kPeriodsWithNone, 7, L""},
        {"back-test list has no none", kBackTestPeriods, 0, L""},
        {"back-test day", kBackTestPeriods, 101, L"日"},
        {"short list has no minute", kShortPeriods, 1, L""},
        {"short list week", kShortPeriods, 102, L"周"},
    };
    for (const auto& c : cases) EXPECT_EQ(CatalogueName(c.rows, c.code), c.name) << c.what;
    EXPECT_EQ(CatalogueName(kAdjustModes, 1), L"前复权");
    EXPECT_EQ(CatalogueName(kDrawTools, 27), L"透视窗");

    // Half year ahead of year in both long lists.
    for (auto rows : {kPeriodsWithNone, kBackTestPeriods}) {
        // The rows are in display order, not in order of code: 106 stands before 105, so sorting a
        // list by code would break it.
        EXPECT_EQ(rows[rows.size() - 2].code, 106);
        EXPECT_EQ(rows[rows.size() - 1].code, 105);
    }
    EXPECT_EQ(kBackTestPeriods.size(), kPeriodsWithNone.size() - 1);
    EXPECT_EQ(kDrawTools.size(), 28u);
}

TEST(CataloguesTest, SavingAsDefaultChangesTheToolsOwnStyleOnlyForToolsThatKeepOne) {
    // Tools 26, 27 and 28 give their own number as the style type; the other numbers tried here
    // give 0.
    const struct {
        int tool;
        int style_type;
    } cases[] = {{27, 27}, {26, 26}, {28, 28}, {1, 0}, {25, 0}, {99, 0}};
    for (const auto& c : cases) EXPECT_EQ(DefaultStyleTypeOf(c.tool), c.style_type) << c.tool;
    const DrawToolRow* wave = FindCatalogueRow(kDrawTools, 25);
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->horizontal_extension, 1);
    EXPECT_EQ(FindCatalogueRow(kDrawTools, 16)->vertical_extension, 1);
}

class CatalogueComboTest : public GuiTest {};

TEST_F(CatalogueComboTest, AFillSelectsTheCurrentSettingAndKeepsTheCodesAsItemData) {
    CWnd parent;
    ASSERT_TRUE(CreateTop(parent, 0, 0, 300, 300));
    CComboBox combo;
    // For a drop-down list the height given at creation includes the opened list, hence 200 for a
    // control that shows one line.
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &parent, 1));
    // The selected value is a row position, not a code: code 106 is at index 10 of the twelve
    // back-test rows. A code outside the list gives -1, which is also what the control reports
    // when nothing is selected.
    const struct {
        const char* what;
        std::span<const PeriodRow> rows;
        int current;
        int selected;
    } cases[] = {
        {"signal monitor opens on 30 minutes", kShortPeriods, 4, 2},
        {"cloud selection opens on day", kShortPeriods, 101, 4},
        {"back-test half year", kBackTestPeriods, 106, 10},
        {"a setting outside the list selects nothing", kShortPeriods, 1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One combo box serves all cases, so each fill has to replace the rows of the one before;
        // otherwise the count would grow past the list's size.
        EXPECT_EQ(FillCatalogueCombo(combo, c.rows, c.current), c.selected);
        EXPECT_EQ(combo.GetCount(), static_cast<int>(c.rows.size()));
        EXPECT_EQ(combo.GetCurSel(), c.selected);
        // The code travels as item data, so a reader of the combo box can get it from the selected
        // row without knowing the table.
        for (int i = 0; i < combo.GetCount(); ++i) EXPECT_EQ(static_cast<int>(combo.GetItemData(i)), c.rows[i].code);
    }
    EXPECT_EQ(FillCatalogueCombo(combo, kAdjustModes, 2), 2);
    // Destroying the parent also destroys the combo box, its child window.
    parent.DestroyWindow();
}

TEST(RankingTablesTest, ClassesRankingsAndTheirBlocks) {
    ASSERT_NE(FindMarketClass(3101), nullptr);
    EXPECT_STREQ(FindMarketClass(3101)->class_code, "SH.AS");
    EXPECT_EQ(FindMarketClass(3101)->market, 2);
    EXPECT_EQ(FindMarketClass(3109), nullptr);

    // Valid positions run from 0 to 8; the one before and the one after give null. Item 216 exists
    // as a ranking, but not with the smallest first.
    EXPECT_EQ(RankingAt(-1), nullptr);
    EXPECT_EQ(RankingAt(9), nullptr);
    EXPECT_EQ(FindRanking(216, kSmallestFirst), nullptr);
    // Opposite directions of one item are separate rankings with separate blocks.
    for (auto [up, down] : {std::pair{0, 3}, {1, 4}, {2, 5}}) {
        // Position n and position n + 3 rank the same item in opposite directions. FindRanking
        // must return the table's own row, because the comparison with RankingAt is one of
        // addresses.
        EXPECT_EQ(RankingAt(up)->item, RankingAt(down)->item);
        EXPECT_EQ(FindRanking(RankingAt(up)->item, kLargestFirst), RankingAt(up));
        EXPECT_EQ(FindRanking(RankingAt(down)->item, kSmallestFirst), RankingAt(down));
        EXPECT_NE(RankingBlockName(*RankingAt(up), *FindMarketClass(3101)),
                  RankingBlockName(*RankingAt(down), *FindMarketClass(3101)));
    }
    // The block name is the ranking's title in braces followed by the class code. Both rankings
    // and classes therefore need distinct texts, or two lists would share a block.
    EXPECT_EQ(RankingBlockName(*RankingAt(0), *FindMarketClass(3101)), gbk("{今日涨幅排名}SH.AS"));
    // The turnover ranking asks for item 216 but shows item 214.
    EXPECT_EQ(RankingAt(8)->item, 216);
    EXPECT_EQ((*RankingAt(8)->columns)[3].item, 214);
    for (const auto& col : *RankingAt(8)->columns) EXPECT_EQ(col.width, 0);
}

TEST(PanelTablesTest, PositionKindsPercentagesAndInvalidRatios) {
    EXPECT_EQ(PositionCells(0).size(), 9u);
    EXPECT_EQ(PositionCells(2).size(), 10u);
    // Kinds 1 and 2 share one table, shown by the equal data pointers, so an edit for one kind
    // changes the other as well. An unknown kind gives an empty span.
    EXPECT_EQ(PositionCells(1).data(), PositionCells(2).data());
    EXPECT_TRUE(PositionCells(3).empty());
    EXPECT_EQ(std::wstring(PositionCells(2)[0].title), L"");
    EXPECT_EQ(std::wstring(PositionCells(2)[1].title), L"");

    // A ratio is a fraction, so 0.1234 prints as 12.34%. The largest double, the smallest positive
    // one and NaN stand for an invalid ratio and print as dashes. A profit of 5 over 100 gives
    // 5.00%, while a second argument of 0.01 is already too small to divide by and gives an
    // invalid ratio instead of 50000%.
    const struct {
        double ratio;
        std::wstring text;
    } cases[] = {
        {0.1234, L"12.34%"},
        {-0.05, L"-5.00%"},
        {0.0, L"0.00%"},
        {std::numeric_limits<double>::max(), L"--"},
        {std::numeric_limits<double>::min(), L"--"},
        {std::numeric_limits<double>::quiet_NaN(), L"--"},
        {PositionProfitRatio(5.0, 0.01), L"--"},
        {PositionProfitRatio(5.0, 0.0), L"--"},
        {PositionProfitRatio(5.0, 100.0), L"5.00%"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatPercent(c.ratio), c.text) << c.ratio;
    EXPECT_EQ(kBackTestSummaryCells.size(), 16u);
    EXPECT_EQ(kTrainingQuoteCells[1].code, 102);
}

}  // namespace
