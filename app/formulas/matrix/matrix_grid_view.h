// CMatrixGridView: what the matrix views share: a title strip over a matrix sheet of two fixed
// columns and one column per bar of a symbol's latest bars (the date columns), external scroll
// bars, the cells of a row filled from the matrix calculation service's results, and the period,
// price-adjustment and column-count choices of the row menu. A derived view says which symbol
// dates the columns, what the rows are and which request each row makes.
#pragma once

#include "app/formulas/calc/calc_request.h"
#include "app/pages/base_view.h"
#include "app/pages/sheets/matrix_row_record.h"
#include "app/pages/sheets/matrix_sheet_wnd.h"
#include "controls/layout/scroll_bar.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class CMenu;
class TAF_AsynCalc;

class CMatrixGridView : public CBaseView {
public:
    using ItemPtr = boost::shared_ptr<tagMatrixItemData>;

    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr int kTitleHeight = 24;
    static constexpr int kHBarHeight = 22, kVBarWidth = 13;
    static constexpr int kFixedColumns = 2;
    static constexpr int kTitleFont = 18;
    static constexpr int kDefaultColumns = 48;
    static constexpr uint16_t kDefaultHisType = 101;

    CMatrixGridView();
    ~CMatrixGridView() override;

    // The calculation service of the matrix views.
    static TAF_AsynCalc& Calculator();

    uint16_t GetHisType() const { return m_hisType; }
    const DividenMode& GetDivMode() const { return m_divMode; }
    int GetColumnCount() const { return m_columnCount; }
    const std::vector<qen::xdatetime>& GetColumnTimes() const { return m_columnTimes; }
    CMatrixSheetWnd& GetSheet() { return m_sheet; }
    const std::vector<ItemPtr>& GetRowItems() const { return m_rowItems; }
    // The title strip's text as drawn: the view's own head, the period and mode, the time range.
    CString GetTitleText();
    // The visible sheet rows, first to last.
    std::vector<int> GetVisibleRows() const;

    // Each stores a differing value, rebuilds the columns (asking for bars) and refreshes the rows.
    void SetDivMode(uint8_t mode);
    void SetColumnCount(int count);
    virtual void SetHisType(uint16_t type);

    // The date columns again from the bars of the column symbol (read mode 1: the server may be
    // asked for more; 0: local data only); the cells move only when the bars changed.
    void RebuildColumns(int read_mode);
    void FillRow(int row);
    void FillVisibleRows();
    void SubmitVisibleRows();
    void GetRowResult(const tagMatrixItemData& item, std::vector<TAF_MatrixResult>& cells) const;
    virtual TAF_CalcRequest MakeRequest(const tagMatrixItemData& item) const = 0;
    virtual void SubmitRow(const tagMatrixItemData& item);
    virtual void RefreshRows() = 0;

    void SubscribeEvents() override;
    void RecalcLayout() override;
    void Redraw() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnTmkRecoveryEvent(const EventPtr& evt) override;
    void OnNewTmkEvent(const EventPtr& evt) override;
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;

    // The context menu of a row at a point of the view's client (a right click opens it).
    virtual void ShowRowMenu(int row, CPoint point) = 0;

protected:
    // The sheet's child id and its two fixed columns.
    virtual UINT SheetId() const = 0;
    virtual void InsertFixedColumns() = 0;
    // The symbol whose bars date the columns.
    virtual symbol_info ColumnSymbol() const = 0;
    virtual bool HistoryOnly() const { return false; }
    // The title's first words.
    virtual CString TitleHead() = 0;
    // Sheet notices other than the header click, the scrolls and the right click.
    virtual void OnRowNotice(UINT, int) {}
    // The date rows' item; null for a row without one.
    tagMatrixItemData* ItemAt(int row) const;

    // The menu's period, mode and column-count submenus and the page entries, and their commands
    // (true when the command was one of them).
    void AppendChartMenus(CMenu& menu) const;
    bool RunChartMenuCommand(UINT command);
    // The base view's symbol commands of the menu (self-selected list, user blocks, the symbol's
    // blocks); true when the command was one of them.
    bool RunSymbolMenuCommand(UINT command);
    // "HisType", "DivMode" and "Cols" (a layout without a period keeps the day).
    void LoadChartSettings(const SettingsNode& node);
    void SaveChartSettings(SettingsNode& node) const;

    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

    uint16_t m_hisType = kDefaultHisType;
    DividenMode m_divMode;
    int m_columnCount = kDefaultColumns;
    std::vector<qen::xdatetime> m_columnTimes;
    CMatrixSheetWnd m_sheet;
    CSScrollBar m_hBar, m_vBar;
    CRect m_rcTitle;
    std::vector<ItemPtr> m_rowItems;

private:
    int OnScrollBarCtrl(WPARAM bar, tagSCROLLBARREQSTR* request);
    bool IsColumnSymbol(const symbol_info& symbol) const;
    void ReadColumnTimes(int read_mode, std::vector<qen::xdatetime>& times) const;

    int m_sheetHeight = -1;
};
