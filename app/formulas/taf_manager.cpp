/*
 * Replaces the caller's vector with the held list, sharing its formula objects.
 */
#include "app/formulas/taf_manager.h"

void TAF_Manager::GetAllStudies(std::vector<std::shared_ptr<TAF_StudyInfo>>& studies) const { studies = m_studies; }
