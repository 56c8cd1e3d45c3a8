// CDBMatrixListView (view type 49): the members of a list page or block sorted into a matrix by
// their chan-theory state (strokes or fractals) on up to four periods: the columns are the
// states of one or two column periods, the rows those of one or two row periods, and each cell
// lists the members whose four states match. The states come from the servers' analysis
// snapshots, read as texts through the quote-list source and mapped through DBMatrix.xml. In
// member-list mode the view shows the constituents of the index that is the current symbol.
#pragma once

#include "app/formulas/matrix/dbmatrix/dbmatrix_grid.h"
#include "app/formulas/matrix/dbmatrix/dbmatrix_sheet_wnd.h"
#include "app/pages/base_view.h"
#include "controls/layout/scroll_bar.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CQuoteListSource;
class CDBMatixDetailDlg;

class CDBMatrixListView : public CBaseView {
    DECLARE_DYNCREATE(CDBMatrixListView)

public:
    static constexpr uint16_t kViewType = 49;
    static constexpr UINT kSheetId = 256, kHScrollId = 59904, kVScrollId = 59920;
    static constexpr UINT kStatesTimer = 1911, kRequestTimer = 1912;
    static constexpr UINT kStatesMs = 2000, kRequestMs = 60000;
    static constexpr int kTitleHeight = 24;
    static constexpr int kRowHeaderWidth = 80, kColumnWidth = 120, kMinRowHeight = 60;
    static constexpr int kConstituentsPage = 1234;
    enum : UINT { kCmdPeriods = 39101, kCmdResetWidths = 39102, kCmdStrokes = 39103, kCmdFractals = 39104, kCmdRefresh = 39105 };

    CDBMatrixListView();
    ~CDBMatrixListView() override;

    uint16_t GetViewType() override { return kViewType; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    void Activate() override;
    void Deactivate() override;
    void Redraw() override;
    void AppendCurrentSymbol(std::vector<symbol_info>& symbols) override;
    void OnTaMemoryRecoveryEvent(const EventPtr& evt) override;
    // An answer to one of the view's own requests marks the cells for the next tick.
    void OnTaItemMemoryRecoveryEvent(const EventPtr& evt) override;
    int OnCommand(UINT id) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool) override {}
    int OnKeyEnter() override { return 1; }
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

    void SetPage(uint32_t page);
    void SetIndexSymbol(const symbol_info& index);
    void Rebuild();
    void SetSignalMode(int mode);
    void EditPeriods();
    void SetMemberListMode(bool on) { m_memberListMode = on; }
    bool IsMemberListMode() const { return m_memberListMode; }

    // Column period 1, column period 2, row period 1, row period 2.
    const std::array<uint16_t, 4>& GetPeriods() const { return m_periods; }
    void SetPeriods(const std::array<uint16_t, 4>& periods) { m_periods = periods; }
    int GetSignalMode() const { return m_signalMode; }
    uint32_t GetPageId() const { return m_pageId; }
    const symbol_info& GetMemberIndex() const { return m_memberIndex; }
    const std::vector<symbol_info>& GetMembers() const { return m_members; }
    const std::vector<DBMatrixHeader>& GetColumnHeaders() const { return m_columnHeaders; }
    const std::vector<DBMatrixHeader>& GetRowHeaders() const { return m_rowHeaders; }
    const DBMatrixGrid& GetGrid() const { return m_grid; }
    const std::vector<int>& GetColumnWidths() const { return m_columnWidths; }
    CDBMatrixSheetWnd& GetSheet() { return m_sheet; }
    CDBMatrixSheetWnd& GetZoomSheet() { return m_zoomSheet; }
    bool IsZoomed() const { return m_zoomed; }
    bool IsDirty() const { return m_dirty; }
    bool IsPopupSuppressed() const { return m_popupSuppressed; }
    // The state list of the signal mode.
    const std::vector<MatrixItem>& StateItems() const;
    // Refreshes the states: reads the texts, places the members and refills the sheet.
    void RefreshStates();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnTimer(UINT_PTR id) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void CreateSheets();
    void ApplyScrollBarSkin();
    void StartTimers();
    void StopTimers();
    void BuildMatrix();
    CString RowHeaderColumnText() const;
    void BuildItemNumbers();
    // The members' analysis values of each period asked of the server; with `open_only` only
    // the members whose market is open.
    void RequestStates(bool open_only);
    // True for an answer of one of the view's items at its period.
    bool AnswersOwnRequest(const qen::evt::evtbase& evt) const;
    void FillSheet();
    void FitRowHeights();
    void RememberColumnWidths();
    void ResetColumnWidths();
    void LoadPage(uint32_t page, const symbol_info& related, bool make_current);

    // Notifications of the sheets.
    void OnSheetNotify(const tagSHEETNOTIFYSTR& note);
    const DBMatrixCell* NotifiedCell(int row, int column) const;
    void OnNameClicked(const tagSHEETNOTIFYSTR& note);
    void OnNameDoubleClicked(const tagSHEETNOTIFYSTR& note);
    void OnHover(const tagSHEETNOTIFYSTR& note);
    void ShowContextMenu(CPoint screen);
    CPoint SheetToScreen(int x, int y);
    void Zoom(int row, int column);
    void LeaveZoom();
    CString PopupTitle(int row, int column) const;
    int OnScrollBarMessage(WPARAM bar, tagSCROLLBARREQSTR* request);

    std::array<uint16_t, 4> m_periods{102, 101, 5, 0};
    int m_signalMode = 0;
    std::vector<DBMatrixHeader> m_columnHeaders, m_rowHeaders;
    std::vector<int> m_columnWidths;
    DBMatrixGrid m_grid;
    std::unique_ptr<CQuoteListSource> m_source;
    uint32_t m_pageId = 0;
    bool m_memberListMode = false;
    symbol_info m_memberIndex;
    std::vector<symbol_info> m_members;
    std::array<uint16_t, 4> m_items{0, 0, 0, 0};
    bool m_dirty = true;
    bool m_zoomed = false;
    bool m_popupSuppressed = false;
    CDBMatrixSheetWnd m_sheet, m_zoomSheet;
    CSScrollBar m_hBar, m_vBar;
    CRect m_titleRect;
    // The zoomed cell of the matrix sheet.
    int m_zoomRow = -1, m_zoomColumn = -1;
};


