/*
 * Holds the fixed cell tables of the panels and the arithmetic for profit percentages.
 * PositionCells picks the table for a position kind. PositionProfitRatio marks an unusable market
 * value with the largest double, which FormatPercent turns into "--", so the two can be chained
 * without a check between them.
 */
#include "app/shell/panel_tables.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Row order is screen order: the cells pair up two to a line, so one inserted cell shifts the
// pairs after it.
const PanelCellRow kTrainingQuote[] = {
    {L"时间", 0}, {L"", 102},   {L"现价", 105}, {L"今开", 104}, {L"涨跌", 201},
    {L"涨幅", 202}, {L"最高", 107}, {L"最低", 108}, {L"总量", 211}, {L"总额", 214},
};

const PanelCellRow kTrainingAccount[] = {
    {L"资金余额", 1}, {L"可用资金", 2}, {L"总资产", 4}, {L"账户盈亏", 5}, {L"盈亏比例", 6},
};

const PanelCellRow kStockPosition[] = {
    {L"持仓数量", 1}, {L"可卖数量", 2}, {L"当日买入", 9}, {L"当日卖出", 10}, {L"成本价", 7},
    {L"最新价", 8},   {L"当前市值", 3}, {L"浮动盈亏", 5}, {L"盈亏比例", 6},
};

const PanelCellRow kFuturesPosition[] = {
    {L"", 0},       {L"", 0},       {L"多头持仓", 1}, {L"当前市值", 3}, {L"当日开仓", 9},
    {L"当日平仓", 10}, {L"成本价", 7}, {L"最新价", 8},   {L"浮动盈亏", 5}, {L"盈亏比例", 6},
};

const PanelCellRow kBackTestSummary[] = {
    {L"评测指标", 18}, {L"", 0},        {L"评测产品", 1},  {L"测试天数", 4},  {L"开始日期", 2}, {L"结束日期", 3},
    {L"初始资金", 5},  {L"资金余额", 6}, {L"股票市值", 8}, {L"总资产", 9},    {L"总盈亏", 10},  {L"盈亏比例", 11},
    {L"买入次数", 16}, {L"卖出次数", 17}, {L"成功率", 25},  {L"最大回撤", 26},
};

}  // namespace

// The extern declarations in the header give these const spans external linkage; without that
// include they would be private to this file.
const std::span<const PanelCellRow> kTrainingQuoteCells{kTrainingQuote};
const std::span<const PanelCellRow> kTrainingAccountCells{kTrainingAccount};
const std::span<const PanelCellRow> kStockPositionCells{kStockPosition};
const std::span<const PanelCellRow> kFuturesPositionCells{kFuturesPosition};
const std::span<const PanelCellRow> kBackTestSummaryCells{kBackTestSummary};

std::span<const PanelCellRow> PositionCells(int kind) {
    switch (kind) {
    case 0: return kStockPositionCells;
    case 1: case 2: return kFuturesPositionCells;
    default: return {};
    }
}

std::wstring FormatPercent(double ratio) {
    // min() is the smallest positive normal double, not the most negative one, so zero and losses
    // are still formatted: -0.025 gives "-2.50%".
    if (std::isnan(ratio) || ratio == std::numeric_limits<double>::max() || ratio == std::numeric_limits<double>::min())
        return L"--";
    wchar_t text[64];
    std::swprintf(text, std::size(text), L"%.2f%%", ratio * 100.0);
    return text;
}

double PositionProfitRatio(double floating_profit, double market_value) {
    // The negated test also catches a market value that is not a number. A profit of 250 on 10000
    // gives 0.025.
    if (!(market_value > 0.01)) return std::numeric_limits<double>::max();
    return floating_profit / market_value;
}
