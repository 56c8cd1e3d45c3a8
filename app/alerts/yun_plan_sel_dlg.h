// The cloud strategy screening dialog ("云策略选股"): one of the server's named strategies (listed
// in YunSelPlan.xml of the system folder), a market kind and a period are sent as a plan selection;
// the reply fills the list 云选股 and the owner frame switches to it. Run modally by the main frame.
#pragma once

#include "app/alerts/cloud_select_wait.h"
#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <string>
#include <vector>

class CRequestDlg;
class CTabCtrl;

// One strategy of YunSelPlan.xml; code page 936 texts.
struct YunSelPlan {
    std::string name;
    std::string key;
    std::string url;
};

// The strategies of the file in file order; reading ends at a missing file, a missing root or an
// XML error, keeping what was read.
std::vector<YunSelPlan> ReadYunSelPlans(const std::string& path);

class CYunPlanSelDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 203;
    enum : int { kTabs = 1119, kPlans = 1163, kPeriods = 1050, kSelect = 1155 };

    CYunPlanSelDlg(CWnd* owner_frame, CWnd* parent);
    ~CYunPlanSelDlg() override;

    // For tests.
    const std::vector<YunSelPlan>& GetPlans() const { return m_plans; }
    bool IsWaiting() const { return m_wait.IsWaiting(); }
    CRequestDlg& GetWaitBox() const { return *m_waitBox; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    void OnSelect();
    void OnReply(const std::shared_ptr<const dm_evt_ta_select_recovery>& reply);
    void StopWaiting();
    void Say(const wchar_t* text);

    CWnd* m_ownerFrame;
    std::vector<YunSelPlan> m_plans;
    std::unique_ptr<CTabCtrl> m_tabs;
    std::unique_ptr<CRequestDlg> m_waitBox;
    CEventReceiver m_receiver;
    CloudSelectWait m_wait;
};
