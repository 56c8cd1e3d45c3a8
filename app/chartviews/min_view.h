// CMinView: the intraday chart of one symbol, view type 6. The price pane shows one to ten
// trading days (price, average, volume sticks, up to three overlay symbols, the call-auction
// strips); under it one sub-chart chosen on the bottom bar (an indicator over the minutes or one
// of four statistics), a time axis, and a period bar and a button bar on top. The panes and bars
// are not windows: the view gives them rectangles and forwards paint to them.
#pragma once

#include "app/pages/base_view.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CMenu;
class XAucData;
class XMinContext;
class XWMin;
class XWMinStudy;
class XWMinTime;
class XWQuickBar;
class XWTAStudy;

class CMinView : public CBaseView {
    DECLARE_DYNCREATE(CMinView)

public:
    static constexpr int kRowHeight = 16;
    static constexpr int kTimeAxisHeight = 17;
    static constexpr int kMaxDays = 10;
    static constexpr int kMaxOverlays = 3;
    static constexpr int kAuctionLeftWidth = 100, kAuctionRightWidth = 52;
    // The indicator sub-pane's formula parameters are those for intraday use, not the K-line's.
    static constexpr uint32_t kIntradayParams = 2;
    // Bottom-bar entries: the sub-chart kinds, and the related-quotes toggle.
    enum Kind {
        kVolume = 1, kAmount = 2, kIndicator = 3, kVolumeRatio = 4, kBidAsk = 5, kAuction = 6,
        kLongShort = 7, kAdvanceDecline = 8, kRelatedQuotes = 9
    };
    // Overlay kinds: a symbol the user chose, the main index, the industry index of the main symbol.
    enum OverlayKind : uint8_t { kNoOverlay = 0, kChosen = 1, kMainIndex = 2, kIndustryIndex = 3 };
    // The formulas of the sub-pane's menu, commands 39001 on.
    static constexpr int kMenuFormulaCount = 15;
    static const char* const kMenuFormulas[kMenuFormulaCount];

    CMinView();
    ~CMinView() override;

    // ---- CBaseView overrides ----
    uint16_t GetViewType() override { return 6; }
    void SubscribeEvents() override;
    void RecalcLayout() override { Layout(); }
    void DrawContent(CDC* dc) override { Draw(dc); }
    void RegisterViewSymbols() override { RegisterSymbolList(); }
    void Activate() override;
    void Redraw() override;
    void SetFullView(bool on) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    int OnCommand(UINT id) override;
    bool LoadSettings(const SettingsNode& node) override;
    bool SaveSettings(SettingsNode& node) override;
    // A quick-bar entry clicked (code 10, "Command"); 0 changes only the auction state, the
    // layout and the sub-pane.
    void OnQuickBarCommand(unsigned long id) override;
    void OnBlockChanged(const block_info& block) override;
    int OnKeyDown(const MSG* msg) override;
    int OnKeyF5() override;
    int OnKeyEnter() override;
    int OnKeyEscape() override;
    int OnKeyLeft() override;
    int OnKeyRight() override;
    // 6501 to 6800: parameters, overlays, pin and days.
    int OnCommands6501(UINT id) override;
    // 39001 to 39015: the sub-pane's formula chosen from the menu.
    int OnCommands39001(UINT id) override;
    // 4204: the current symbol to a user block the user chooses.
    int AddToSelfSymbols() override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnMinRecoveryEvent(const EventPtr& evt) override;
    void OnNewMinEvent(const EventPtr& evt) override;
    void OnAucRecoveryEvent(const EventPtr& evt) override;
    void OnNewAucEvent(const EventPtr& evt) override;
    void OnHistoryRecoveryEvent(const EventPtr& evt) override;

    // ---- layout and drawing ----
    void Layout();
    void Draw(CDC* dc);

    // ---- symbol, data, events ----
    void ApplySymbol(const symbol_info& symbol);
    void RegisterSymbolList();
    void OnMemoryData(const symbol_info& symbol);
    void OnMinData(const symbol_info& symbol, const qen::xdate& date);
    void OnAuctionData(const symbol_info& symbol);
    void OnHistoryData(const symbol_info& symbol, uint16_t type);
    // What follows a snapshot that changed the range, and a day of minutes read again.
    void ShowMainSnapshot();
    void ShowMainMinutes();
    void FillStudyPane();

    // ---- sub-chart, days, auction ----
    void RebuildStudyBar(const symbol_info& symbol);
    void SetDays(int days);
    void ShowAuction(bool on);

    // ---- overlays ----
    // The main index (kMainIndex) or the industry index (kIndustryIndex) of the main symbol as
    // the next overlay; at most three, one of each index kind.
    void AddIndexOverlay(uint8_t kind);
    // A symbol the user chose as the next overlay (kind kChosen).
    void AddChosenOverlay(const symbol_info& symbol);
    void DropOverlays();

    // ---- commands ----
    // The K-line chart of the history type through the owner frame.
    void OpenPeriodChart(uint16_t type);
    // The docked related-quotes view (type 43) shown or hidden.
    void ShowRelatedQuotes(bool on);
    // The symbol pinned (an empty one unpins), applied and refreshed.
    void PinSymbol(const symbol_info& symbol);
    void Unpin();
    // The sub-pane formula's intraday parameters replaced and saved, the sub-pane refilled.
    void ApplyStudyParams(const std::vector<double>& values);
    // The context menu at a client point, as offered to the user (the caller tracks it).
    void BuildContextMenu(CMenu& menu, CPoint point);

    // ---- cross-hair ----
    void ShowCross(bool on);
    void MoveCrossTo(int position);
    bool IsCrossShown() const { return m_bCross; }
    int GetCrossPosition() const { return m_nCross; }
    // The minute positions held: (days held - 1) x minutes per day + minutes of the last day.
    int GetMinutePositions() const;

    // ---- state ----
    int GetDays() const { return m_nDays; }
    int GetMinutesPerDay() const { return m_nMinPerDay; }
    int GetStudyKind() const { return m_nStudyKind; }
    bool IsAuctionShown() const { return m_bAuction; }
    int GetOverlayCount() const { return m_nOverlays; }
    const symbol_info& GetPinnedSymbol() const { return m_pinned; }
    bool IsRelatedShown() const { return m_bRelatedShown; }
    CBaseView* GetRelatedView() const { return m_pRelated; }
    XMinContext& GetMinContext() { return *m_data; }
    // Another main context (tests and benchmarks hold their minutes in memory), bound to the panes.
    void ReplaceMinContext(std::unique_ptr<XMinContext> data);
    XWMin& GetPricePane() { return *m_wndMin; }
    XWMinStudy& GetStatPane() { return *m_wndStat; }
    XWTAStudy& GetIndicatorPane() { return *m_wndIndicator; }
    XWMinTime& GetTimeAxis() { return *m_wndTime; }
    XWQuickBar& GetStudyBar() { return *m_barStudy; }
    XWQuickBar& GetPeriodBar() { return *m_barPeriod; }
    XWQuickBar& GetButtonBar() { return *m_barButton; }
    const CRect& GetPriceRect() const { return m_rcPrice; }
    const CRect& GetSubRect() const { return m_rcSub; }
    const CRect& GetTimeRect() const { return m_rcTime; }

protected:
    // The inspection socket's question for the rows: the trade day's minutes (min_view_probe.cpp).
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;

private:
    void BuildBars();
    void ApplyViewColors();
    void UpdateSelfSelectCaption();
    void ClearPanes();
    void LoadDays();
    void BindMain();
    void BindOverlays();
    symbol_info DeriveOverlay(int slot) const;
    symbol_info ResolveOverlay(uint8_t kind, const symbol_info& chosen) const;
    void AddOverlay(uint8_t kind, const symbol_info& symbol);
    void RecalcRange();
    bool IsMainSymbol(const symbol_info& symbol) const;
    int OverlaySlotOf(const symbol_info& symbol) const;
    bool CanAddOverlay();
    void ChooseOverlay();
    void ChoosePinnedSymbol();
    void RefreshPinState();
    void ToggleSelfSelected();
    void StepStudyEntry();
    void EditStudyParams();

    CRect m_rcPrice, m_rcSub, m_rcTime, m_rcStudyBar, m_rcPeriodBar, m_rcButtonBar, m_rcRelated;
    std::unique_ptr<XWMin> m_wndMin;
    std::unique_ptr<XWQuickBar> m_barStudy, m_barPeriod, m_barButton;
    std::unique_ptr<XWTAStudy> m_wndIndicator;
    std::unique_ptr<XWMinStudy> m_wndStat;
    std::unique_ptr<XWMinTime> m_wndTime;
    int m_nMinPerDay = 240;
    int m_nDays = 1;
    qen::xdate m_tradeDate;
    std::unique_ptr<XMinContext> m_data;
    int m_nOverlays = 0;
    std::array<std::unique_ptr<XMinContext>, kMaxOverlays> m_overlay;
    std::array<uint8_t, kMaxOverlays> m_overlayKind{};
    std::unique_ptr<XAucData> m_auc;
    bool m_bCross = false;
    int m_nCross = 0;
    int m_nStudyKind = kVolume;
    symbol_info m_pinned;
    bool m_bRelatedShown = false;
    CBaseView* m_pRelated = nullptr;
    bool m_bAuction = false;
};

// Registers the intraday view as view type 6 with the view factory.
void RegisterMinView();
