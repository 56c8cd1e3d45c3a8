// The set-up of a K-line training run "训练任务": capital, fee rate, how the symbol is chosen,
// whether it is hidden, and which stretch of its day bars is used.
#pragma once

#include "platform/winui/dialog.h"

#include <cstdint>
#include <ctime>

class CDrillInitDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 185;
    enum Control {
        kCapital = 1126,
        kFeeRate = 1096,
        kRandomStock = 1117,
        kRandomFutures = 1119,
        kCurrentSymbol = 1118,
        kHideName = 1132,
        kAutoRange = 1127,
        kFromDate = 1128,
        kStartDate = 1130,
        kBarCount = 1129,
    };
    enum Range { kRangeStocks = 0, kRangeFutures = 1, kRangeCurrent = 2 };
    enum TimeMode { kTimeAuto = 0, kTimeFromDate = 1 };
    // The picker starts this long before now (100 days).
    static constexpr int64_t kStartBackSeconds = 8640000;

    explicit CDrillInitDlg(CWnd* parent);

    int m_nCapital = 100;      // in units of 10000
    float m_fFeeRate = 0.3f;   // per mille
    int m_nRange = kRangeStocks;
    int m_bHideName = 1;
    int m_nTimeMode = kTimeAuto;
    int64_t m_tStart = 0;      // seconds since 1970, read from the picker on accept
    int m_nBarCount = 500;

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;

private:
    void EnablePicker();
};
