// The condition box of the signal screening dialog ("筛选条件"): one signal of the catalogue,
// one of the screening periods and an optional time window of the day. After OK the caller
// takes the condition from GetConditions().
#pragma once

#include "app/alerts/staring_sel_filter_model.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <vector>

class CComboBox;
class CDateTimeCtrl;

class CStaringConDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 224;
    enum : int { kSignals = 1192, kPeriods = 1167, kUseWindow = 1132, kBegin = 1133, kEnd = 1102 };

    explicit CStaringConDlg(CWnd* parent);
    ~CStaringConDlg() override;

    const std::vector<StaringFilterCondition>& GetConditions() const { return m_conditions; }

    // For tests.
    CComboBox& GetSignalBox() const { return *m_signals; }
    CComboBox& GetPeriodBox() const { return *m_periods; }
    CDateTimeCtrl& GetBeginPicker() const { return *m_begin; }
    CDateTimeCtrl& GetEndPicker() const { return *m_end; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    void OnUseWindow();

    std::unique_ptr<CComboBox> m_signals;
    std::unique_ptr<CComboBox> m_periods;
    std::unique_ptr<CDateTimeCtrl> m_begin;
    std::unique_ptr<CDateTimeCtrl> m_end;
    std::vector<StaringFilterCondition> m_conditions;
};
