// The price-volume table: for each price traded today, the volume (an index: the turnover) done
// at it, a bar of that volume against the largest one split by trade direction, and its share of
// the day's volume. Rows run from the highest price down, in up to three columns, paged like the
// tick list. The pane keeps its own copy of the per-price rows.
#pragma once

#include "app/charts/xw_paged_list.h"
#include "data/xtickdata.h"

#include <cstdint>
#include <vector>

class XWTickPrice : public XWPagedList {
public:
    explicit XWTickPrice(CWnd* owner);

    void ShowAmount(bool show) { m_showAmount = show; }
    // An index's table: turnover, and no percentage column.
    bool IsAmountShown() const { return m_showAmount; }
    // None keeps the rows; otherwise the rows are rebuilt from the ticks.
    void SetData(XTickData* data);
    // The ticks from `first` on added into the rows, which SetData built from the ticks before.
    void MergeData(XTickData* data, size_t first);

    const std::vector<xtick_price_t>& GetRows() const { return m_rows; }
    float GetLargestTotal() const { return m_largest; }

    void Clear() override;

protected:
    int ItemCount() const override { return static_cast<int>(m_rows.size()); }
    int FitRows(int listHeight) const override;
    // Under a title each column carries a header row.
    bool HasHeaderRow() const override { return m_titleShown; }
    void DrawHeader(CDC* dc, const CRect& row) override;
    void DrawItem(CDC* dc, const CRect& row, int index) override;
    void BeginColumn(CDC* dc, const CRect& column) override { MeasureSplits(dc, column.Width()); }

private:
    void MeasureSplits(CDC* dc, int columnWidth);
    void DrawRow(CDC* dc, const CRect& row, const xtick_price_t& level);
    void DrawBar(CDC* dc, CRect cell, const xtick_price_t& level);

    bool m_showAmount = false;
    uint16_t m_volumeUnit = 100;
    int m_priceWidth = 0, m_volumeWidth = 0, m_barWidth = 0, m_ratioWidth = 0;
    std::vector<xtick_price_t> m_rows;
    float m_reference = 0;
    float m_dayVolume = 0;
    float m_largest = 0;
};
