// The calculation driver's results, bit for bit, over a corpus that reaches every built-in of the
// function table and the classic multi-line indicators, against results stored from a driver
// that zeroed every register and side array and copied every output.
//
// One calculator and one output object run the whole corpus over bar series of different
// lengths in turn, so anything a calculation leaves behind (registers, side arrays, values kept
// from an earlier run) shows up as a difference.
//
// After a deliberate change of a built-in's results, rewrite the stored results with
//   TAF_WRITE_DRIVER_RESULTS=1 bin/brinta_tests --gtest_filter='CalcDriverResults.*'
// and review the diff of tests/formula/data/driver_results.txt.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "formula/compiler/language_tables.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/indicator_bars.h"

namespace {

using namespace taf_test;

// Argument lists for the generated calls: plain windows, invalid leading values with zero and
// negative windows, windows that change from bar to bar, and strings.
const char* const kArgumentSets[][5] = {
    {"C", "5", "3", "2", "1"},
    {"MA(C,3)", "0", "-2", "C>O", "H"},
    {"H-L", "BARSCOUNT(C)", "IF(C>O,4,1)", "L", "O"},
    {"C>REF(C,1)", "20", "1", "0.5", "V"},
    {"'ST'", "C", "1", "'A'", "2"},
};

// Formulas of several sentences: temporaries shared between sentences, parameters, drawing
// functions writing several lines, side arrays, imports and the chan stages.
const char* const kWholeFormulas[] = {
    "DIF:EMA(C,12)-EMA(C,26); DEA:EMA(DIF,9); MACD:(DIF-DEA)*2,COLORSTICK;",
    "RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100; K:SMA(RSV,3,1); D:SMA(K,3,1); J:3*K-2*D;",
    "LC:=REF(C,1); RSI:SMA(MAX(C-LC,0),6,1)/SMA(ABS(C-LC),6,1)*100;",
    "MID:MA(C,20); UPPER:MID+2*STD(C,20); LOWER:MID-2*STD(C,20);",
    "A:=(H+L)/2; B:=A*2; X:B; Y:=C*3; Z:Y+1; W:X-Z;",
    "X:C; Y:ISLASTBAR; Z:X+Y; MA1:MA(C,5),COLORRED,LINETHICK2; MA2:MA(C,10),DOTLINE;",
    "A1:(H+L)/2; A2:(C-O)/O*100; A3:IF(C>O,C-O,O-C); A4:C>O AND V>1200;",
    "X:C<=O OR C<>REF(C,1); Y:-C>=-O AND NOT(C=O); Z:C/(C-REF(C,1))*0;",
    "STICKLINE(C>O,O,C,0.8,0); DRAWTEXT(C>O,L,'UP'); DRAWKLINE(H,O,L,C); X:C;",
    "DRAWLINE(C>O,H,C<O,L,1); PLOYLINE(C>O,C); DRAWBAND(H,RGB(255,0,0),L,RGB(0,255,0)); Y:V;",
    "B:BUY(C>=REF(C,1)); S:SELL(C<REF(C,2)); BUYK(CROSS(C,MA(C,5))); SELLK(CROSS(MA(C,5),C));",
    "X:SELECT(C>O); Y:ALERT(C>=MA(C,10),C*2); COLORKLINE(IF(C>O,1,2)); SORT(C-O);",
    "BUY(1); X:REGRESSTEST(C>=REF(C,1),C<REF(C,3),C,C*10);",
    "X:SUM(C,IF(BARSCOUNT(C)=0,0,1))-C; Y:SUM(C,0); Z:SUM(C,5); W:SUM(C,IF(C>O,3,0));",
    "X:ZIG(3,10); P:PEAK(3,10,1); T:TROUGH(3,10,1); PB:PEAKBARS(3,10,1);",
    "IMPORT MACDP(12,26,9) AS M; X:M.DIF+M.MACD; Y:C;",
    "IMPORT MACDP(5,10,3) AS M; IMPORT KD AS K; X:M.DEA*K.K;",
    "A:MA(C,N)+M; B:EMA(C,N*2);",
    "S1:CHBI(H,L,11);S2:CHDUAN;S3:BIZHONGSHU(2);S4:BIMMD(C);S5:CHNZS(1);"
    "S6:ZOUSHIZHONGSHU(C,H,L,1);S7:ZOUSHIMMD(C,1);",
    "L1:NCHBI(11);L2:NCHDUAN;L3:NCHZS(L1);L4:NCHZSSEL(1);",
    "A:CHBI(H,L,21);B:CHFX;K:CHBIKNUM;Q:QJTD(C,1);",
};

// The generated call of one table row with the first `params` arguments of a set; a drawing
// function is a sentence of its own.
std::string Call(const TAF_SyntaxElement& row, const char* const args[5]) {
  std::string call = (row.type == taf::kElemDrawFunction ? "" : "X:") + std::string(row.Name());
  if (row.param_count > 0) {
    call += "(";
    for (int a = 0; a < row.param_count; ++a) call += (a ? "," : "") + std::string(args[a]);
    call += ")";
  }
  return call + ";";
}

bool IsIdentifier(std::string_view name) {
  return !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
}

std::vector<std::string> Corpus() {
  std::vector<std::string> corpus;
  for (const TAF_SyntaxElement& row : taf::FunctionTable()) {
    if (!IsIdentifier(row.Name())) continue;
    const int sets = row.param_count == 0 ? 1 : static_cast<int>(std::size(kArgumentSets));
    for (int s = 0; s < sets; ++s) corpus.push_back(Call(row, kArgumentSets[s]));
  }
  for (const char* whole : kWholeFormulas) corpus.emplace_back(whole);
  return corpus;
}

// 64-bit FNV-1a over raw bytes.
uint64_t Fnv(const void* data, size_t bytes, uint64_t h = 1469598103934665603ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < bytes; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

std::string Hex(uint64_t h) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

// What a caller sees of one calculation: the result, the counts, every line, every side array
// and the string table, each hashed bit for bit.
std::string Describe(bool ok, const TAF_StudyData& out) {
  if (!ok) return "fail";
  std::ostringstream text;
  text << out.m_nLineCount << "x" << out.m_nBarCount;
  for (int k = 0; k < out.m_nLineCount; ++k)
    text << " L" << k << "=" << Hex(Fnv(out.Line(k), sizeof(double) * static_cast<size_t>(out.m_nBarCount)));
  const qen::block<double>* sides[] = {&out.m_bufKLineColor, &out.m_bufSelect,  &out.m_bufBuySell,
                                       &out.m_bufKBuySell,   &out.m_bufRegressA, &out.m_bufRegressB,
                                       &out.m_bufAlert,      &out.m_bufSort};
  for (size_t s = 0; s < std::size(sides); ++s) {
    if (sides[s]->size() != static_cast<size_t>(out.m_nBarCount)) {
      text << " S" << s << " has " << sides[s]->size() << " values";
      continue;
    }
    // Side arrays left at zero are the usual case: named as such, so a difference reads at once.
    bool zero = true;
    for (size_t i = 0; i < sides[s]->size() && zero; ++i) zero = (*sides[s])[i] == 0 && !std::signbit((*sides[s])[i]);
    if (!zero) text << " S" << s << "=" << Hex(Fnv(sides[s]->data(), sizeof(double) * sides[s]->size()));
  }
  uint64_t strings = Fnv(nullptr, 0);
  for (const std::string& s : out.m_vStrings) strings = Fnv(s.c_str(), s.size() + 1, strings);
  text << " T" << out.m_vStrings.size() << "=" << Hex(strings);
  return text.str();
}

const char* ResultsPath() { return QEN_SOURCE_DIR "/tests/formula/data/driver_results.txt"; }

std::map<std::string, std::string> ReadStored() {
  std::map<std::string, std::string> stored;
  std::ifstream in(ResultsPath());
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab != std::string::npos) stored[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return stored;
}

TEST(CalcDriverResults, EveryBuiltInAndIndicatorGivesItsStoredResultsOnOneReusedCalculator) {
  TableFinder finder;
  finder.Add("MACDP", "DIF:EMA(C,S)-EMA(C,L);DEA:EMA(DIF,M);MACD:(DIF-DEA)*2,COLORSTICK;STICKLINE(C>O,O,C,1,0);",
             {"S", "L", "M"});
  finder.Add("KD", "RSV:=(C-LLV(L,9))/(HHV(H,9)-LLV(L,9))*100; K:SMA(RSV,3,1); SMA(K,3,1); J:K-REF(K,1);");

  // A walk with missing closes, four bars, one bar, and the walk again: shorter runs after
  // longer ones on the same calculator, and back.
  struct Series {
    const char* name;
    std::vector<Bar> bars;
  };
  const Series series[] = {
      {"walk", WalkBars(7, 240, true)},
      {"four", WalkBars(8, 4, true)},
      {"one", WalkBars(9, 1, false)},
      {"walk again", WalkBars(7, 240, true)},
  };
  std::vector<TAF_Context> contexts(std::size(series));
  for (size_t s = 0; s < std::size(series); ++s) contexts[s].m_pSymbolData = MakeData(series[s].bars);

  TAF_Calculator calc;
  TAF_StudyData out;
  std::vector<std::pair<std::string, std::string>> results;
  std::set<int32_t> reached;
  for (const std::string& source : Corpus()) {
    const bool with_parameters = source.find("MA(C,N)") != std::string::npos;
    Compiled c = with_parameters ? Compile(source, {"N", "M"}, &finder) : Compile(source, {}, &finder);
    if (!c.ok) continue;
    for (const TAF_CalcStep& step : c.result.steps) reached.insert(step.id);
    const std::vector<double> values = with_parameters ? std::vector<double>{5, 2} : std::vector<double>{};
    std::string described;
    for (size_t s = 0; s < std::size(series); ++s) {
      const bool ok = calc.CalcStudyFormula(&contexts[s], values, &c.result, &out);
      described += (s ? " | " : "") + Describe(ok, out);
    }
    results.emplace_back(source, described);
  }
  // The corpus keeps reaching every routine of the table.
  for (const TAF_CalcProcRow& row : TAF_Calculator::m_CalcProcTable)
    EXPECT_TRUE(reached.count(row.id)) << "no formula of the corpus runs routine " << row.id;

  if (std::getenv("TAF_WRITE_DRIVER_RESULTS")) {
    std::ofstream file(ResultsPath());
    for (const auto& [source, described] : results) file << source << '\t' << described << '\n';
    ASSERT_TRUE(file.good()) << ResultsPath();
    GTEST_SKIP() << "stored results rewritten";
  }
  const std::map<std::string, std::string> stored = ReadStored();
  ASSERT_FALSE(stored.empty()) << "no stored results at " << ResultsPath();
  size_t differing = 0;
  for (const auto& [source, described] : results) {
    const auto found = stored.find(source);
    if (found == stored.end()) {
      ADD_FAILURE() << "no stored result for " << source;
      continue;
    }
    if (found->second != described && ++differing <= 40)
      ADD_FAILURE() << source << "\n stored: " << found->second << "\n    now: " << described;
  }
  EXPECT_EQ(differing, 0u);
  EXPECT_EQ(stored.size(), results.size()) << "formulas stored that the corpus no longer makes";
}

}  // namespace
