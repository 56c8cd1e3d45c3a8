// "显示方案管理": the show/hide schemes of one formula; new and changed schemes are edited in
// "设置指标显示". Works on the caller's copy: the caller stores the list after OK.
#pragma once

#include "app/formulas/store/study_info.h"
#include "platform/winui/dialog.h"

#include <string>
#include <vector>

class CListCtrl;

class CTAShowhideSchemeDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 187;
    enum : int { kNew = 1107, kDelete = 1108, kModify = 1109, kSchemes = 1131 };

    explicit CTAShowhideSchemeDlg(const std::string& formula, CWnd* parent = nullptr);

    void SetSchemes(const std::vector<TAF_ShowScheme>& schemes) { m_schemes = schemes; }
    const std::vector<TAF_ShowScheme>& GetSchemes() const { return m_schemes; }
    CListCtrl& GetList() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    BOOL OnNotify(WPARAM wp, LPARAM lp, LRESULT* result) override;
    void OnOK() override;
    void OnCancel() override;

private:
    int AppendRow(size_t index);
    void SelectRow(int row);
    // The first selected row when its scheme is the user's, else -1.
    int SelectedUserRow() const;
    void UpdateButtons();
    bool EditScheme(TAF_ShowScheme& scheme) const;
    void NewScheme();
    void DeleteScheme();
    void ModifyScheme();

    std::string m_formula;
    std::vector<TAF_ShowScheme> m_schemes;
    bool m_modified = false;
};
