// The fills of the training account "交易明细": a report list whose texts are given on demand.
// With the hide flag the code never shows.
#pragma once

#include "app/backtest/sim_records.h"
#include "platform/winui/dialog.h"
#include "platform/winui/listctrl.h"

#include <cstdint>
#include <vector>

class CDrillTradeDetail : public CDialog {
public:
    static constexpr UINT kTemplate = 193;
    static constexpr int kList = 1146;
    static constexpr const wchar_t* kHidden = L"******";

    explicit CDrillTradeDetail(CWnd* parent);

    void SetAccount(int32_t account, bool hide);

    const std::vector<SimFill>& GetFills() const { return m_fills; }
    // The text of a cell (row from 0, column from 0).
    CString CellText(int row, int column) const;
    CListCtrl& GetList() { return m_list; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void WidenColumnsToTheirTexts();

    int32_t m_account = 0;
    bool m_hide = false;
    std::vector<SimFill> m_fills;
    CListCtrl m_list;
};
