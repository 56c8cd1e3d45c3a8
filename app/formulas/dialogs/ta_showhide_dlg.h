// "设置指标显示": which output lines of one formula a chart draws, edited as one show/hide
// scheme (its name, its "快捷菜单" flag and its hidden lines). The caller sets the scheme before
// the dialog runs and reads it back after OK.
#pragma once

#include "app/formulas/store/study_info.h"
#include "app/formulas/store/formula_store.h"
#include "platform/winui/dialog.h"

#include <string>

class CListCtrl;

// The text of the column "画线类型" for a draw type; empty for a type without one.
const wchar_t* DrawTypeText(int32_t draw_type);

class CTAShowHideDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 168;
    enum : int { kOutputs = 1083, kSelectAll = 1132, kShortcut = 1133, kNameLabel = 1134, kName = 1135 };
    // The owner of the K-line view's display settings of one formula: not a scheme, its name is
    // a title that the user does not edit.
    static constexpr int32_t kDisplaySettingsOwner = 2;

    explicit CTAShowHideDlg(const std::string& formula, CWnd* parent = nullptr);

    void SetScheme(const TAF_ShowScheme& scheme) { m_scheme = scheme; }
    const TAF_ShowScheme& GetScheme() const { return m_scheme; }
    CListCtrl& GetOutputs() const;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wp, LPARAM lp) override;
    void OnOK() override;

private:
    void FillOutputs();
    void UpdateSelectAll();

    std::string m_formula;
    TAF_ShowScheme m_scheme;
    TAF_CompileResultPtr m_compiled;  // null when the formula is unknown or does not compile
};
