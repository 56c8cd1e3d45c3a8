// The cells of the training control panel and of the back-test view: a title and the code of
// the value shown after it (0: the title alone), painted two to a line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

struct PanelCellRow {
    const wchar_t* title;
    std::int16_t code;
};

extern const std::span<const PanelCellRow> kTrainingQuoteCells;     // value codes are item numbers
extern const std::span<const PanelCellRow> kTrainingAccountCells;   // fields of the funds record
extern const std::span<const PanelCellRow> kStockPositionCells;     // position kind 0
extern const std::span<const PanelCellRow> kFuturesPositionCells;   // position kinds 1 and 2
extern const std::span<const PanelCellRow> kBackTestSummaryCells;

// The cells of a position kind; empty for any other kind (which ends the painting).
std::span<const PanelCellRow> PositionCells(int kind);

// A ratio shown as a percentage: times 100 with two decimals and "%"; an invalid value (the
// largest or smallest positive double, or not a number) shows "--".
std::wstring FormatPercent(double ratio);
// A position's profit ratio: floating profit over market value; invalid (the largest double)
// when the market value is not above 0.01.
double PositionProfitRatio(double floating_profit, double market_value);
