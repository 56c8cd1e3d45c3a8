// The condition screening dialog ("条件选股"): the user ticks a range of symbols in a tree, builds
// a list of conditions (formula, quote and financial ones) and runs them over the range on this
// machine; what passes fills 临时选股 and the owner frame switches to it. Named condition sets are
// the selection plans; the current conditions are kept as the plan "默认方案", the ticked range and
// the three check boxes in the Interface configuration. Run modally by the main frame.
#pragma once

#include "app/alerts/sig_range_tree.h"
#include "app/alerts/tas_selector.h"
#include "platform/winui/dialog.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDateTimeCtrl;
class CImageList;
class CMutiTreeCtrl;
class CProgressCtrl;
class CRichEditCtrl;

class CStudySelSymbolDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 145;
    enum : int {
        kTree = 1025,
        kCount = 1043,
        kUntickAll = 1042,
        kDefaultRange = 1044,
        kAddCondition = 1026,
        kDeleteCondition = 1027,
        kEditCondition = 1045,
        kImportPlan = 1028,
        kSavePlan = 1031,
        kConditions = 1029,
        kAllOf = 1030,
        kAnyOf = 1032,
        kNoSuspension = 1033,
        kNoST = 1034,
        kBackward = 1046,
        kDateRange = 1036,
        kFirstDate = 1037,
        kLastDate = 1038,
        kLog = 1035,
        kProgress = 1041,
        kRun = 1039,
        kImportBlock = 1040,
    };
    // The frame's after-hours download window, asked for when formula conditions meet old data.
    static constexpr UINT kDownloadCommand = 1004;
    static constexpr const char* kDefaultPlan = "\xC4\xAC\xC8\xCF\xB7\xBD\xB0\xB8";  // 默认方案

    // The quote snapshot download window over the symbols and quote items (the frame supplies it).
    using QuoteDownload = std::function<void(CWnd* parent, std::vector<symbol_info> symbols, std::vector<uint16_t> items)>;

    CStudySelSymbolDlg(CWnd* owner_frame, CWnd* parent);
    ~CStudySelSymbolDlg() override;

    void SetRangeSource(const SigRangeSource* source) { m_source = source; }
    void SetQuoteDownload(QuoteDownload download) { m_download = std::move(download); }

    // For tests.
    const std::vector<TAS_StudyPtr>& GetConditions() const { return m_conditions; }
    const std::vector<symbol_info>& GetRange() const { return m_range; }
    const SigRangeTree& GetRangeTree() const { return m_rangeTree; }
    CMutiTreeCtrl& GetTree() const { return *m_tree; }
    HTREEITEM TreeItemOf(int node) const { return m_items[static_cast<size_t>(node)]; }
    bool IsRunning() const { return m_running; }
    TAS_Selector& GetSelector() { return m_selector; }
    void CollectRange();

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    bool Checked(int id) const;
    void RefreshButtons();
    void AppendRow(const TAS_StudyPtr& condition);
    bool ImportPlan(const std::string& name, bool say);
    bool StorePlan(const std::string& name);
    void OnUntickAll();
    void OnDefaultRange();
    void OnAddCondition();
    void OnDeleteCondition();
    void OnEditCondition();
    void OnImportPlan();
    void OnSavePlan();
    void OnRun();
    void OnImportBlock();
    void OnDateRange();
    bool LocalDataOutdated() const;
    void StartRun();
    void AppendLog(const std::string& line);
    void DrainLog();
    void Finish();

    CWnd* m_ownerFrame;
    const SigRangeSource* m_source;
    QuoteDownload m_download;
    std::unique_ptr<CMutiTreeCtrl> m_tree;
    std::unique_ptr<CImageList> m_checkImages;
    std::unique_ptr<CDateTimeCtrl> m_firstDate;
    std::unique_ptr<CDateTimeCtrl> m_lastDate;
    std::unique_ptr<CProgressCtrl> m_progress;
    std::unique_ptr<CRichEditCtrl> m_log;
    SigRangeTree m_rangeTree;
    std::vector<HTREEITEM> m_items;
    std::vector<symbol_info> m_range;
    std::set<symbol_info> m_rangeSet;
    std::vector<TAS_StudyPtr> m_conditions;
    std::string m_planName;
    TAS_Selector m_selector;
    bool m_downloaded = false;
    bool m_running = false;  // the button reads "停止"
    bool m_opened = false;
};
