// "评测设置": edits the settings of the single back-test: the formula and its parameter values, the
// period, the price adjustment, the symbol, the range (two dates or a number of bars), the
// initial capital, the fee rate and the futures mode. The caller copies its settings in before
// DoModal and out after OK.
#pragma once

#include "app/backtest/study_review_setting.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/dialog.h"
#include "platform/winui/stdctrls.h"

class CStudyReviewDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 204;
    enum : int {
        kFormulaLine = 1163, kSelectFormula = 1107, kSetParams = 1164, kEditFormula = 1169, kExplainFormula = 1170,
        kPeriod = 1167, kAdjust = 1168, kSymbolLine = 1125, kSelectSymbol = 1165, kByDates = 1128, kByCount = 1166,
        kStartDate = 1130, kEndDate = 1131, kBarCount = 1129, kCapital = 1126, kFee = 1096, kFuturesMode = 1192,
    };
    // Range modes.
    enum : int { kRangeDates = 0, kRangeCount = 1 };

    explicit CStudyReviewDlg(CWnd* parent = nullptr);

    // The window told of formula changes (the view's frame).
    void SetOwnerFrame(CWnd* frame) { m_ownerFrame = frame; }

    StudyReviewSetting m_setting;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void DoDataExchange(CDataExchange* dx) override;

private:
    void OnSelectFormula();
    void OnSetParams();
    void OnEditFormula();
    void OnExplainFormula();
    void OnSelectSymbol();
    void OnRangeMode();
    void UpdateControls();
    void ShowSymbol();
    void ShowFormula();
    void StoreSetting();

    CWnd* m_ownerFrame = nullptr;
    CString m_formulaLine;
    CString m_symbolLine;
    UINT m_barCount = 500;
    // 万元.
    double m_capital = 100.0;
    // Per mille.
    double m_fee = 0.3;
    int m_rangeMode = kRangeCount;
    symbol_info m_symbol;
    std::string m_formulaName;
    std::vector<double> m_params;
    CComboBox m_periods;
    CComboBox m_adjusts;
    CComboBox m_futuresModes;
    CDateTimeCtrl m_startDate;
    CDateTimeCtrl m_endDate;
};
