// CMiniMinView: one symbol's intraday price pane for its current trading day, view type 13, for
// small page areas and as the cell of the multi-symbol intraday view. CIndexMiniMinView (type
// 21) shows the main index of the symbol it is given. Inside a cell container the small view
// hands keys and the wheel to the container and lets the container be the active view.
#pragma once

#include "app/pages/base_view.h"
#include "base/xdate.h"

#include <memory>

class XMinContext;
class XWMin;

class CMiniMinView : public CBaseView {
    DECLARE_DYNCREATE(CMiniMinView)

public:
    static constexpr uint16_t kViewType = 13;
    static constexpr int kAxisRightMargin = 50;

    CMiniMinView();
    ~CMiniMinView() override;

    uint16_t GetViewType() override { return kViewType; }
    void SubscribeEvents() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void RegisterViewSymbols() override;
    void Redraw() override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    void OnMemoryRecoveryEvent(const EventPtr& evt) override;
    void OnMinRecoveryEvent(const EventPtr& evt) override;
    void OnNewMinEvent(const EventPtr& evt) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnActivateView(BOOL activate, CView* activate_view, CView* deactive_view) override;

    // The container marks the one active cell.
    void SetCellActive(bool active);
    // True when the parent window is a cell container.
    bool IsCell() const;

    XWMin& GetPricePane() { return *m_wndMin; }
    XMinContext& GetMinContext() { return *m_data; }
    const qen::xdate& GetTradeDate() const { return m_tradeDate; }
    int GetMinutesPerDay() const { return m_nMinPerDay; }
    // Another context (tests and benchmarks hold their minutes in memory), bound to the pane.
    void ReplaceMinContext(std::unique_ptr<XMinContext> data);

    // The snapshot merged: true when the pane was bound again.
    bool MergeSnapshot();
    // The minutes of the date read again: true when the pane was bound again.
    bool ReadMinutes(const qen::xdate& date);

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnLButtonDblClk(UINT flags, CPoint point) override;

    // Shows the symbol: the pane and the context for its trade date.
    void ApplySymbol(const symbol_info& symbol);

private:
    void ApplyViewColors();
    void RedrawPane();

    std::unique_ptr<XWMin> m_wndMin;
    int m_nMinPerDay = 240;
    qen::xdate m_tradeDate;
    std::unique_ptr<XMinContext> m_data;
};

class CIndexMiniMinView : public CMiniMinView {
    DECLARE_DYNCREATE(CIndexMiniMinView)

public:
    static constexpr uint16_t kViewType = 21;

    uint16_t GetViewType() override { return kViewType; }
    // The main index of the symbol given.
    void ChangeSymbol(const symbol_info& symbol) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

// Registers the small intraday views (13, 21) with the view factory.
void RegisterMiniMinViews();
