// "导出指标公式" / "导入指标公式": one dialog in two modes. Export lists the user's formulas in a
// checkable tree and writes the checked ones to a formula file, optionally protected by a file
// password; import reads such a file, lists its formulas the same way and adds the checked ones
// to the store, optionally replacing user formulas of the same name.
#pragma once

#include "app/formulas/dialogs/formula_tree.h"
#include "app/formulas/store/study_info.h"
#include "app/formulas/store/taf_file.h"
#include "platform/winui/dialog.h"
#include "platform/winui/richedit.h"
#include "platform/winui/treectrl.h"

#include <string>
#include <vector>

class CFormulaExportDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 165;
    enum : int { kTree = 1073, kText = 1074, kReplace = 1076, kSelectAll = 1077, kProtect = 1132 };
    // Tree items of formulas carry their list index plus this.
    static constexpr DWORD_PTR kDataBase = 100;

    CFormulaExportDlg(CWnd* target, bool import, CWnd* parent = nullptr);

    // The file (UTF-8 path), before the dialog runs.
    void SetPath(const std::string& path) { m_path = path; }

    CTreeCtrl& GetTree() { return m_tree; }
    CRichEditCtrl& GetText() { return m_text; }

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;

private:
    void BuildTree();
    void InitOptions();
    void SaveOptions();
    void OnTreeSelChanged(HTREEITEM item);
    void OnTreeClick();
    void OnSelectAll();
    void SetChecks(HTREEITEM first, bool check);
    void CollectChecked(HTREEITEM first, std::vector<TAF_StudyPtr>& out) const;
    const TAF_StudyPtr* FormulaOf(HTREEITEM item) const;
    void Export(const std::vector<TAF_StudyPtr>& studies);
    void Import(const std::vector<TAF_StudyPtr>& studies);

    CWnd* m_target;
    bool m_import;
    std::string m_path;
    std::vector<TAF_StudyPtr> m_list;
    TAF_File m_file;
    CTreeCtrl m_tree;
    CRichEditCtrl m_text;
    FormulaTypeTree m_types{m_tree};
};

// What an import did: how many formulas it added or replaced, the names it refused because a
// system formula has them (the first four, then "... ..."), and whether the user file was saved.
struct FormulaImportResult {
    int imported = 0;
    std::wstring refused;
    bool saved = false;
};

// Adds the formulas to the store as the user's own: a name of a system formula is refused, a
// name of a user formula is passed over or, with `replace`, replaced (the formula-changed
// message for it goes to `target`). The user file is written at the end.
FormulaImportResult ImportFormulas(const std::vector<TAF_StudyPtr>& studies, bool replace, CWnd* target);
