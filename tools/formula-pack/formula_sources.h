// The readable sources of the system formulas (system_formulas.txt, UTF-8) turned into formula
// records in code page 936.
#pragma once

#include "app/formulas/store/study_info.h"

#include <string>
#include <vector>

namespace formula_pack {

// Appends one record per formula, in file order; false with `error` naming the line that does
// not read.
bool ParseSources(const std::string& utf8_text, std::vector<TAF_StudyPtr>& out, std::string& error);

}  // namespace formula_pack
