// The K-line pane of the back-test view (type 42): a K-line view reduced to two panes, the
// replayed bars with a moving average and the buy and sell icons, and the equity curve below.
// It shows the bars it is handed, all of them at once, and nothing live: it neither asks the
// server for bars nor takes its events, which would overwrite the replay.
#pragma once

#include "app/chartviews/ta_view.h"

class CStudyReviewTAView : public CTAView {
    DECLARE_DYNCREATE(CStudyReviewTAView)

public:
    // Commands of the pane: a quant formula on the main pane, the marks removed, the curve back.
    enum : UINT { kQuantFormula = 6116, kClearIndications = 6117, kEquityCurveBack = 6127 };

    CStudyReviewTAView();

    uint16_t GetViewType() override { return 42; }
    void Redraw() override { Refresh(); }
    // The bars of the data object plus one: the whole replay is always in view.
    int GetDefaultVisibleCount() override;
    int OnCommands6101(UINT id) override;
    void SubscribeEvents() override {}
    void RequestData(bool) override { m_dataRequested = false; }
    void ChangeSymbol(const symbol_info&) override {}

    // Binds the pane to the replay (or its part from the start date), calculates and repaints.
    void SetData(const boost::shared_ptr<XTAData>& data);
    // Every shown pane calculated now (the view's own calculation timer is not used here).
    void CalculatePanes();

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
    void OnTimer(UINT_PTR) override {}

private:
    void OnQuantFormula();
    void OnClearIndications();
};
