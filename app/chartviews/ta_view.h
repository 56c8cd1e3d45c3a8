// CTAView: the K-line (candlestick) view, view type 7. It stacks up to twelve study panes (pane 0
// the main pane with the K-line, the others one indicator each) over a date axis and a formula
// bar, under a period bar and a command bar. The panes and bars are not windows: the view gives
// them rectangles, forwards paint and input to them and keeps one K-line data object for all.
// Formula changes do not calculate at once: they mark the pane pending and timer 1 calculates,
// spaced by the machine's CPU load so that the view stays responsive.
#pragma once

#include "app/chartviews/cpu_load_throttle.h"
#include "app/formulas/calc/calc_request.h"
#include "app/pages/base_view.h"
#include "platform/winui/winctrl.h"
#include "base/xdate.h"
#include "quote/series/q_dividen.h"

#include <boost/shared_ptr.hpp>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTADataDlg;
class CTAFloatDlg;
class CDrawToolDlg;
class XTAData;
class XTAMemory;
class XWTAStudy;
class XWTATime;
class XWQuickBar;
class CMenu;
struct TAF_Template;

class CTAView : public CBaseView {
    DECLARE_DYNCREATE(CTAView)

public:
    static constexpr int kMaxPanes = 12;
    static constexpr int kRowHeight = 16;
    static constexpr int kTimeAxisHeight = 17;
    // Timer ids: formula recalculation throttle and floating-tip delay.
    static constexpr UINT_PTR kCalcTimer = 1, kTipTimer = 2000;
    static constexpr UINT kCalcPeriodMs = 500;
    // What a drag holds (besides 1 to 11, the border above shown pane n).
    static constexpr int kHitTimeAxis = 31, kHitFirstBox = 12;
    // A border cannot leave a pane lower than this.
    static constexpr int kMinPaneHeight = 20;
    static constexpr double kZoomInFactor = 0.71, kZoomOutFactor = 1.4;

    CTAView();
    ~CTAView() override;

    // ---- CBaseView overrides ----
    uint16_t GetViewType() override { return 7; }
    void SubscribeEvents() override;
    void RecalcLayout() override { Layout(); }
    void DrawContent(CDC* dc) override { Draw(dc); }
    void Activate() override;
    void Deactivate() override;
    void Redraw() override { Refresh(); }
    void SetFullView(bool on) override;
    void RegisterViewSymbols() override { BuildSymbolList(); }
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void OnOtherMessage(XMessage* msg) override;
    void OnTemplatesChanged() override;
    int OnCommand(UINT id) override;
    int OnCommands6001(UINT id) override { return OnToolCommand(id); }
    int OnCommands6101(UINT id) override { return OnCommandRange(id); }
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnStaMemoryEvent(const EventPtr& evt) override;

    // ---- keys ----
    int OnKeyF5() override;
    int OnKeyF12() override;
    int OnKeyEscape() override;
    int OnKeyEnter() override;
    int OnKeyLeft() override;
    int OnKeyRight() override;
    int OnKeyArrowUp() override;
    int OnKeyArrowDown() override;
    int OnKeyHome() override;
    int OnKeyEnd() override;
    int OnKeyDelete() override;
    int OnKeyCtrlW() override;

    // ---- new virtual operations ----
    // The configured visible count, else the main plot width / 8, else 120.
    virtual int GetDefaultVisibleCount();
    virtual CRect GetClientArea() { return m_rcClient; }

    // ---- layout and drawing ----
    void Layout();
    void Draw(CDC* dc);
    void Refresh();
    void SetWindowCount(int n);
    // The bottom panels below the chart: 1 the related symbols, 2 the fund flow. Each is made
    // on its first showing and kept, hidden, when it is taken away.
    void ShowPanel1(bool on);
    void ShowPanel2(bool on);
    // Views that show bars of their own: no period or formula bar (they stay empty and are not
    // drawn) and no adjustment, watch-list or full-view button.
    void HideQuickBars();
    // Views that do not follow the user's symbol: no adjustment, watch-list, overlay, F10 or
    // tagging-symbol button.
    void RemoveSymbolButtons();
    bool IsPanel1Shown() const { return m_bPanel1; }
    bool IsPanel2Shown() const { return m_bPanel2; }
    CBaseView* GetPanel1() const { return m_pPanel1; }
    CBaseView* GetPanel2() const { return m_pPanel2; }
    int GetWindowCount() const { return m_nCount; }

    // ---- visible range ----
    // 0 keeps the first bar, 1 keeps the last bar, 2 shows the newest bars.
    void UpdateVisibleRange(int mode);
    // False when there are no bars.
    bool Zoom(double factor);
    void ZoomIn();
    void ZoomOut();
    bool Scroll(int delta);
    void ResetIndexes();
    void ApplyLinkRange();
    void SaveIndexTimes();
    void RestoreIndexTimes();
    void ApplyVisibleCount();
    void ApplyFirstIndex();
    void RecalcPanes();
    void InvalidatePanes();
    void ResetPaneOutputs();
    int GetFirstIndex() const { return m_nFirst; }
    int GetLastIndex() const { return m_nLast; }
    int GetCrossIndex() const { return m_nCross; }
    int GetVisibleCount() const { return m_nVisible; }
    int GetDataSize() const;
    bool IsCrossMode() const { return m_bCross; }

    // ---- recalculation ----
    void CalcPendingPanes();
    bool IsCalcPending(int pane) const { return m_bCalcPending[static_cast<size_t>(pane)]; }
    void SetCalcPending(int pane, bool on) { m_bCalcPending[static_cast<size_t>(pane)] = on; }
    // One tick of timer 1; public so that tests and benchmarks step it.
    void OnCalcTimer();
    // The source of the machine's idle, kernel (idle included) and user times.
    void SetSystemTimesSource(CpuLoadThrottle::TimesSource source) { m_throttle.SetSource(std::move(source)); }

    // ---- cross-hair, drags ----
    void ShowCross(bool on);
    void MoveCross(int delta);
    int HitTestSplitter(POINT point);
    void BeginDrag(int hit);
    void EndDrag(bool apply);
    bool IsDragging() const { return m_bDragging; }
    bool IsDrawToolShown() const { return m_bDrawToolShown; }
    // Null until the palette is first shown.
    CDrawToolDlg* GetDrawToolDlg() const { return m_pDrawToolDlg.get(); }
    bool IsDataWindowShown() const;
    bool IsFloatTipShown() const;
    CTADataDlg* GetDataWindow() const { return m_pDataDlg.get(); }
    CTAFloatDlg* GetFloatTip() const { return m_pFloatDlg.get(); }
    bool IsPaneMaximized() const { return static_cast<int>(m_vecShown.size()) < m_nCount; }

    // ---- symbol and data ----
    void OpenSymbol(const symbol_info& symbol);
    // `unchangedBars`: the leading bars known to be as they were when the panes last took them
    // (a live bar merged into the last bar or added); those are not taken again.
    void RefreshData(int unchangedBars = 0);
    void OnHistoryData(const symbol_info& symbol, unsigned short type);
    void OnMemoryData(const symbol_info& symbol);

    // ---- messages ----
    // Chart state (code 18) to the owner frame; origin 0 answers code 19, 1 follows the cross,
    // zoom and mouse, 2 follows a data refresh.
    void SendChartState(int origin);
    // First and last visible bar times (code 24) to the owner frame.
    void SendPeriodRange();

    // ---- commands ----
    int OnToolCommand(UINT id);
    int OnCommandRange(UINT id);

    // ---- companion windows ----
    // Interval statistics of the visible bars, go to a date, the ex-rights table, the selected
    // drawing's properties.
    void ShowRegionStats();
    void GotoDate();
    void ShowXdrDlg();
    void EditDrawing();
    // The floating bar tip for a client point (hidden when the point is on no bar).
    void ShowFloatTip(POINT point);
    void HideFloatTip();
    void ShowDataWindow();
    void HideDataWindow();
    // The data window gets the bar under the cross-hair (on every drawing of the view).
    void UpdateDataWindow();
    void HideCompanions();

    // ---- what the view holds, for its tests and companions ----
    XWTAStudy* GetPane(int n) const { return m_pStudy[static_cast<size_t>(n)]; }
    const std::vector<XWTAStudy*>& GetShownPanes() const { return m_vecShown; }
    const std::vector<RECT>& GetPaneRects() const { return m_vecPaneRect; }
    XWTAStudy* GetActivePane() const { return m_pActive; }
    XWTATime* GetTimeAxis() const { return m_wndTime.get(); }
    const boost::shared_ptr<XTAData>& GetTAData() const { return m_spData; }
    // A data object of another kind (composite symbols, replayed bars) in place of the plain one.
    void ReplaceTAData(const boost::shared_ptr<XTAData>& data);
    const CRect& GetChartRect() const { return m_rcChart; }
    const CRect& GetTimeAxisRect() const { return m_rcTimeAxis; }
    double GetWeight(int n) const { return m_dWeight[static_cast<size_t>(n)]; }
    void SetWeight(int n, double w) { m_dWeight[static_cast<size_t>(n)] = w; }
    unsigned short GetHistoryType() const { return m_nHisType; }


    // ==== menus, quick bars, chart commands and key dispatch (ta_view_menus*.cpp,
    // ta_view_bars*.cpp, ta_view_commands.cpp, ta_view_input.cpp) ====
    void OnQuickBarCommand(unsigned long id) override;
    int OnCommands39001(UINT id) override { return OnTemplateTaggingCommand(id); }
    int OnKeyDown(const MSG* msg) override;
    int OnKeyF8() override;
    // The key handling of Tab, Alt+digit, Ctrl+B/V/N/P and F8; 0 leaves the key to the base view.
    int OnKey(UINT vk);

    // The right-button menu at a client point; the choice goes to the command dispatcher.
    void ShowContextMenu(CPoint point);
    // Explanation, parameters and editing of the title's formula (0 main, n overlaid n).
    void ShowFormulaMenu(int item);
    // The main formula's display schemes, "全部显示", "显示设置", "方案管理".
    void ShowSchemeMenu();

    // The command bar's entries (the past-years view has its own); the period bar, scheme
    // buttons, formula bar and self-list button are declared with the symbol's operations.
    void BuildCommandBar();

    XWQuickBar* GetPeriodBar() const { return m_barPeriod.get(); }
    XWQuickBar* GetFormulaBar() const { return m_barFormula.get(); }
    int GetQuickBarPage() const { return m_nQuickBarPage; }

    int OnTemplateTaggingCommand(UINT id);
    // Period commands 6350-6365 and user periods 6400-6499 post "HistoryType" then "Force" 1 to
    // the view itself unless the period is already shown; 6500 opens the period settings.
    void OnPeriodCommand(UINT id);
    void OnUserPeriodCommand(UINT id);
    // 6193 (or 6196) mode 0, 6194 mode 1, 6195 mode 2.
    void OnDivModeCommand(UINT id);
    // Posts "DividenMode" then "Force" 1 to the view itself unless that mode is already shown.
    void PostDivMode(unsigned char mode);
    // The operations behind the formula dialogs' OK: the formula put on the active pane, as a
    // main or overlaid formula; a template of window formulas applied.
    bool SetActivePaneFormula(const std::string& name);
    bool AddActivePaneOverlay(const std::string& name);
    void ApplyTemplate(const TAF_Template& tmpl);
    // 6102: on the main pane, pane 2 becomes active and at least three windows are shown.
    void SelectSubStudy();
    void ToggleMainFormula();
    void ClearOverlayStudies();
    void ClearIndicators();
    void SetAxisType(int type, bool semiLog);
    void SetKLineShape(UINT command);
    void ShowAllOutputs();
    void ApplyScheme(int n);
    void ShowCycleConfig();
    void SetLinkage(bool on);
    bool IsLinkage() const { return m_bLinkage; }
    void SaveTemplate();
    void FixCurrentSymbol();
    void ClearFixedSymbol();
    // ==== end of menus, quick bars, chart commands and key dispatch ====
    // ---- symbol, period, overlays, taggings and settings ----
    static constexpr int kMaxOverlaps = 3, kMaxTaggings = 5;
    // The command-bar entry a composite symbol adds first ("刷新").
    static constexpr int kComboRefreshEntry = 129;

    // In-process messages of the page.
    void ChangeHistoryType(unsigned short type) override { OnHistoryType(type); }
    void ChangeDividenMode(const DividenMode& mode) override { OnDividenMode(mode); }
    void ShowFormula(const std::string& name, int window) override { OnTAFormula(name, window); }
    void OnFormulaChanged(const std::string& name) override { ReloadFormula(name); }
    void OnBlockChanged(const block_info& block) override;
    void ShowInterval(unsigned short type, const qen::xdatetime& from, const qen::xdatetime& to) override
    {
        OnLinkRange(type, from, to);
    }
    void ShowStudy(const symbol_info& symbol, unsigned short type, const std::string& formula) override
    {
        OnDrawingsChanged(symbol, type, formula);
    }
    int OnCommand1012(UINT) override
    {
        OnRefreshData();
        return 1;
    }
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;

    // Data events beyond the view's own snapshot and history.
    void OnMarketActionEvent(const EventPtr& evt) override;
    void OnNewTmkEvent(const EventPtr& evt) override { OnTmkEvent(evt); }
    void OnTmkRecoveryEvent(const EventPtr& evt) override { OnTmkEvent(evt); }
    void OnShrStruRecoveryEvent(const EventPtr& evt) override;
    void OnNewTaMemoryEvent(const EventPtr& evt) override { OnTAMemoryEvent(evt); }
    void OnTaMemoryRecoveryEvent(const EventPtr& evt) override { OnTAMemoryEvent(evt); }
    void OnNewTaTmkEvent(const EventPtr& evt) override { OnTATmkEvent(evt); }
    void OnTaTmkRecoveryEvent(const EventPtr& evt) override { OnTATmkEvent(evt); }
    void OnTaHistoryRecoveryEvent(const EventPtr& evt) override;
    void OnAsynCalcResultEvent(const EventPtr& evt) override;
    void OnNewCloudItemMinBaseEvent(const EventPtr& evt) override { OnCloudItemEvent(evt); }
    void OnCloudItemHistoryEvent(const EventPtr& evt) override { OnCloudItemEvent(evt); }

    // Period (code 5), ex-rights mode (code 6), a formula for a window (code 7; -1 the main
    // chart, 1 to 11 a sub-chart, other values the active pane), an edited formula (code 8),
    // the page's linked time range (code 24), drawings changed in another frame (code 25).
    void OnHistoryType(unsigned short type);
    void OnDividenMode(const DividenMode& mode);
    void OnTAFormula(const std::string& name, int window);
    void ReloadFormula(const std::string& name);
    void OnLinkRange(unsigned short type, const qen::xdatetime& from, const qen::xdatetime& to);
    void OnDrawingsChanged(const symbol_info& symbol, unsigned short type, const std::string& formula);
    // Command 1012: the bars asked from the server again, with the reference indexes.
    void OnRefreshData();
    void LoadDrawings();
    void ShowAlertMarks(bool on);
    unsigned char GetDivMode() const { return m_nDivMode; }
    const qen::xdate& GetDivDate() const { return m_dateDiv; }
    // The symbol kept whatever the page group shows; empty when none.
    const symbol_info& GetFixedSymbol() const { return m_symFixed; }
    void SetFixedSymbol(const symbol_info& symbol) { m_symFixed = symbol; }
    int GetAxisType() const { return m_nAxisType; }
    bool IsSemiLog() const { return m_bSemiLog; }
    const std::string& GetTemplateName() const { return m_strTemplate; }
    void SetTemplateName(const std::string& name) { m_strTemplate = name; }
    const std::string& GetDefStudy(int n) const { return m_strDefStudy[static_cast<size_t>(n)]; }
    const std::string& GetDefStudy1(int n) const { return m_strDefStudy1[static_cast<size_t>(n)]; }

    // Overlaid symbols. AddOverlap (command 6109) asks the symbol picker; AddOverlapSymbol is
    // what its OK does (false when refused, after the message box).
    void AddOverlap();
    bool AddOverlapSymbol(const symbol_info& symbol);
    void ApplyOverlapData(int n);
    void ClearOverlaps();
    int GetOverlapCount() const { return m_nOverlapCount; }
    symbol_info GetOverlapSymbol(int n) const;
    const boost::shared_ptr<XTAData>& GetOverlapData(int n) const { return m_spOverlap[static_cast<size_t>(n)]; }
    // A data object of another kind in overlay slot n (0 to 2), keeping the slot's symbol.
    void ReplaceOverlapData(int n, const boost::shared_ptr<XTAData>& data);

    // Cross-period taggings. SelectTagging (command 6124) asks the formula picker; AddTagging is
    // what its OK does (false when refused). ClearTaggings is command 6125.
    bool AddTagging(unsigned short type, const std::string& name);
    void SelectTagging();
    void ClearTaggings();
    void SetShowTaggingLines(bool on);
    void SetShowTaggingTexts(bool on);
    bool IsShowTaggingLines() const { return m_bShowLine; }
    bool IsShowTaggingTexts() const { return m_bShowTxt; }
    const std::vector<unsigned short>& GetTaggingHisTypes() const { return m_vecTaggingHisType; }
    const std::vector<std::string>& GetTaggingStudies() const { return m_vecTaggingStudy; }
    void AddTaggingTask(unsigned short type, const std::string& name);
    void RemoveTaggingTask(unsigned short type, const std::string& name);
    void AddAllTaggingTasks();
    void RemoveAllTaggingTasks();
    void UpdateTaggingMarks();

    // The bars' parts that the symbol, period and settings code calls: the period bar refilled
    // and its entry of the period checked, the main formula's scheme buttons (true when the
    // main formula changed), the formula quick bar, the self-list button.
    void BuildPeriodBar();
    void SelectPeriodButton();
    bool UpdateSchemeButtons(bool force);
    void RebuildFormulaBar();
    void UpdateSelfSelectButton();
    XWQuickBar* GetCommandBar() const { return m_barCommand.get(); }
    // ---- end of symbol, period, overlays, taggings and settings ----

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    // Command 4002 (the drawing tools) as a frame routes it to its active view.
    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handler_info) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnCancelMode() override;
    void OnCaptureChanged(CWnd* wnd) override;
    void OnRButtonUp(UINT flags, CPoint point) override;

    void BuildSymbolList();
    // The pane's content redrawn and its rectangle repainted.
    void RepaintPane(XWTAStudy* pane);
    // Queues one calculation of the pending panes, unless one is queued already.
    void PostCalculation();
    // Bars read beyond the visible ones ("ExdataNum").
    static int ExtraBarCount();
    void BindData(int unchangedBars = 0);
    void DrawDragFeedback();
    void ApplyBorderDrag();
    void ApplyBoxDrag();
    void FollowDrag(CPoint point);
    void StepFormula(int step);
    void ShowDrawToolDlg();
    void HideDrawToolDlg();
    void ClearSymbolDrawings();
    // Cross-hair off, data window hidden, every pane's cross-hair off.
    void ResetCross();
    // After a zoom: range pushed to the panes, cross kept, chart state sent.
    void AfterZoom();
    // The main formula's display-scheme buttons and the bars' contents.
    void BuildBars();

    CRect m_rcChart, m_rcTimeAxis, m_rcFormulaBar, m_rcPeriodBar, m_rcCommandBar, m_rcPanel1, m_rcPanel2;
    std::array<XWTAStudy*, kMaxPanes> m_pStudy{};
    int m_nQuickBarPage = 0;
    std::unique_ptr<XWQuickBar> m_barFormula, m_barPeriod, m_barCommand;
    std::unique_ptr<XWTATime> m_wndTime;
    std::string m_strMainStudy;
    std::vector<XWTAStudy*> m_vecShown;
    int m_nCount = 3;
    XWTAStudy* m_pActive = nullptr;
    std::array<double, kMaxPanes> m_dWeight{};
    std::vector<RECT> m_vecPaneRect;
    std::array<bool, kMaxPanes> m_bCalcPending{};
    unsigned short m_nHisType = 101;
    unsigned char m_nDivMode = 1;
    qen::xdate m_dateDiv;
    boost::shared_ptr<XTAData> m_spData;
    boost::shared_ptr<XTAMemory> m_spMemory;
    int m_nFirst = -1, m_nLast = -1, m_nCross = -1;
    int m_nVisible = 480;
    int m_nRightSpace = 3;
    bool m_bFollowNewest = true;
    int m_nLastSize = 0;
    bool m_bCross = false;
    POINT m_ptLastMouse{0, 0};
    qen::xdatetime m_dtFirst, m_dtLast, m_dtCross;
    bool m_bDragging = false;
    POINT m_ptDragFrom{}, m_ptDragTo{};
    int m_nDragHit = 0;
    std::unique_ptr<CTADataDlg> m_pDataDlg;
    std::unique_ptr<CTAFloatDlg> m_pFloatDlg;
    std::unique_ptr<CDrawToolDlg> m_pDrawToolDlg;
    bool m_bDrawToolShown = false;
    bool m_bLinkage = false;
    qen::xdatetime m_dtLinkFrom, m_dtLinkTo;
    bool m_bPanel1 = false, m_bPanel2 = false;
    CBaseView* m_pPanel1 = nullptr;
    CBaseView* m_pPanel2 = nullptr;
    CpuLoadThrottle m_throttle;

    // ==== menus, quick bars, chart commands and key dispatch ====
    // The pane index of a pane, -1 for none.
    int PaneIndex(const XWTAStudy* pane) const;
    // Outputs shown, pane repainted and its calculation queued.
    void ShowAndQueue(XWTAStudy* pane);
    // The statistics of a right-button drag in the first pane; false when it is not one.
    bool RightDragStatistics(CPoint point);
    void AppendPeriodItems(CMenu& menu);
    void AppendWindowCountItems(CMenu& menu);
    void AppendDivModeItems(CMenu& menu);
    void AppendFixedSymbolItems(CMenu& menu);
    void AppendTaggingParamMenu(CMenu& menu);
    void AppendTaggingShowItems(CMenu& menu);
    void AppendFormulaMenu(CMenu& menu);
    void AppendMainPaneMenus(CMenu& menu);
    // The menu at the cursor; the choice goes to the command dispatcher.
    void PopupAtCursor(CMenu& menu);
    // The pop-ups of quick-bar entries 1, 2, 112, 117, 120, 121 and 122.
    void ShowBarPopup(int entry);
    void OnFormulaBarEntry(int id);
    void ShowPanel(bool on, uint16_t type, int entry, bool& present, CBaseView*& panel);
    void PlacePanel(bool present, CBaseView* panel, CRect& rect);
    void OnFormulaItem(int id);
    void ToggleSelfSymbol();
    void RepaintBar(XWQuickBar& bar, const CRect& rect);
    void SelectMainStudy();
    void AddOverlayStudy();
    // 6115, 6116: a coloured-K-line formula on the active pane, a quantitative one on the main pane.
    void SelectTaggingStudy();
    void SelectQuantStudy();
    // The indicator picker in `mode`; true with a formula chosen.
    bool PickStudy(int mode, std::string& name);
    // The picker's mode for the active pane: main-chart formulas on the main pane, else sub-chart.
    int ActivePanePickerMode() const;
    void ExplainFormula(int item);
    void SetFormulaParams(int item);
    void EditFormula(int item);
    // Command 39111 + n: the parameters of tagging n; their OK queues the taggings of that formula.
    void EditTaggingParams(size_t n);
    void ApplyHiddenOutputs(const std::vector<int32_t>& lines);
    void ManageSchemes();
    // 6118: the display settings of the active pane's formula. 6114 (and bar entry 5 off page
    // 0): the template manager, applying the template opened. Bar entry 5 on page 0: the user's
    // formula-bar buttons, the bar rebuilt after OK.
    void SetOutputDisplay();
    void ApplyTemplate();
    void ShowStudySetDlg();
    void PostPeriod(int type);
    void SelectFixedSymbol();
    void FixSymbol(const symbol_info& symbol);
    void ShowOptions();
    // ==== end of menus, quick bars, chart commands and key dispatch ====
    // ---- symbol, period, overlays, taggings and settings (members) ----
    // A composite symbol's data object in place of the plain one, or back, with the bars' entries.
    void SwitchDataKind(const symbol_info& symbol);
    void OnTmkEvent(const EventPtr& evt);
    void OnTAMemoryEvent(const EventPtr& evt);
    void OnTATmkEvent(const EventPtr& evt);
    void OnCloudItemEvent(const EventPtr& evt);
    void OnTmkData(const symbol_info& symbol);
    // Bars of the view's symbol, its main index or its industry index arrived from the server.
    void OnTAData(const symbol_info& symbol);
    // Each overlay reads history from the first bar's date and goes to the main pane again.
    void ReReadOverlaps(int mode);
    // The main pane's drawings of the symbol and period in an ex-rights mode, then the shared sets.
    void LoadMainDrawings(const DividenMode& mode, bool versionStep);
    void LoadPaneDrawings(int n);
    void AppendSharedDrawings();
    int OverlapIndexOf(const symbol_info& symbol) const;
    // The tagging calculator's request of a tagging for the view's symbol and ex-rights mode.
    TAF_CalcRequest TaggingRequest(unsigned short type, const std::string& name) const;
    symbol_info m_symFixed;
    int m_nAxisType = 0;
    bool m_bSemiLog = false;
    std::string m_strTemplate;
    std::array<std::string, kMaxPanes> m_strDefStudy, m_strDefStudy1;
    int m_nOverlapCount = 0;
    std::array<boost::shared_ptr<XTAData>, kMaxOverlaps> m_spOverlap;
    std::vector<unsigned short> m_vecTaggingHisType;
    std::vector<std::string> m_vecTaggingStudy;
    bool m_bShowLine = true, m_bShowTxt = true;
};

// Makes the K-line views the view factory's classes of view types 7 and 46.
void RegisterChartViews();
