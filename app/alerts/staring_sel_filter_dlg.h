// The signal screening dialog ("盯盘筛选"), run modally by the main frame: named groups of signal
// conditions with their switches (kept in StaringSelFilterCfg.xml of the user folder) and the
// symbol range to screen, a tree whose checks are kept in the interface settings. "筛选" gathers
// the range's symbols, makes sure the day's signal list is here (fetched once per program run) and
// lists the symbols that show every condition's signal in 云盯盘筛选.
#pragma once

#include "app/alerts/sig_range_tree.h"
#include "app/alerts/staring_sel_filter_model.h"
#include "app/alerts/staring_signal_download.h"
#include "app/shell/event_man.h"
#include "data/xtasignaldata.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

class CCheckListBox;
class CImageList;
class CMutiTreeCtrl;

class CStaringSelFilterDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 223;
    enum : int {
        kTree = 1025,
        kClearRange = 1042,
        kGroups = 1030,
        kNewGroup = 1179,
        kDeleteGroup = 1180,
        kRenameGroup = 1181,
        kConditions = 1029,
        kAddCondition = 1026,
        kDeleteCondition = 1027,
        kClearConditions = 1043,
        kStatus = 1207,
        kScreen = 1155,
    };

    // The owner frame receives the result list once screening runs; the parent is the window
    // the dialog is centred on (none: the desktop).
    CStaringSelFilterDlg(CWnd* owner_frame, CWnd* parent);
    ~CStaringSelFilterDlg() override;

    // Where the tree takes its blocks and symbols (the live stores unless a test sets one).
    void SetRangeSource(const SigRangeSource* source) { m_source = source; }

    // For tests and the screening run.
    const StaringFilterGroups& GetGroups() const { return m_groups; }
    const StaringFilterGroups::Conditions& GetWorkingConditions() const { return m_working; }
    const std::vector<symbol_info>& GetCandidates() const { return m_candidates; }
    CCheckListBox& GetGroupList() const { return *m_groupList; }
    CCheckListBox& GetConditionList() const { return *m_conditionList; }
    CMutiTreeCtrl& GetTree() const { return *m_tree; }
    const SigRangeTree& GetRangeTree() const { return m_rangeTree; }
    HTREEITEM TreeItemOf(int node) const { return m_items[static_cast<size_t>(node)]; }
    // Rebuilds the candidates from the checked range.
    void CollectRange();
    const std::wstring& GetStatus() const { return m_status; }
    const StaringSignalDownload& GetDownload() const { return m_download; }

protected:
    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnTimer(UINT_PTR id) override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;

private:
    std::string FilePath() const;
    std::string SelectedGroup() const;
    void FillGroups();
    void FillConditions();
    void BuildRangeTree();
    void SaveRange();
    void OnGroupSelected();
    void OnGroupChecks();
    void OnConditionSelected();
    void OnConditionChecks();
    void OnNewGroup();
    void OnDeleteGroup();
    void OnRenameGroup();
    void OnAddCondition();
    void OnDeleteCondition();
    void OnClearConditions();
    void OnClearRange();
    void OnScreen();
    void OnSignalAnswer(std::uint8_t group, std::int32_t remaining);
    void EndDownload();
    void ScreenSignals();
    void ReadSignals();
    void SetStatus(const std::wstring& text);
    void Say(const std::wstring& text) { Say(text.c_str()); }
    void Say(const wchar_t* text);

    CWnd* m_ownerFrame;
    const SigRangeSource* m_source;
    std::unique_ptr<CMutiTreeCtrl> m_tree;
    std::unique_ptr<CCheckListBox> m_groupList;
    std::unique_ptr<CCheckListBox> m_conditionList;
    std::unique_ptr<CImageList> m_checkImages;
    StaringFilterGroups m_groups;
    StaringFilterGroups::Conditions m_working;
    std::vector<std::string> m_rowNames;  // the group list's rows, code page 936
    SigRangeTree m_rangeTree;
    std::vector<HTREEITEM> m_items;
    std::vector<symbol_info> m_candidates;
    std::set<symbol_info> m_candidateSet;
    bool m_opened = false;
    CEventReceiver m_receiver;
    StaringSignalDownload m_download;
    XTASignalData m_signals;
    std::wstring m_status = L"筛选";
};
