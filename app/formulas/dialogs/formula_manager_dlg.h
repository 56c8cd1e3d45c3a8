// "公式管理器": every formula in a tree by type and group on four tabs (groups, all, system,
// user), with new, modify, delete, search, preview, export and import. Previews and change
// messages go to the message target (the main frame, which passes them to the page's views).
#pragma once

#include "app/formulas/dialogs/formula_tree.h"
#include "app/formulas/store/study_info.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/dialog.h"
#include "platform/winui/imagelist.h"
#include "platform/winui/treectrl.h"

#include <string>
#include <vector>

class CFormulaManagerDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 144;
    static constexpr UINT kImages = 137;
    enum : int {
        kTabs = 1021,
        kTree = 1123,
        kNew = 1024,
        kModify = 1025,
        kDelete = 1026,
        kFind = 1027,
        kPreview = 1028,
        kExport = 1029,
        kImport = 1030,
    };
    enum Tab : int { kTabGroups = 0, kTabAll = 1, kTabSystem = 2, kTabUser = 3 };

    CFormulaManagerDlg(CWnd* target, CWnd* parent = nullptr);

    CTreeCtrl& GetTree() { return m_tree; }
    CTabCtrl& GetTabs() { return m_tabs; }
    // Selects a tab as a click on it does.
    void ShowTab(int tab);
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;

private:
    void BuildTree();
    void UpdateButtons();
    const TAF_StudyInfo* SelectedFormula() const;
    TAF_StudyPtr RecordOf(HTREEITEM item) const;
    // Inserts a record the editor saved under its group (when the tree has it) and selects it.
    void InsertSaved(const TAF_StudyPtr& study);
    void RebuildWizardItems();

    void OnTreeClick();
    void OnNew();
    void OnModify();
    void OnDelete();
    void OnFind();
    void FindNext();
    HTREEITEM SearchFrom(HTREEITEM item, bool test, bool climb) const;
    void OnPreview();
    void OnExport();
    void OnImport();

    CWnd* m_target;
    std::vector<TAF_StudyPtr> m_list;
    std::wstring m_keyword;
    HTREEITEM m_found = nullptr;
    CImageList m_images;
    CTabCtrl m_tabs;
    CTreeCtrl m_tree;
    FormulaTypeTree m_types{m_tree};
};
