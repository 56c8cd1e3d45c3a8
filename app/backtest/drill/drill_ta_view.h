// The K-line training view (type 33): a K-line view over training bars, which shows only the
// revealed beginning of a stretch of day bars, with the training panel on its right. While a run
// has started, the view keeps its symbol: symbol changes from the page would reveal the hidden
// symbol and its future bars.
#pragma once

#include "app/chartviews/ta_view.h"
#include "base/xdate.h"

#include <memory>

class CDrillCtrlView;
class XDrillTAData;

class CDrillTAView : public CTAView {
    DECLARE_DYNCREATE(CDrillTAView)

public:
    static constexpr UINT_PTR kAutoPlayTimer = 9831;
    static constexpr UINT kAutoPlayPeriodMs = 1000;
    // The chart takes this share of the width, the panel the rest.
    static constexpr double kChartShare = 0.77;

    CDrillTAView();
    ~CDrillTAView() override;

    uint16_t GetViewType() override { return 33; }

    void StartDrill(const symbol_info& symbol, bool hide, int count, const qen::xdate& first, const qen::xdate& last);
    void ChangeDrillSymbol(const symbol_info& symbol);
    void LoadDrillData(bool force);
    void ShowNextBar();
    void SetAutoPlay(bool on);
    int GetLocalBarCount(const symbol_info& symbol);

    XDrillTAData* GetDrillData() const { return m_drill.get(); }
    CDrillCtrlView* GetPanel() const { return m_panel.get(); }
    const CRect& GetPanelRect() const { return m_rcPanel; }
    UINT_PTR GetAutoPlayTimer() const { return m_timer; }
    const qen::xdate& GetFirstDate() const { return m_first; }
    const qen::xdate& GetLastDate() const { return m_last; }
    // The date of the newest revealed bar; empty when none is revealed.
    qen::xdate GetShownDate() const;

    // ---- K-line view overrides ----
    CRect GetClientArea() override;
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void OnSkinChanged() override;
    void ChangeHistoryType(unsigned short type) override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    int OnCommands6801(UINT id) override;
    // While a run has started the chart shows the training bars alone: the base's refresh
    // and the page's linked time range would read the market's bars into it.
    int OnCommand1012(UINT id) override;
    void ShowInterval(unsigned short type, const qen::xdatetime& from, const qen::xdatetime& to) override;
    int OnKeyDown(const MSG* msg) override;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnLButtonUp(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    boost::shared_ptr<XDrillTAData> m_drill;
    std::unique_ptr<CDrillCtrlView> m_panel;
    UINT_PTR m_timer = 0;
    int m_count = 0;
    // The day revealed up to: the start day, then the newest day each next day reached.
    qen::xdate m_first, m_last, m_revealTo;
    bool m_hide = false;
    bool m_reload = false;
    bool m_drilling = false;
    CRect m_rcPanel;
};

// Makes the training view the view factory's class of view type 33.
void RegisterDrillViews();
