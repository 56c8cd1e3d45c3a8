// Any bytes as a formula source: the compiler must return, never throw or read out of bounds.
// The input also names the parameters (before the first NUL byte, separated by ",") and can
// reach three imported formulas, one of which imports the formula under test.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "formula/compiler/compiler.h"

namespace {

class FuzzFinder : public TAF_FormulaFinder {
 public:
  bool FindFormula(const std::string& name, std::string& source,
                   std::vector<std::string>& params) override {
    static const std::map<std::string, std::pair<std::string, std::vector<std::string>>> kFormulas = {
        {"MACD", {"DIF:EMA(C,S)-EMA(C,L);DEA:EMA(DIF,M);MACD:(DIF-DEA)*2,COLORSTICK;", {"S", "L", "M"}}},
        {"BACK", {"IMPORT FUZZ AS F;X:C;", {}}},
        {"TEXT", {"X:VALUE('a')+INDEXCOUNTNUM('b');DRAWTEXT(C>O,L,'t');", {}}},
    };
    auto it = kFormulas.find(name);
    if (it == kFormulas.end()) return false;
    source = it->second.first;
    params = it->second.second;
    return true;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> params;
  size_t nul = input.find('\0');
  std::string source = input;
  if (nul != std::string::npos) {
    std::string list = input.substr(0, nul);
    source = input.substr(nul + 1);
    size_t start = 0;
    while (start <= list.size() && params.size() < 8) {
      size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      params.push_back(list.substr(start, comma - start));
      start = comma + 1;
    }
  }
  FuzzFinder finder;
  TAF_Compiler compiler;
  TAF_CompileResult result;
  TAF_CompileError error;
  compiler.CompileStudyFormula("FUZZ", source.c_str(), params, result, error, &finder);
  return 0;
}
