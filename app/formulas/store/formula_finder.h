// The compiler's look-up of formulas named in IMPORT sentences: answered from the formula
// store (its map first, then the extra formulas). A compile makes one on its stack.
#pragma once

#include "formula/compiler/compile_result.h"

class TAF_Finder : public TAF_FormulaFinder {
public:
    // The formula's plain source and its parameter names in order; false, with nothing
    // touched, for an unknown name.
    bool FindFormula(const std::string& name, std::string& source, std::vector<std::string>& parameter_names) override;
};
