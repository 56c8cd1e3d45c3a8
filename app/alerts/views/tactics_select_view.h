// CTacticsSelectView (view type 56): the strategy cards of TacticsSelect.xml, a title box over
// rows of text cells. A click on a strategy cell asks the cloud selection service, on a worker
// thread, for the symbols of each of the cell's selections and fills each result into its block
// of the category "云选股", in the cell's order, on the UI thread; further clicks wait until the
// run is over.
#pragma once

#include "app/charts/drawn_texts.h"
#include "app/config/tactics_select_config.h"
#include "app/pages/base_view.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// The outcome of one selection: the symbols, or the message that tells why there are none.
struct TacticsOutcome {
    bool ok = false;
    std::vector<symbol_info> symbols;
    CString message;
};

// Runs one selection against the cloud service (any thread; the calls may take a minute each).
TacticsOutcome RunTacticsSelection(const TacticsParam& param);

class CTacticsSelectView : public CBaseView {
    DECLARE_DYNCREATE(CTacticsSelectView)

public:
    struct Hit {
        CRect rect;
        std::vector<TacticsParam> params;
    };
    // The message the worker posts when a click's selections are done.
    static constexpr UINT kRunDone = WM_USER + 0x356;

    CTacticsSelectView();
    ~CTacticsSelectView() override;

    uint16_t GetViewType() override { return 56; }
    void RecalcLayout() override;
    void DrawContent(CDC* dc) override;
    void Redraw() override;

    const std::vector<Hit>& GetHits() const { return m_hits; }
    const TacticsGroup& GetShownGroup() const { return m_group; }
    bool IsRunning() const { return m_running.load(); }
    // The colours of a row's background code and of a cell's text code.
    COLORREF RowColour(int32_t code) const;
    COLORREF TextColour(int32_t code) const;

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnDestroy() override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void ReadColours();
    void Apply(const std::vector<TacticsParam>& params, const std::vector<TacticsOutcome>& outcomes);
    void JoinWorker();

    std::vector<std::string> m_groupNames;
    TacticsGroup m_group;
    COLORREF m_colour9 = 0, m_colour18 = 0, m_colour74 = 0;
    std::vector<Hit> m_hits;
    // The heading and the cells' texts as drawn, for the inspection socket.
    XDrawnTexts m_drawnTexts;
    std::thread m_worker;
    std::atomic<bool> m_running{false};
    // Filled by the worker, read on the UI thread after kRunDone.
    std::vector<TacticsParam> m_runParams;
    std::vector<TacticsOutcome> m_outcomes;
};
