// The chip (holding-cost) distribution pane: for the bar of a chosen date, how the symbol's
// float is spread over price levels, computed from up to 600 bars of history and their
// turnover, drawn as horizontal bars on the price scale of the K-line chart beside it, with
// summary lines at the bottom (concentration, average cost, profit shares, date, period
// legends). It draws directly, without chart objects.
#pragma once

#include "app/charts/chart_pane.h"
#include "app/charts/drawn_texts.h"
#include "app/charts/value_rect.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "formula/calc/chip_distribution.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <vector>

class XTAData;

class XWTACost : public XWindow {
public:
    // 0 one distribution; 1 the chips bought before the last N bars of each period; 2 those
    // bought within them.
    enum CostType { kSingle = 0, kOlderChips = 1, kNewerChips = 2 };
    static constexpr int kWindowBars = 600;

    explicit XWTACost(CWnd* owner);

    void SetSymbol(const symbol_info& symbol) { m_symbol = symbol; }
    void SetCostType(int32_t type) { m_costType = type; }
    void SetCalcType(int32_t type) { m_calcType = type; }
    void SetTradeRateRatio(double ratio) { m_tradeRateRatio = ratio; }
    void SetFixedTurnover(double turnover) { m_fixedTurnover = turnover; }
    void SetPriceLevels(int32_t levels) { m_priceLevels = levels; }
    // Negative and repeated periods are dropped (0 stays): each period is one area and one
    // legend.
    void SetPeriods(const std::vector<int32_t>& periods);
    const std::vector<int32_t>& GetPeriods() const { return m_periods; }
    void SetTAData(const boost::shared_ptr<XTAData>& data) { m_data = data; }
    void SetDate(const qen::xdatetime& date) { m_date = date; }
    const qen::xdatetime& GetDate() const { return m_date; }
    void SetValueRect(const XValueRect& range) { m_priceRange = range; }
    // The price plot's top and bottom as offsets from the pane's top.
    void SetPlotBand(int top, int bottom) { m_bandTop = top, m_bandBottom = bottom; }
    void SetQueryPrice(double price) { m_queryPrice = price; }
    // The distribution of the chosen bar over the window of bars ending there; false without
    // bars, for a rejected parameter record or an unknown cost type.
    bool Calculate();
    const T_CostDistribution& GetResult() const { return m_result; }
    double GetClose() const { return m_close; }
    // The bars the last calculation used: [first, first + count).
    int GetWindowStart() const { return m_windowStart; }
    int GetWindowCount() const { return m_windowCount; }
    // The input of the last calculation: float per bar and at the date, in volume units.
    const std::vector<double>& GetCapitalPerBar() const { return m_capitalPerBar; }
    double GetCapital() const { return m_capital; }

    void SetDigits(int digits) override { m_digits = digits; }
    void Clear() override;
    void Layout() override {}
    int OnLButtonDblClk(UINT, int, int) override { return 0; }
    void DrawContent(CDC* dc) override;
    // The summary lines and legends as the last paint drew them (the pane's coordinates).
    const XDrawnTexts& GetDrawnTexts() const { return m_drawnTexts; }

private:
    struct Scale;
    void DrawDistribution(CDC* dc, const Scale& s, bool profitColors) const;
    void DrawAreas(CDC* dc, const Scale& s) const;
    void DrawTexts(CDC* dc, const Scale& s) const;
    // One legend per period but 0, longest first, stacked upward from the bottom of `box`.
    void DrawLegends(CDC* dc, const Scale& s, CRect& box, int lineHeight) const;
    // The colour of each period's area (and legend), from one ramp over the areas' order.
    std::map<int, COLORREF> PeriodColors() const;
    // A summary line's height in the pane's font, and the top of the summary's lines.
    int LineHeight(CDC* dc) const;
    int SummaryTop(CDC* dc) const;

    symbol_info m_symbol;
    int32_t m_digits = 2;
    int32_t m_costType = kSingle;
    int32_t m_calcType = 0;
    double m_tradeRateRatio = 0;
    double m_fixedTurnover = 0;
    int32_t m_priceLevels = 0;
    std::vector<int32_t> m_periods;
    boost::shared_ptr<XTAData> m_data;
    double m_close = 0;
    double m_queryPrice = 0;
    int m_bandTop = 0;
    int m_bandBottom = 0;
    XValueRect m_priceRange;
    qen::xdatetime m_date;
    T_CostDistribution m_result;
    int m_windowStart = 0;
    int m_windowCount = 0;
    std::vector<double> m_capitalPerBar;
    double m_capital = 0;
    mutable XDrawnTexts m_drawnTexts;
};
