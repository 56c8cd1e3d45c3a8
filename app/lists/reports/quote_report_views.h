// The reports built on the tabbed container: the market report (view type 4), the user's own
// lists (22) and the futures report (32), one tab per futures exchange of the installation.
#pragma once

#include "app/lists/reports/quote_tabbed_view.h"

class CQuoteReportView : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CQuoteReportView)

public:
    uint16_t GetViewType() override { return 4; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

class CSelfSymbolReportView : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CSelfSymbolReportView)

public:
    uint16_t GetViewType() override { return 22; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

class CFutruesReportView : public CQuoteTabbedView {
    DECLARE_DYNCREATE(CFutruesReportView)

public:
    uint16_t GetViewType() override { return 32; }

protected:
    int OnCreate(LPCREATESTRUCT cs) override;
};

// Makes the reports the view factory's classes of the view types 2, 4, 22 and 32.
void RegisterQuoteReportViews();
