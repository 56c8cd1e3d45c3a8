// The shipped system indicators over long walks, against values stored from the calculator as it
// was before its loops were made faster: every faster form has to give the same lines, to 1e-12
// of each value's size, on the bars of the warm-ups and on bars spread over the whole series;
// an invalid bar has to stay invalid in the same way.
//
// The walks have no flat windows: there the earlier dispersion sums drifted (a flat window had a
// spread of a few ulps instead of none), which the window statistics' own tests hold. The bands
// of BOLL and the CCI of the walk with missing closes were stored again once those sums were
// made exact: the earlier sum of squares had drifted by 1.5e-12 of the bands after 90,000 bars,
// and the earlier running mean of CCI had lost its values to the first invalid typical price.
//
// After a deliberate change of an indicator's values, rewrite the stored values with
//   TAF_WRITE_INDICATOR_HISTORY=1 bin/brinta_tests --gtest_filter='SystemIndicatorHistory.*'
// and review the diff of tests/formula/data/system_indicator_history.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/formula/calc_fixture.h"

namespace {

using namespace taf_test;

const char* HistoryPath() { return QEN_SOURCE_DIR "/tests/formula/data/system_indicator_history.txt"; }
const char* FormulasPath() { return QEN_SOURCE_DIR "/tools/formula-pack/system_formulas.txt"; }

// The indicators that draw lines from the bars alone (the others need a market or colour
// context).
const char* const kIndicators[] = {"MA",  "EMA",  "EXPMA", "MACD", "KDJ", "RSI", "BOLL", "VOL", "OBV",
                                   "DMI", "WR",   "CCI",   "BIAS", "ROC", "PSY", "TRIX", "SAR", "DMA",
                                   "BRAR", "CR",  "VR",    "MTM",  "ASI", "EMV", "WVAD", "FSL"};

struct Formula {
  std::string source;
  std::vector<std::string> params;
  std::vector<double> defaults;
};

// The shipped sources: "[name]", "param=NAME,min,max,default" lines, "source:", the text, "end".
std::map<std::string, Formula> ShippedFormulas() {
  std::map<std::string, Formula> formulas;
  std::ifstream in(FormulasPath());
  std::string line, name;
  bool in_source = false;
  while (std::getline(in, line)) {
    if (in_source) {
      if (line == "end") {
        in_source = false;
      } else {
        formulas[name].source += line + "\n";
      }
    } else if (line.size() > 2 && line.front() == '[' && line.back() == ']') {
      name = line.substr(1, line.size() - 2);
    } else if (line.rfind("param=", 0) == 0) {
      std::istringstream fields(line.substr(6));
      std::string field;
      std::vector<std::string> parts;
      while (std::getline(fields, field, ',')) parts.push_back(field);
      if (parts.size() == 4) {
        formulas[name].params.push_back(parts[0]);
        formulas[name].defaults.push_back(std::strtod(parts[3].c_str(), nullptr));
      }
    } else if (line == "source:") {
      in_source = true;
    }
  }
  return formulas;
}

// The bars whose values are kept: every warm-up, then bars spread over the series.
std::vector<int> KeptBars(int count) {
  std::vector<int> bars;
  for (int i = 0; i < count; ++i)
    if (i < 64 || i % 7499 == 0) bars.push_back(i);
  return bars;
}

// Day bars of a walk that keeps returning towards 20 (so that its prices stay in the same
// range over any length, and no window of closes turns flat), with a price gap now and then and,
// optionally, closes that carry no value.
std::vector<Bar> ReturningWalk(unsigned seed, int count, bool with_missing) {
  std::mt19937 gen(seed);
  std::normal_distribution<double> move(0.0, 0.015);
  std::uniform_int_distribution<int> event(0, 99);
  std::vector<Bar> bars = DayBars(count);
  double price = 20;
  for (Bar& b : bars) {
    const int e = event(gen);
    const double gap = e >= 98 ? (e == 99 ? 0.9 : 1.1) : 1.0;
    const double open = std::round(price * gap * 100) / 100;
    const double pull = 0.002 * std::log(20 / open);
    price = std::round(open * std::exp(move(gen) + pull) * 100) / 100;
    b.open = open;
    b.close = price;
    b.high = std::max(open, price) + std::round(std::fabs(move(gen)) * price * 100) / 100;
    b.low = std::min(open, price) - std::round(std::fabs(move(gen)) * price * 100) / 100;
    b.volume = 1000 + std::round(std::fabs(move(gen)) * 1e5);
    b.amount = b.volume * price;
    if (with_missing && e >= 90 && e < 93) b.close = e == 90 ? DBL_MAX : (e == 91 ? DBL_MIN : std::nan(""));
  }
  return bars;
}

// Long enough for sums carried from bar to bar to show their drift.
std::vector<std::pair<const char*, std::vector<Bar>>> Walks() {
  return {{"with-missing-closes", ReturningWalk(31, 150000, true)}, {"clean", ReturningWalk(32, 150000, false)}};
}

std::string Key(const char* walk, const std::string& indicator, int line) {
  return std::string(walk) + "/" + indicator + "/" + std::to_string(line);
}

// The kept values of every line of every indicator over every walk.
std::map<std::string, std::vector<double>> Compute() {
  const std::map<std::string, Formula> shipped = ShippedFormulas();
  std::map<std::string, std::vector<double>> values;
  for (auto& [walk, bars] : Walks()) {
    TAF_Context context;
    context.m_pSymbolData = MakeData(bars);
    for (const char* indicator : kIndicators) {
      const auto found = shipped.find(indicator);
      EXPECT_NE(found, shipped.end()) << indicator << " is not among the shipped formulas";
      if (found == shipped.end()) continue;
      const Formula& f = found->second;
      CalcRun run = Calculate(context, f.source, f.defaults, f.params);
      EXPECT_TRUE(run.ok) << indicator;
      for (int k = 0; k < run.out.m_nLineCount; ++k) {
        const double* line = run.out.Line(k);
        std::vector<double>& kept = values[Key(walk, indicator, k)];
        for (int i : KeptBars(run.out.m_nBarCount)) kept.push_back(line[i]);
      }
    }
  }
  return values;
}

bool Marker(double v) { return taf::IsInvalid(v) || std::isinf(v); }

// Values as stored: the invalid markers by name, other values to 14 digits (enough for a check
// to 1e-12).
std::string Stored(double v) {
  if (v == DBL_MAX) return "max";
  if (v == DBL_MIN) return "min";
  if (std::isnan(v)) return "nan";
  char text[32];
  std::snprintf(text, sizeof text, "%.14g", v);
  return text;
}

double FromStored(const std::string& text) {
  if (text == "max") return DBL_MAX;
  if (text == "min") return DBL_MIN;
  if (text == "nan") return std::nan("");
  return std::strtod(text.c_str(), nullptr);
}

// The typical size of a line's values: a line that crosses 0 (MACD's, TRIX) is measured against
// it near its crossings, where any rounding of the terms it is the difference of is large beside
// the value itself.
double TypicalSize(const std::vector<double>& line) {
  double sum = 0;
  int values = 0;
  for (double v : line)
    if (!Marker(v)) sum += std::fabs(v), ++values;
  return values ? sum / values : 0;
}

// Finite values agree to 1e-12 of the larger one (or of the line's typical size); anything else
// (the invalid markers, NaN, infinities) has to be the same thing on both sides.
bool Agree(double stored, double now, double typical) {
  if (std::isnan(stored) || std::isnan(now)) return std::isnan(stored) && std::isnan(now);
  if (Marker(stored) || Marker(now)) return stored == now;

  return std::fabs(stored - now) <= 1e-12 * std::max({std::fabs(stored), std::fabs(now), typical});
}

TEST(SystemIndicatorHistory, EveryShippedIndicatorKeepsItsStoredValues) {
  const std::map<std::string, std::vector<double>> now = Compute();
  if (std::getenv("TAF_WRITE_INDICATOR_HISTORY")) {
    std::ofstream file(HistoryPath());
    for (const auto& [key, kept] : now) {
      file << key;
      for (double v : kept) file << ' ' << Stored(v);
      file << '\n';
    }
    ASSERT_TRUE(file.good()) << HistoryPath();
    GTEST_SKIP() << "stored values rewritten";
  }

  std::ifstream in(HistoryPath());
  ASSERT_TRUE(in) << "no stored values at " << HistoryPath();
  std::map<std::string, std::vector<double>> stored;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string key, value;
    fields >> key;
    while (fields >> value) stored[key].push_back(FromStored(value));
  }
  ASSERT_EQ(stored.size(), now.size()) << "the indicators or their lines differ from the stored ones";
  const std::vector<int> bars = KeptBars(static_cast<int>(Walks().front().second.size()));
  for (const auto& [key, kept] : now) {
    const auto found = stored.find(key);
    ASSERT_NE(found, stored.end()) << key;
    ASSERT_EQ(found->second.size(), kept.size()) << key;
    const double typical = TypicalSize(found->second);
    int reported = 0;
    for (size_t j = 0; j < kept.size() && reported < 5; ++j) {
      if (Agree(found->second[j], kept[j], typical)) continue;
      ++reported;
      ADD_FAILURE() << key << " at bar " << bars[j] << ": stored "
                    << found->second[j] << ", now " << kept[j];
    }
  }
}

}  // namespace
