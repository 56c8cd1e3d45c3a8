// Any bytes as a formula source: the compiler must return, never throw or read out of bounds.
// The input also names the parameters (before the first NUL byte, separated by ",") and can
// reach three imported formulas, one of which imports the formula under test. A formula that
// compiles is then calculated over a fixed 64-bar data object that holds invalid values, with
// parameter values that are themselves hostile counts.
#include <boost/make_shared.hpp>

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/xtadata.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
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

// 64 day bars of a zig-zag price, with a missing close, an empty bar, a NaN and a flat run.
boost::shared_ptr<XTAData> FixedBars() {
  auto data = boost::make_shared<XTAData>();
  data->m_symbol = {1, "600000"};
  data->Resize(64);
  for (int i = 0; i < 64; ++i) {
    const double c = i >= 40 && i < 48 ? 12.0 : 10.0 + (i % 7) * 0.5 - (i % 3) * 0.25;
    data->m_vDatetime[i] = qen::xdatetime(20240101 + static_cast<unsigned>(i % 28), 0);
    data->m_bufOpen[i] = c - 0.1;
    data->m_bufHigh[i] = c + 0.3;
    data->m_bufLow[i] = c - 0.4;
    data->m_bufClose[i] = c;
    data->m_bufVolume[i] = 1000 + 10 * i;
    data->m_bufAmount[i] = (1000 + 10 * i) * c;
  }
  data->m_bufClose[5] = DBL_MAX;
  data->m_bufClose[17] = DBL_MIN;
  data->m_bufClose[29] = std::nan("");
  data->m_bufHigh[33] = DBL_MAX;
  return data;
}

void Calculate(TAF_CompileResult& result, size_t parameters) {
  static const boost::shared_ptr<XTAData> bars = FixedBars();
  static const double kValues[] = {5, -3, 2147483647.0, NAN, 1e300, 0, DBL_MIN, -1e18};
  std::vector<double> values;
  for (size_t i = 0; i < parameters; ++i) values.push_back(kValues[i % 8]);
  TAF_Context context;
  context.m_pSymbolData = bars;
  TAF_Calculator calc;
  TAF_StudyData out;
  calc.CalcStudyFormula(&context, values, &result, &out);
}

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
  if (compiler.CompileStudyFormula("FUZZ", source.c_str(), params, result, error, &finder))
    Calculate(result, params.size());
  return 0;
}
