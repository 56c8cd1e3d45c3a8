// The tick-by-tick trade list: today's trades of one symbol, one per row, in up to four columns
// read top to bottom, left to right, paged from the newest page backwards. Stock rows show time,
// price, volume in lots and a buy/sell mark; index rows the turnover instead of the volume;
// futures rows volume, change of open interest and the trade's nature under a header row. The
// pane draws straight from the owner's tick data; it keeps no ticks.
#pragma once

#include "app/charts/xw_paged_list.h"
#include "base/symbol_info.h"

class XTickData;
struct xtick_t;

class XWTick : public XWPagedList {
public:
    explicit XWTick(CWnd* owner);

    // A change between futures and other markets lays the pane out again.
    void SetSymbol(const symbol_info& symbol);
    void SetData(XTickData* data);
    int GetVisibleRowCount() const { return m_pages.PerPage(); }

    bool IsFutures() const { return m_futures; }
    const CRect& GetListRect() const { return m_pages.list; }

    void Clear() override;

protected:
    int ItemCount() const override;
    int FitRows(int listHeight) const override;
    // Futures columns carry a header row.
    bool HasHeaderRow() const override { return m_futures; }
    void DrawHeader(CDC* dc, const CRect& row) override;
    void DrawItem(CDC* dc, const CRect& row, int index) override;
    void DrawList(CDC* dc) override;

private:
    void DrawStockRow(CDC* dc, const CRect& row, const xtick_t& tick, bool index);
    void DrawFuturesRow(CDC* dc, const CRect& row, const xtick_t& tick);
    void DrawPrice(CDC* dc, const CRect& cell, float price);

    symbol_info m_symbol;
    bool m_futures = false;
    bool m_index = false;  // of the page being drawn
    int m_volumeDigits = 0;
    XTickData* m_data = nullptr;
};
