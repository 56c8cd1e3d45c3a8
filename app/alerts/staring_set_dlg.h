// The monitor's settings ("盯盘精灵设置"), run modally from its "设置" button: the watched signals,
// periods and symbol range (a tree with three-state check boxes) and the auto refresh. Read
// from the signal catalogue at opening, written back on OK; Cancel writes nothing.
#pragma once

#include "app/alerts/sig_range_tree.h"
#include "platform/winui/dialog.h"

#include <memory>
#include <vector>

class CCheckListBox;
class CImageList;
class CMutiTreeCtrl;

class CStaringPlateSetDlg : public CDialog {
public:
    explicit CStaringPlateSetDlg(CWnd* parent);
    ~CStaringPlateSetDlg() override;

    // Where the tree takes its blocks and symbols (the live stores unless a test sets one).
    void SetRangeSource(const SigRangeSource* source) { m_source = source; }

    // For tests: the tree and its nodes as built.
    CMutiTreeCtrl& GetTree() const { return *m_tree; }
    CCheckListBox& GetSignalList() const { return *m_signalList; }
    HTREEITEM TreeItemOf(int node) const { return m_items[static_cast<size_t>(node)]; }
    const SigRangeTree& GetRangeTree() const { return m_rangeTree; }
    const SigRangeTree::Resolved& GetResolved() const { return m_resolved; }

protected:
    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override;
    void OnOK() override;

private:
    void BuildRangeTree();
    void ResolveRange();
    void OnSelectAll();

    const SigRangeSource* m_source;
    std::unique_ptr<CMutiTreeCtrl> m_tree;
    std::unique_ptr<CCheckListBox> m_signalList;
    std::unique_ptr<CImageList> m_checkImages;
    SigRangeTree m_rangeTree;
    std::vector<HTREEITEM> m_items;
    std::map<std::string, int32_t> m_checkedNames;
    SigRangeTree::Resolved m_resolved;
};
