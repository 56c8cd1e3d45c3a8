// CMatrixListView: many symbols against the latest bars of one period for one matrix formula.
// Each row is a symbol, each date column one of the reference symbol's latest bars, each cell what
// the formula's outputs give for that symbol and bar (background, text, text colour). The cells of
// the visible rows are calculated by the matrix calculation service and read back when it reports
// a finished calculation (event 20003). The rows come from a list page or a block ("Command"), or,
// in member-list mode, from the constituents of the index that is the current symbol. Rows of
// indexes with sub-blocks may be expanded when the view is expandable.
#pragma once

#include "app/formulas/calc/calc_request.h"
#include "app/pages/base_view.h"
#include "app/pages/sheets/matrix_row_record.h"
#include "app/pages/sheets/matrix_sheet_wnd.h"
#include "controls/layout/scroll_bar.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TAF_AsynCalc;

class CMatrixListView : public CBaseView {
    DECLARE_DYNCREATE(CMatrixListView)

public:
    using ItemPtr = boost::shared_ptr<tagMatrixItemData>;

    static constexpr uint16_t kViewType = 36;
    static constexpr UINT kSheetId = 256;
    static constexpr UINT kHScrollId = 59904, kVScrollId = 59920;
    static constexpr int kTitleHeight = 24;
    static constexpr int kHBarHeight = 22, kVBarWidth = 13;
    static constexpr int kFixedColumns = 2;
    static constexpr int kTitleFont = 18;
    static constexpr int kDefaultColumns = 48;
    static constexpr uint16_t kDefaultHisType = 101;
    // The page ids the view loads: list pages (with the market sections from 1501) and blocks.
    static constexpr UINT kFirstListPage = 1201, kLastListPage = 3000, kFirstSectionPage = 1501;
    static constexpr UINT kFirstBlockPage = 10001, kLastBlockPage = 15000;
    static constexpr UINT kSingleMatrixPage = 4417;

    CMatrixListView();
    ~CMatrixListView() override;

    uint16_t GetViewType() override { return kViewType; }

    // ---- settings of the matrix ----
    void SetStudy(const std::string& formula);
    void SetHisType(uint16_t type);
    void SetDivMode(uint8_t mode);
    void SetColumnCount(int count);
    const std::string& GetStudy() const { return m_formula; }
    uint16_t GetHisType() const { return m_hisType; }
    const DividenMode& GetDivMode() const { return m_divMode; }
    int GetColumnCount() const { return m_columnCount; }

    // ---- modes the tabbed view sets ----
    void SetMemberMode(bool on) { m_memberMode = on; }
    bool IsMemberMode() const { return m_memberMode; }
    void SetExpandable(bool on) { m_expandable = on; }
    bool IsExpandable() const { return m_expandable; }
    void SetSorting(bool on) { m_sorting = on; }
    bool IsSorting() const { return m_sorting; }

    // ---- state read by the tests and the container ----
    UINT GetPageId() const { return m_pageId; }
    const symbol_info& GetReferenceSymbol() const { return m_reference; }
    const symbol_info& GetMemberIndex() const { return m_memberIndex; }
    const std::vector<uint16_t>& GetIndexSections() const { return m_indexSections; }
    const std::vector<qen::xdatetime>& GetColumnTimes() const { return m_columnTimes; }
    CMatrixSheetWnd& GetSheet() { return m_sheet; }
    const std::vector<ItemPtr>& GetRowItems() const { return m_rowItems; }
    // The title strip's text as drawn.
    CString GetTitleText();
    // The calculation request of a row.
    TAF_CalcRequest MakeRequest(const tagMatrixItemData& item) const;
    // The visible sheet rows, first to last (empty without rows).
    std::vector<int> GetVisibleRows() const;

    // ---- rows ----
    void SetSymbols(const std::vector<symbol_info>& symbols);
    void SortSymbols(std::vector<symbol_info>& symbols);
    void RebuildColumns(int read_mode);
    void RefreshRows();
    void RefreshNameColors();
    void FillRow(int row);
    void FillVisibleRows();
    void SubmitRow(const tagMatrixItemData& item);
    void SubmitVisibleRows();
    void RemoveRowTask(const tagMatrixItemData& item);
    void GetRowResult(const tagMatrixItemData& item, std::vector<TAF_MatrixResult>& cells) const;
    void ClearRows();

    // ---- second-level categories ----
    bool ExpandRow(tagMatrixItemData& item, int row);
    bool CollapseRow(tagMatrixItemData& item, int row);
    bool ExpandAll();
    bool CollapseAll();
    void ClearChildren(int row_index);
    // Expands or collapses a top-level row as a click on its icon does.
    void ToggleRow(int row);
    static int CountIndexChildren(const symbol_info& symbol);
    // The market sections that make up one of the exchange-wide indexes; empty for any other.
    static std::vector<uint16_t> GetIndexSections(const symbol_info& symbol);

    // ---- slots ----
    void SubscribeEvents() override;
    void RecalcLayout() override;
    bool RegisterSymbols(const std::vector<symbol_info>& symbols) override;
    void RegisterViewSymbols() override;
    void UnregisterAll() override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Redraw() override;
    void AppendCurrentSymbol(std::vector<symbol_info>& symbols) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnTmkRecoveryEvent(const EventPtr& evt) override;
    void OnNewTmkEvent(const EventPtr& evt) override;
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;
    void OnAsynCalcResultEvent(const EventPtr& evt) override;
    int OnCommand(UINT id) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void OnFormulaChanged(const std::string& formula) override;
    void RequestData(bool force) override;
    int OnKeyEnter() override;
    void OnDraw(CDC* dc) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

    // The context menu of a row at a point of the view's client (opened by a right click).
    void ShowRowMenu(int row, CPoint point);
    // The formula commands of the menu.
    void EditFormula();
    void EditParams();

    // The calculation service of the matrix views (tests may give another).
    static TAF_AsynCalc& Calculator();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    int OnScrollBarCtrl(WPARAM bar, tagSCROLLBARREQSTR* request);
    void LoadScrollBitmaps();
    void OnRowSelected(int row);
    void OpenSingleMatrix(int row);
    void RunMenuCommand(UINT command);
    void LoadSymbols(std::vector<symbol_info> symbols);
    bool IsDayPeriod() const;
    bool IsMinutePeriod() const;
    bool IsReference(const symbol_info& symbol) const;
    ItemPtr ItemAt(int row) const;
    bool HistoryOnly() const { return (m_workMode & 2) != 0; }
    bool ReadColumnTimes(int read_mode, std::vector<qen::xdatetime>& times) const;
    void ReleaseHeldRows();

    bool m_memberMode = false;
    symbol_info m_memberIndex;
    std::vector<uint16_t> m_indexSections;
    uint16_t m_hisType = kDefaultHisType;
    DividenMode m_divMode;
    std::string m_formula;
    int m_columnCount = kDefaultColumns;
    symbol_info m_reference;
    std::vector<qen::xdatetime> m_columnTimes;
    CMatrixSheetWnd m_sheet;
    CSScrollBar m_hBar, m_vBar;
    CRect m_rcTitle;
    UINT m_pageId = 0;
    std::vector<ItemPtr> m_rowItems;
    std::map<int32_t, std::vector<ItemPtr>> m_childLists;
    bool m_expandable = false;
    bool m_sorting = false;
    int m_sheetHeight = -1;
    // The symbols whose tasks this view holds at the service (the visible rows).
    std::vector<symbol_info> m_heldRows;
};
