// CTickView: today's trades of one symbol, tick by tick (view type 9), under a title strip in up
// to four columns; CSingleTickView (type 10) is its one-column form for a side panel. The list
// reads as many ticks as its pages back to the one shown need.
#pragma once

#include "app/chartviews/tick_view_base.h"

#include <memory>

class XWTick;

class CTickView : public CTickViewBase {
    DECLARE_DYNCREATE(CTickView)

public:
    static constexpr uint16_t kViewType = 9;
    static constexpr int kReadSize = 400;

    CTickView();
    ~CTickView() override;

    uint16_t GetViewType() override { return kViewType; }
    // max(read size, visible rows) x (page shown + 1).
    int GetReadCount() const;
    XWTick& GetPane() { return *m_wndTick; }

protected:
    CTickView(int readSize, bool titled);

    void ReadTicks(bool request) override;
    void ShowSymbol(const symbol_info& symbol) override;
    void ProbeRows(qen::winui::ProbeLines& lines) override;

private:
    int m_nReadSize;
    XWTick* m_wndTick = nullptr;  // the base's pane
};

class CSingleTickView : public CTickView {
    DECLARE_DYNCREATE(CSingleTickView)

public:
    static constexpr uint16_t kViewType = 10;
    static constexpr int kReadSize = 40;

    CSingleTickView();

    uint16_t GetViewType() override { return kViewType; }
};

// Registers the tick list views (9, 10) with the view factory.
void RegisterTickViews();
