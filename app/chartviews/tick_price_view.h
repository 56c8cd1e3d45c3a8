// CTickPriceView: the price-volume table of today's trades of one symbol (view type 11), under a
// title strip with two percentages per price; CSingleTickPriceView (type 12) is its narrow form
// with one percentage. An index's table shows the turnover and no percentage column.
#pragma once

#include "app/chartviews/tick_view_base.h"

class XWTickPrice;

class CTickPriceView : public CTickViewBase {
    DECLARE_DYNCREATE(CTickPriceView)

public:
    static constexpr uint16_t kViewType = 11;
    // The whole day: the table counts every trade.
    static constexpr int kReadAll = 1000000;

    CTickPriceView();
    ~CTickPriceView() override;

    uint16_t GetViewType() override { return kViewType; }
    XWTickPrice& GetPane() { return *m_wndPrice; }

protected:
    explicit CTickPriceView(bool titled);

    void ReadTicks(bool request) override;
    void ShowSymbol(const symbol_info& symbol) override;
    void ProbeRows(qen::winui::ProbeLines& lines) override;

private:
    XWTickPrice* m_wndPrice = nullptr;  // the base's pane
};

class CSingleTickPriceView : public CTickPriceView {
    DECLARE_DYNCREATE(CSingleTickPriceView)

public:
    static constexpr uint16_t kViewType = 12;

    CSingleTickPriceView();

    uint16_t GetViewType() override { return kViewType; }
};

// Registers the price-volume views (11, 12) with the view factory.
void RegisterTickPriceViews();
