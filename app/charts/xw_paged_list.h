// The common frame of the tick list and the price-volume table: an optional title row above a list
// of rows laid out in paged side-by-side columns, the list drawn column by column with an optional
// header row at the top of each. The panes give the row count, the header and the rows.
#pragma once

#include "app/charts/chart_pane.h"
#include "app/charts/xw_tick_columns.h"

#include <memory>
#include <string>

class XChartTitle;
class XLabelLayout;
class XTickData;

class XWPagedList : public XWindow {
public:
    static constexpr int kTitleHeight = 24;

    ~XWPagedList() override;

    void ShowTitle(bool show) { m_titleShown = show; }
    // Code page 936.
    void SetName(const std::string& name) { m_name = name; }
    int GetPageCount() const { return m_pages.PageCount(ItemCount()); }
    int GetTopIndex() const { return m_pages.page; }
    bool SetTopIndex(int page) { return m_pages.SetPage(page, ItemCount()); }
    int GetColumnCount() const { return m_pages.columns; }
    int GetRowsPerColumn() const { return m_pages.rows; }
    XChartTitle* GetTitle() { return m_title.get(); }

    void SetDigits(int digits) override { m_priceDigits = digits; }
    void Layout() override;
    void ApplyColors() override;
    void DrawContent(CDC* dc) override;
    void DrawOverlay(CDC* dc) override;

protected:
    // Columns are fitted from `mostColumns` down while narrower than `narrowestColumn`.
    XWPagedList(CWnd* owner, int rowHeight, int mostColumns, int narrowestColumn, int priceDigits);

    virtual int ItemCount() const = 0;
    // The rows a column holds in a list this high.
    virtual int FitRows(int listHeight) const = 0;
    virtual bool HasHeaderRow() const = 0;
    virtual void DrawHeader(CDC* dc, const CRect& row) = 0;
    virtual void DrawItem(CDC* dc, const CRect& row, int index) = 0;
    // Called before each column's header and rows are drawn.
    virtual void BeginColumn(CDC*, const CRect&) {}
    // The background, the title lines and the columns of the shown page.
    virtual void DrawList(CDC* dc);

    // The title row: the symbol's code, the name and the pane's caption with its keys.
    void SetTitleTexts(const XTickData& data, const wchar_t* caption);
    void ClearTitle();
    // Back to the newest page with an empty title.
    void ResetPaging();

    bool m_titleShown = true;
    std::string m_name;
    int m_priceDigits;
    XPagedColumns m_pages;
    const int m_rowHeight;

private:
    const int m_mostColumns;
    const int m_narrowestColumn;
    std::unique_ptr<XLabelLayout> m_labels;
    std::unique_ptr<XChartTitle> m_title;
};
