// The "设置" page of the formula editor: a child dialog over the editor's left part that edits a
// formula's group, drawing place, version, decimals, axis and password. It never saves: the
// editor asks it to gather its fields into the record being saved.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"

#include <string>
#include <vector>

class CFormulaSettingDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 141;
    enum : int {
        kGroup = 1013,
        kDrawMode = 1014,
        kDecimals = 1015,
        kAxisLines = 1016,
        kVersion = 1017,
        kAxisType = 1018,
        kPassword = 1019,
        kPasswordAgain = 1020,
        kProtect = 1061,
    };

    CFormulaSettingDlg();

    void SetStudy(const TAF_StudyPtr& study) { m_study = study; }
    void SetTypePath(const std::string& path) { m_typePath = path; }
    // Writes the panel's values into `study`; false, with `study` untouched, when the password
    // check fails.
    bool GatherSettings(TAF_StudyInfo& study);
    bool IsModified() const { return m_modified; }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    // Enter and Esc belong to the editor around the panel.
    void OnOK() override {}
    void OnCancel() override {}

private:
    void OnAxisTypeChange();
    void OnPasswordCheck();
    void ShowAxisLines();
    bool CheckPassword();
    int Selection(int id) const;
    CString Text(int id) const;

    TAF_StudyPtr m_study;
    std::string m_typePath;
    std::string m_type;
    std::vector<std::string> m_groups;
    bool m_modified = false;
    bool m_initialising = false;
};
