// The cloud screening's plan list ("云选股方案"): the system and the user plans on two tabs; the
// user's can be deleted; OK gives the chosen plan's name.
#pragma once

#include "app/alerts/yun_sel_plans.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <string>

class CTabCtrl;

class CYunSelSymbolPlanDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 206;
    enum : int { kTabs = 1068, kList = 1069, kDelete = 1026 };

    // The plans are the caller's: deleting removes from them.
    CYunSelSymbolPlanDlg(YunSelPlans& plans, CWnd* parent);
    ~CYunSelSymbolPlanDlg() override;

    const std::string& GetChosen() const { return m_chosen; }
    void SelectTab(int tab);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void Fill();
    void OnDelete();

    YunSelPlans& m_plans;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::string m_chosen;
};
