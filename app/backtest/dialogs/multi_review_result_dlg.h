// "指标测试结果": the results of the last multi-indicator back-test, one row per indicator and
// symbol, and the fills of the selected row with the header fields of its symbol. Both lists
// ask for their texts row by row.
#pragma once

#include "app/backtest/review_types.h"
#include "platform/winui/dialog.h"
#include "platform/winui/listctrl.h"

class CMultiReviewResultDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 214;
    enum : int {
        kResults = 1113, kFills = 1182, kSymbolName = 1183, kCapital = 1096, kFirstBar = 1095, kLastBar = 1094,
        kBarCount = 1129,
    };

    explicit CMultiReviewResultDlg(CWnd* parent = nullptr);

    // Before DoModal; neither is owned and both outlive the dialog. Null results: no rows.
    void SetResults(const std::vector<ReviewResult>* results, const ReviewParams* params);

    // The text of a cell of either list; empty outside the rows.
    CString ResultCell(int row, int column) const;
    CString FillCell(int row, int column) const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void SelectResult(int row);
    int ResultCount() const;

    const std::vector<ReviewResult>* m_results = nullptr;
    const ReviewParams* m_params = nullptr;
    int m_current = -1;
    CListCtrl m_resultList;
    CListCtrl m_fillList;
};
