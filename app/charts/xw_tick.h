// The tick-by-tick trade list: today's trades of one symbol, one per row, in up to four columns
// read top to bottom, left to right, paged from the newest page backwards. Stock rows show time,
// price, volume in lots and a buy/sell mark; index rows the turnover instead of the volume;
// futures rows volume, change of open interest and the trade's nature under a header row. The
// pane draws straight from the owner's tick data; it keeps no ticks.
#pragma once

#include "app/charts/chart_pane.h"
#include "app/charts/xw_tick_columns.h"
#include "base/symbol_info.h"

#include <memory>
#include <string>

class XChartTitle;
class XLabelLayout;
class XTickData;
struct xtick_t;

class XWTick : public XWindow {
public:
    static constexpr int kTitleHeight = 24;

    explicit XWTick(CWnd* owner);
    ~XWTick() override;

    void ShowTitle(bool show) { m_titleShown = show; }
    // A change between futures and other markets lays the pane out again.
    void SetSymbol(const symbol_info& symbol);
    // Code page 936.
    void SetName(const std::string& name) { m_name = name; }
    void SetData(XTickData* data);
    int GetVisibleRowCount() const { return m_pages.PerPage(); }
    int GetPageCount() const;
    int GetTopIndex() const { return m_pages.page; }
    bool SetTopIndex(int page);

    bool IsFutures() const { return m_futures; }
    int GetColumnCount() const { return m_pages.columns; }
    int GetRowsPerColumn() const { return m_pages.rows; }
    const CRect& GetListRect() const { return m_pages.list; }
    XChartTitle* GetTitle() { return m_title.get(); }

    void SetDigits(int digits) override { m_priceDigits = digits; }
    void Clear() override;
    void Layout() override;
    void ApplyColors() override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* dc) override;

private:
    int TickCount() const;
    void DrawList(CDC* dc);
    void DrawFuturesHeader(CDC* dc, const CRect& row);
    void DrawStockRow(CDC* dc, const CRect& row, const xtick_t& tick, bool index);
    void DrawFuturesRow(CDC* dc, const CRect& row, const xtick_t& tick);
    void DrawPrice(CDC* dc, const CRect& cell, float price);

    symbol_info m_symbol;
    bool m_titleShown = true;
    bool m_futures = false;
    std::string m_name;
    int m_priceDigits = 2;
    int m_volumeDigits = 0;
    XPagedColumns m_pages;
    int m_rowHeight = 16;
    XTickData* m_data = nullptr;
    std::unique_ptr<XLabelLayout> m_labels;
    std::unique_ptr<XChartTitle> m_title;
};
