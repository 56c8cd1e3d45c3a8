// "选股方案": the stored selection plans on two tabs, system and user; user plans can be deleted;
// OK hands back the chosen plan's name. The user plans are written whenever the dialog closes.
#pragma once

#include "app/alerts/selector_plan.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <string>

class CTabCtrl;

class CSelPlanDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 163;
    enum : int { kTabs = 1068, kList = 1069, kDelete = 1026 };
    enum Tab { kSystemTab = 0, kUserTab = 1 };

    CSelPlanDlg(TAS_SelectorPlan& plans, CWnd* parent = nullptr);
    ~CSelPlanDlg() override;

    // After OK: the chosen plan (8-bit), empty when no row was selected.
    const std::string& GetPlanName() const { return m_planName; }

    void FillList();
    void SelectTab(int tab);
    void OnDelete();

protected:
    BOOL OnInitDialog() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;
    void OnCancel() override;

private:
    CString SelectedName() const;

    TAS_SelectorPlan& m_plans;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::string m_planName;
};
