#include "app/formulas/dialogs/formula_export_dlg.h"

#include "app/formulas/store/formula_store.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <map>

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
    // The store takes the whole import at once; a name met earlier in the same file is found
    // here as the user formula it has become.
    std::vector<TAF_StudyPut> puts;
    std::map<std::string, TAF_StudyPtr> taken;
    for (const TAF_StudyPtr& study : studies) {
        TAF_StudyPtr stored;
        if (auto it = taken.find(study->name); it != taken.end()) stored = it->second;
        else store.FindStudy(study->name, stored);
        if (!stored) {
            puts.push_back({AsUserFormula(*study), false});
            taken[study->name] = puts.back().study;
            ++result.imported;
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
        puts.push_back({AsUserFormula(*study), true});
        taken[study->name] = puts.back().study;
        XMsgSender(target).PostFormulaChanged(study->name);
        ++result.imported;
    }
    store.PutStudies(puts);
    result.saved = store.SaveUserStudies();
    return result;
}
