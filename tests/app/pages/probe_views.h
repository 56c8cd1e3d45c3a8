// Views that record what the base class makes of their input: the hooks it calls, in order, and
// the size of their back buffer. ChartView6 and ChartView7 stand for the intraday and K-line views
// where a test needs a view of those types (registered with the factory only while it runs).
#pragma once

#include "app/pages/base_view.h"
#include "app/pages/view_manager.h"

#include <string>
#include <vector>

namespace page_test {

class ProbeView : public CBaseView {
    DECLARE_DYNCREATE(ProbeView)

public:
    std::vector<std::string> calls;  // "init", "layout", "subscribe", "symbol 1:600000", "force 1", "skin", ...
    int inits = 0;
    int memoryEvents = 0;
    int prevSymbols = 0, nextSymbols = 0;
    std::vector<UINT> commands;

    CSize BufferSize() const;
    bool Has(const std::string& call) const;

    void InitOnce() override;
    void RecalcLayout() override;
    void SubscribeEvents() override;
    void ChangeSymbol(const symbol_info& symbol) override;
    void RequestData(bool force) override;
    void OnSkinChanged() override;
    void OnNewMemoryEvent(const EventPtr& evt) override;
    int OnCommand(UINT id) override;
    int PrevSymbol() override;
    int NextSymbol() override;
    int OnKeyLeft() override;
    int OnKeyCtrlQ() override;
    int OnKeyDelete() override;
};

class ChartView6 : public CBaseView {
    DECLARE_DYNCREATE(ChartView6)

public:
    uint16_t GetViewType() override { return 6; }
};

class ChartView7 : public CBaseView {
    DECLARE_DYNCREATE(ChartView7)

public:
    uint16_t GetViewType() override { return 7; }
};

// Registers the two chart views for their types while it lives.
struct ChartViewsRegistered {
    ChartViewsRegistered();
    ~ChartViewsRegistered();
};

}  // namespace page_test
