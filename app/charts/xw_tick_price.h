// The price-volume table: for each price traded today, the volume (an index: the turnover) done
// at it, a bar of that volume against the largest one split by trade direction, and its share of
// the day's volume. Rows run from the highest price down, in up to three columns, paged like the
// tick list. The pane keeps its own copy of the per-price rows.
#pragma once

#include "app/charts/chart_pane.h"
#include "app/charts/xw_tick_columns.h"
#include "data/xtickdata.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XChartTitle;
class XLabelLayout;

class XWTickPrice : public XWindow {
public:
    static constexpr int kTitleHeight = 24;

    explicit XWTickPrice(CWnd* owner);
    ~XWTickPrice() override;

    void ShowTitle(bool show) { m_titleShown = show; }
    void ShowAmount(bool show) { m_showAmount = show; }
    // Code page 936.
    void SetName(const std::string& name) { m_name = name; }
    // None keeps the rows; otherwise the rows are rebuilt from the ticks.
    void SetData(XTickData* data);
    int GetPageCount() const { return m_pages.PageCount(static_cast<int>(m_rows.size())); }
    int GetTopIndex() const { return m_pages.page; }
    bool SetTopIndex(int page) { return m_pages.SetPage(page, static_cast<int>(m_rows.size())); }

    const std::vector<xtick_price_t>& GetRows() const { return m_rows; }
    float GetLargestTotal() const { return m_largest; }
    int GetColumnCount() const { return m_pages.columns; }
    int GetRowsPerColumn() const { return m_pages.rows; }
    XChartTitle* GetTitle() { return m_title.get(); }

    void SetDigits(int digits) override { m_priceDigits = digits; }
    void Clear() override;
    void Layout() override;
    void ApplyColors() override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* dc) override;

private:
    void DrawList(CDC* dc);
    void MeasureSplits(CDC* dc, int columnWidth);
    void DrawHeader(CDC* dc, const CRect& row);
    void DrawRow(CDC* dc, const CRect& row, const xtick_price_t& level);
    void DrawBar(CDC* dc, CRect cell, const xtick_price_t& level);

    bool m_titleShown = true;
    bool m_showAmount = false;
    std::string m_name;
    int m_priceDigits = 0;
    uint16_t m_volumeUnit = 100;
    XPagedColumns m_pages;
    int m_rowHeight = 18;
    int m_priceWidth = 0, m_volumeWidth = 0, m_barWidth = 0, m_ratioWidth = 0;
    std::vector<xtick_price_t> m_rows;
    float m_reference = 0;
    float m_dayVolume = 0;
    float m_largest = 0;
    std::unique_ptr<XLabelLayout> m_labels;
    std::unique_ptr<XChartTitle> m_title;
};
