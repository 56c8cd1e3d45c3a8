/*
 * Runs the indicator bar's dialogs modally on behalf of the K-line view. The two show/hide
 * functions copy data out of the formula store into a dialog, and after OK write the result back
 * and then save it, so a cancel leaves the store untouched. The button editor does its saving
 * inside its own dialog, and the template chooser writes nothing here but looks up the picked
 * name.
 */
#include "app/formulas/dialogs/study_bar_dialogs.h"

#include "app/formulas/dialogs/study_set_dlg.h"
#include "app/formulas/dialogs/ta_showhide_dlg.h"
#include "app/formulas/dialogs/ta_showhide_scheme_dlg.h"
#include "app/formulas/dialogs/ta_template_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

}  // namespace

bool EditStudyBarButtons(CWnd* parent)
{
    constexpr int kAllFormulas = 4;
    CStudySetDlg dlg(kAllFormulas, parent);
    return dlg.DoModal() == IDOK;
}

bool EditOutputDisplay(const std::string& formula, CWnd* parent)
{
    TAF_ShowScheme settings;
    settings.name = qen::text::wide_to_gbk(L"当前指标[") + formula + qen::text::wide_to_gbk(L"]显示设置：");
    Store().GetDrawHide(formula, settings.lines);
    // This owner value makes the dialog show the name as a fixed title and hide the name edit and
    // the shortcut box; on OK just the hidden lines are taken from it.
    settings.owner = CTAShowHideDlg::kDisplaySettingsOwner;
    CTAShowHideDlg dlg(formula, parent);
    dlg.SetScheme(settings);
    if (dlg.DoModal() != IDOK) return false;
    Store().SetDrawHide(formula, dlg.GetScheme().lines);
    Store().SaveDrawHide();
    return true;
}

bool ManageShowSchemes(const std::string& formula, CWnd* parent)
{
    std::vector<TAF_ShowScheme> schemes;
    Store().GetShowSchemes(formula, schemes);
    CTAShowhideSchemeDlg dlg(formula, parent);
    dlg.SetSchemes(schemes);
    if (dlg.DoModal() != IDOK) return false;
    // The whole list, shipped schemes included, replaces the formula's schemes.
    Store().SetShowSchemes(formula, dlg.GetSchemes(), false);
    Store().SaveShowSchemes();
    return true;
}

bool ChooseTemplate(CWnd* parent, TAF_TemplatePtr& chosen)
{
    CTATemplateDlg dlg(parent);
    // OK with no template selected counts as a cancel, so no lookup is made with an empty name.
    if (dlg.DoModal() != IDOK || dlg.GetSelectedName().IsEmpty()) return false;
    return boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance().FindTemplate(
        XStr::UNC2ASC(dlg.GetSelectedName()), chosen);
}
