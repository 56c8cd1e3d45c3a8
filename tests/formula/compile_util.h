/*
 * Test helpers that compile formula text in one call and hand back the success flag, result and
 * error together. A table of named formulas can be passed as the finder, which the compiler asks
 * for the source and parameter names behind an IMPORT.
 */
#pragma once
// Compiling a source in one call, and a finder over a table of formulas.

#include <map>
#include <string>
#include <vector>

#include "formula/compiler/compiler.h"

namespace taf_test {

struct Compiled {
  bool ok = false;
  TAF_CompileResult result;
  TAF_CompileError error;
};

inline Compiled Compile(const std::string& source, const std::vector<std::string>& params = {},
                        TAF_FormulaFinder* finder = nullptr, const char* name = "TEST") {
  Compiled c;
  TAF_Compiler compiler;
  // With the default null finder, an IMPORT fails with code 4.
  c.ok = compiler.CompileStudyFormula(name, source.c_str(), params, c.result, c.error, finder);
  return c;
}

class TableFinder : public TAF_FormulaFinder {
 public:
  struct Formula {
    std::string source;
    std::vector<std::string> params;
  };
  void Add(const std::string& name, const std::string& source,
           const std::vector<std::string>& params = {}) {
    // Adding a name again replaces its earlier formula.
    formulas_[name] = {source, params};
  }
  bool FindFormula(const std::string& name, std::string& source,
                   std::vector<std::string>& params) override {
    auto it = formulas_.find(name);
    if (it == formulas_.end()) return false;
    source = it->second.source;
    params = it->second.params;
    return true;
  }

 private:
  std::map<std::string, Formula> formulas_;
};

}  // namespace taf_test
