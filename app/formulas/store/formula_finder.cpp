/*
 * Looks the imported name up in the formula store and copies its text out for the compiler.
 */
#include "app/formulas/store/formula_finder.h"

#include "app/formulas/store/formula_store.h"

bool TAF_Finder::FindFormula(const std::string& name, std::string& source, std::vector<std::string>& parameter_names)
{
    // The shared pointer keeps the record alive while it is copied, with no lock held.
    TAF_StudyPtr study;
    if (!boost::serialization::singleton<TAF_Manager>::get_mutable_instance().FindStudy(name, study)) return false;
    source = study->source;
    parameter_names.clear();
    for (const TAF_StudyParam& p : study->params) parameter_names.push_back(p.name);
    return true;
}
