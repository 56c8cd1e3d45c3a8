#include "app/formulas/dialogs/formula_export_dlg.h"

#include "app/formulas/store/formula_store.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

namespace {

constexpr int kListedRefusals = 4;

// The record as the user's own formula: the file's origin bits would make it vanish at the next
// start (no user bit) or make it an undeletable system formula; the compile bits are the
// compiler's to set again.
TAF_StudyPtr AsUserFormula(const TAF_StudyInfo& study)
{
    auto copy = std::make_shared<TAF_StudyInfo>(study);
    copy->flags = (copy->flags & ~static_cast<uint32_t>(kStudySystem | kStudyCompileBits)) | kStudyUser;
    return copy;
}

}  // namespace

FormulaImportResult ImportFormulas(const std::vector<TAF_StudyPtr>& studies, bool replace, CWnd* target)
{
    TAF_Manager& store = boost::serialization::singleton<TAF_Manager>::get_mutable_instance();
    FormulaImportResult result;
    int refusals = 0;
    for (const TAF_StudyPtr& study : studies) {
        TAF_StudyPtr stored;
        if (!store.FindStudy(study->name, stored)) {
            if (store.AddStudy(AsUserFormula(*study))) ++result.imported;
            continue;
        }
        if (stored->flags & kStudySystem) {
            ++refusals;
            if (refusals <= kListedRefusals) {
                if (refusals > 1) result.refused += L",";
                result.refused += XStr::ASC2UNC(study->name).GetString();
            } else if (refusals == kListedRefusals + 1) {
                result.refused += L"... ...";
            }
            continue;
        }
        if (!replace) continue;
        store.RemoveStudy(study->name);
        store.ClearCompileResult(study->name);
        if (store.AddStudy(AsUserFormula(*study))) {
            XMsgSender(target).PostFormulaChanged(study->name);
            ++result.imported;
        }
    }
    result.saved = store.SaveUserStudies();
    return result;
}
