// The cloud screening's condition picker ("添加条件"): catalogue rows ticked in a check list and
// one period; OK gives one condition per ticked row at that period.
#pragma once

#include "platform/winui/dialog.h"
#include "quote/series/q_tamemory.h"

#include <memory>
#include <vector>

class CCheckListBox;

class CYunSelCondDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 205;
    enum : int { kRows = 1029, kPeriods = 1167 };

    explicit CYunSelCondDlg(CWnd* parent);
    ~CYunSelCondDlg() override;

    const std::vector<taselect_t>& GetConditions() const { return m_conditions; }
    CCheckListBox& GetRowList() const { return *m_rows; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    std::unique_ptr<CCheckListBox> m_rows;
    std::vector<taselect_t> m_conditions;
};
