/*
 * Runs the formula dialogs modally for callers that need only a name and a result. Formulas are
 * looked up by name in the one shared store, and an unknown name returns false without opening the
 * explanation or parameter dialog. Output arguments are written only on success, so after a cancel
 * the caller's values are unchanged.
 */
#include "app/formulas/dialogs/formula_dialogs.h"

#include "app/formulas/dialogs/formula_edit_dlg.h"
#include "app/formulas/dialogs/formula_explain_dlg.h"
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "app/formulas/dialogs/formula_param_dlg.h"
#include "app/formulas/dialogs/select_study_dlg.h"
#include "app/formulas/store/formula_store.h"
#include "app/shell/hot_key.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

namespace {

TAF_Manager& Store() { return boost::serialization::singleton<TAF_Manager>::get_mutable_instance(); }

}  // namespace

bool EditFormulaDialog(const std::string& name, CWnd* target, CWnd* parent, std::string& saved_name)
{
    CFormulaEditDlg dlg(target, parent);
    dlg.SetStudy(name);
    // OK alone is not enough: the dialog must also hold a study, since its name is read below.
    if (dlg.DoModal() != IDOK || !dlg.GetStudy()) return false;
    boost::serialization::singleton<CHotKey>::get_mutable_instance().BuildFormulaItems();
    Store().SaveUserStudies();
    // Taken from the edited study, as its name may differ from the one passed in.
    saved_name = dlg.GetStudy()->name;
    return true;
}

bool ShowFormulaExplanation(const std::string& name, CWnd* parent)
{
    TAF_StudyPtr study;
    if (!Store().FindStudy(name, study)) return false;
    CFormulaExplainDlg dlg(parent);
    dlg.SetCaption(XStr::ASC2UNC(study->name) + L" - 指标公式说明");
    dlg.SetText(XStr::ASC2UNC(study->explanation));
    dlg.SetReadOnly();
    dlg.DoModal();
    return true;
}

bool EditFormulaParamsDialog(const std::string& name, uint32_t usage, uint16_t set_id, bool save, std::vector<double>& values,
                             CWnd* parent)
{
    TAF_StudyPtr study;
    if (!Store().FindStudy(name, study)) return false;
    CFormulaParamDlg dlg(parent);
    dlg.SetStudy(study);
    // The values are both the starting point and, after OK, the result.
    dlg.SetParams(values, static_cast<int32_t>(usage), set_id);
    if (save) dlg.EnableSave();
    if (dlg.DoModal() != IDOK) return false;
    values = dlg.GetParams();
    return true;
}

bool ChooseStudyDialog(int mode, CWnd* parent, std::string& name, unsigned short& period)
{
    CSelectStudyDlg dlg(mode, parent);
    // OK with no formula chosen counts as a cancel, and the period is left alone too.
    if (dlg.DoModal() != IDOK || dlg.GetStudyName().empty()) return false;
    name = XStr::UNC2ASC(CString(dlg.GetStudyName()));
    period = dlg.GetCycle();
    return true;
}

void RunFormulaManager(CWnd* target, CWnd* parent)
{
    CFormulaManagerDlg dlg(target, parent);
    dlg.DoModal();
}
