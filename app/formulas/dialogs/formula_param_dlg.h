// "修改指标参数": the values with which one use (a chart, an alert, a screening) shows a formula,
// each within its parameter's range, optionally stored as that use's parameter set.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"
#include "platform/winui/gridctrl.h"

#include <cstdint>
#include <vector>

class CFormulaParamDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 143;
    static constexpr UINT kGridId = 100011;
    enum : int { kGridPlace = 1019, kRestore = 1107, kAllPeriods = 1132 };

    explicit CFormulaParamDlg(CWnd* parent = nullptr);

    void SetStudy(const TAF_StudyPtr& study) { m_study = study; }
    void SetParams(const std::vector<double>& values, int32_t usage, uint16_t set_id);
    // On OK the values are also stored in the formula store.
    void EnableSave() { m_save = true; }
    const std::vector<double>& GetParams() const { return m_values; }
    CGridCtrl& GetGrid() { return m_grid; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnOK() override;

private:
    void OnRestoreDefaults();
    int ParamCount() const { return m_study ? static_cast<int>(m_study->params.size()) : 0; }

    TAF_StudyPtr m_study;
    std::vector<double> m_values;
    int32_t m_usage = 0;
    uint16_t m_setId = 0;
    bool m_save = false;
    bool m_allPeriods = false;
    CGridCtrl m_grid;
};
