// "股票仓位计算器": sizes a new position from the capital, the share for one stock, the accepted
// loss and the entry and stop-loss prices, and finds how many hands of a holding to sell to
// lower its cost to a target. Enter computes both parts; the dialog closes by Escape or its box.
#pragma once

#include "platform/winui/dialog.h"

class CPositionCalcDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 243;
    enum : int {
        kTotalCapital = 1225, kSharePercent = 1226, kStockCapital = 1229, kStopLossPercent = 1096,
        kStopLossAmount = 1227, kEntryPrice = 1097, kStopLossPrice = 1228, kOpenHands = 1098,
        kHandsHeld = 1230, kHoldingCost = 1231, kTargetCost = 1233, kReducePrice = 1099, kReduceHands = 1232,
        kOpenCalc = 1107, kOpenReset = 1179, kReduceCalc = 1108, kReduceReset = 1180,
    };

    explicit CPositionCalcDlg(CWnd* parent = nullptr);

protected:
    BOOL OnInitDialog() override;
    // Enter: both parts are computed and the dialog stays open.
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void OnOpenCalc();
    void OnOpenReset();
    void OnReduceCalc();
    void OnReduceReset();
    double ReadNumber(int id) const;
};
