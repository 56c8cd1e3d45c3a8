/*
 * Holds the fixed choices for periods, price adjustment and drawing tools as tables of code and
 * name, and offers them as spans. Combo boxes are filled from the period and adjustment tables in
 * table order, with each row's code as item data, so a choice can be read back by code rather than
 * by position.
 */
#include "app/shell/catalogues.h"

#include "platform/winui/stdctrls.h"

namespace {

// The order is that of display, not of the codes: 106 stands before 105. The row with code 0 must
// stay first, because kBackTestPeriods leaves it out by position.
const PeriodRow kPeriodRows[] = {
    {0, L"无"},   {1, L"1分钟"},  {2, L"5分钟"}, {3, L"15分钟"}, {4, L"30分钟"}, {5, L"60分钟"}, {6, L"120分钟"},
    {101, L"日"}, {102, L"周"},   {103, L"月"},  {104, L"季"},   {106, L"半年"}, {105, L"年"},
};

const PeriodRow kShortPeriodRows[] = {
    {2, L"5分钟"}, {3, L"15分钟"}, {4, L"30分钟"}, {5, L"60分钟"}, {101, L"日"}, {102, L"周"},
};

const AdjustModeRow kAdjustModeRows[] = {{0, L"不复权"}, {1, L"前复权"}, {2, L"后复权"}};

// Codes do not follow the row order, as 25, 26 and 28 stand between 11 and 12, so a tool must be
// looked up by its code.
const DrawToolRow kDrawToolRows[] = {
    {1, L"线段", 0, 0, 0},        {2, L"直线", 0, 0, 0},      {3, L"射线", 0, 0, 0},
    {4, L"水平线段", 0, 0, 0},    {5, L"水平直线", 0, 0, 0},  {6, L"水平射线", 0, 0, 0},
    {7, L"垂直直线", 0, 0, 0},    {8, L"标价射线", 0, 0, 0},  {9, L"平行线", 0, 0, 0},
    {10, L"价格通道平行线（3根）", 0, 0, 0},                  {11, L"三角形", 0, 0, 0},
    {25, L"波浪尺", 1, 0, 0},     {26, L"时间线", 0, 0, 1},   {28, L"股票时间线", 0, 0, 1},
    {12, L"圆弧", 0, 0, 0},       {13, L"圆", 0, 0, 0},       {14, L"黄金分割线", 1, 0, 0},
    {15, L"百分比线", 1, 0, 0},   {16, L"周期线", 0, 1, 0},   {17, L"斐波那契", 0, 1, 0},
    {18, L"涨标记", 0, 0, 0},     {19, L"跌标记", 0, 0, 0},   {20, L"删除画线", 0, 0, 0},
    {21, L"文字注释", 0, 0, 0},   {22, L"矩形", 0, 0, 0},     {27, L"透视窗", 0, 0, 1},
    {23, L"隐藏", 0, 0, 0},       {24, L"箭头线段", 0, 0, 0},
};

template <class Row>
int Fill(CComboBox& combo, std::span<const Row> rows, std::int32_t current) {
    combo.ResetContent();
    int selected = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // InsertString, unlike AddString, does not sort, so the table's order holds even in a
        // sorted combo box.
        const int index = combo.InsertString(static_cast<int>(i), rows[i].name);
        combo.SetItemData(index, static_cast<DWORD_PTR>(static_cast<std::intptr_t>(rows[i].code)));
        if (selected < 0 && rows[i].code == current) selected = index;
    }
    // If no row has the current code this passes -1, which clears the selection, and the caller
    // gets -1 too.
    combo.SetCurSel(selected);
    return selected;
}

}  // namespace

const std::span<const PeriodRow> kPeriodsWithNone{kPeriodRows};
const std::span<const PeriodRow> kBackTestPeriods{kPeriodRows + 1, std::size(kPeriodRows) - 1};
const std::span<const PeriodRow> kShortPeriods{kShortPeriodRows};
const std::span<const AdjustModeRow> kAdjustModes{kAdjustModeRows};
const std::span<const DrawToolRow> kDrawTools{kDrawToolRows};

int FillCatalogueCombo(CComboBox& combo, std::span<const PeriodRow> rows, std::int32_t current) {
    return Fill(combo, rows, current);
}

int FillCatalogueCombo(CComboBox& combo, std::span<const AdjustModeRow> rows, std::int32_t current) {
    return Fill(combo, rows, current);
}

std::int32_t DefaultStyleTypeOf(std::int32_t tool_type) {
    const DrawToolRow* row = FindCatalogueRow(kDrawTools, tool_type);
    // An unknown tool and a tool without its own default style both give 0.
    return row && row->own_default_style ? tool_type : 0;
}
