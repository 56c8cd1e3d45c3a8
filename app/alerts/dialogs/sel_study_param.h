// "设置选股指标参数": edits one screening condition in place: the operator and value of a quote or
// financial condition, or the parameters, period and match window of a formula condition.
#pragma once

#include "app/alerts/tas_study.h"
#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gridctrl.h"

#include <cstdint>
#include <vector>

class CSelStudyParam : public CDialog {
public:
    static constexpr UINT kTemplate = 241;
    static constexpr UINT kGridId = 100011;
    enum : int {
        kTitle = 1224, kOperator = 1047, kValue = 1048, kMatchLabel = 1053, kMatch = 1052, kPeriodLabel = 1051,
        kPeriod = 1050, kGridPlace = 1019, kOpen = 1107
    };
    // The condition types the dialog edits.
    enum : int32_t { kFinance = 1, kQuote = 2, kFormula = 3 };
    static constexpr uint16_t kDay = 101;

    explicit CSelStudyParam(CWnd* parent = nullptr);

    void SetCondition(const TAS_StudyPtr& condition) { m_condition = condition; }
    CGridCtrl& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void FillPeriods();
    void ShowCondition();
    void ShowFormula();
    void ShowControls(std::initializer_list<int> ids, bool show);
    void SelectPeriod(uint16_t his_type);
    bool StoreFormula();

    TAS_StudyPtr m_condition;
    // The formula of a formula condition; null when it is gone from the store.
    TAF_StudyPtr m_formula;
    std::vector<uint16_t> m_periods;  // the history type of each period entry
    CGridCtrl m_grid;
};
