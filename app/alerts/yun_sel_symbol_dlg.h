// The cloud screening dialog ("云选股"): a range of symbols ticked in a tree and a list of
// server-computed analysis conditions (kept in YunSelSymbolCfg.xml of the user folder) are sent
// as one cloud selection; the symbols of the reply that lie in the range fill 云选股 and the owner
// frame switches to it. Run modally by the main frame.
#pragma once

#include "app/alerts/cloud_select_wait.h"
#include "app/alerts/sig_range_tree.h"
#include "app/alerts/yun_sel_plans.h"
#include "app/shell/event_man.h"
#include "platform/winui/dialog.h"
#include "quote/series/q_tamemory.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CImageList;
class CMutiTreeCtrl;
class CRequestDlg;

// The conditions of YunSelSymbolCfg.xml; a damaged file answers the message for the user and is
// kept aside.
struct YunSelConditionsFile {
    static constexpr const char* kFileName = "YunSelSymbolCfg.xml";
    std::vector<taselect_t> conditions;
    std::string damaged;  // the message, empty when the file read well or was missing
};
YunSelConditionsFile ReadYunSelConditions(const std::string& path);
bool WriteYunSelConditions(const std::string& path, const std::vector<taselect_t>& conditions);

class CYunSelSymbolDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 199;
    enum : int {
        kTree = 1025,
        kClearRange = 1042,
        kAddCondition = 1026,
        kDeleteCondition = 1027,
        kClearConditions = 1043,
        kConditions = 1029,
        kSavePlan = 1171,
        kLoadPlan = 1107,
        kSelect = 1155,
    };

    CYunSelSymbolDlg(CWnd* owner_frame, CWnd* parent);
    ~CYunSelSymbolDlg() override;

    void SetRangeSource(const SigRangeSource* source) { m_source = source; }

    // For tests.
    const std::vector<taselect_t>& GetConditions() const { return m_conditions; }
    const std::vector<symbol_info>& GetRange() const { return m_range; }
    const SigRangeTree& GetRangeTree() const { return m_rangeTree; }
    CMutiTreeCtrl& GetTree() const { return *m_tree; }
    HTREEITEM TreeItemOf(int node) const { return m_items[static_cast<size_t>(node)]; }
    bool IsWaiting() const { return m_wait.IsWaiting(); }
    CRequestDlg& GetWaitBox() const { return *m_waitBox; }
    const YunSelPlans& GetPlans() const { return m_plans; }
    void CollectRange();

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    std::string FilePath() const;
    void Refresh();
    void RefreshButtons();
    void OnAddCondition();
    void OnDeleteCondition();
    void OnClearConditions();
    void OnClearRange();
    void OnSavePlan();
    void OnLoadPlan();
    std::string UserPlanPath() const;
    void OnSelect();
    void OnReply(const std::shared_ptr<const dm_evt_ta_select_recovery>& reply);
    void Say(const std::wstring& text);

    CWnd* m_ownerFrame;
    const SigRangeSource* m_source;
    std::unique_ptr<CMutiTreeCtrl> m_tree;
    std::unique_ptr<CImageList> m_checkImages;
    std::unique_ptr<CRequestDlg> m_waitBox;
    std::vector<taselect_t> m_conditions;
    YunSelPlans m_plans;
    SigRangeTree m_rangeTree;
    std::vector<HTREEITEM> m_items;
    std::vector<symbol_info> m_range;
    std::set<symbol_info> m_rangeSet;
    CEventReceiver m_receiver;
    CloudSelectWait m_wait;
    bool m_opened = false;
};
