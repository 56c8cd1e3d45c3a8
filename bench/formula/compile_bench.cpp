// Compiling a 40-line formula that imports two others: formulas per second, as a screening
// run compiles many.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "formula/compiler/compiler.h"

namespace {

// Measures compiling one long formula whose two imports are answered from memory, so no file or
// database access enters the time. The benchmark builds the source text and the finder once, then
// passes both to a new compiler on every iteration, which calls back into the finder for the
// imported sources.
class BenchFinder : public TAF_FormulaFinder {
 public:
  BenchFinder() {
    // Each entry pairs a source with its parameter names; the three names here match the three
    // arguments of IMPORT MACD(12,26,9).
    formulas_["MACD"] = {
        "DIF:EMA(CLOSE,SHORT)-EMA(CLOSE,LONG);DEA:EMA(DIF,MID);MACD:(DIF-DEA)*2,COLORSTICK;",
        {"SHORT", "LONG", "MID"}};
    formulas_["KDJ"] = {
        "RSV:=(CLOSE-LLV(LOW,N))/(HHV(HIGH,N)-LLV(LOW,N))*100;K:SMA(RSV,M1,1);D:SMA(K,M2,1);"
        "J:3*K-2*D;",
        {"N", "M1", "M2"}};
  }
  // Looks the name up by exact, case-sensitive match. On a miss it returns false and leaves both
  // outputs as they were; on a hit it copies, so the stored formulas stay unchanged between
  // iterations.
  bool FindFormula(const std::string& name, std::string& source,
                   std::vector<std::string>& params) override {
    auto it = formulas_.find(name);
    if (it == formulas_.end()) return false;
    source = it->second.first;
    params = it->second.second;
    return true;
  }

 private:
  std::map<std::string, std::pair<std::string, std::vector<std::string>>> formulas_;
};

// The imports come first because later statements read M.DIF, M.DEA, W.K and W.D through their
// aliases.
std::string FortyLineFormula() {
  std::string s =
      "IMPORT MACD(12,26,9) AS M;\n"
      "IMPORT KDJ(9,3,3) #WEEK AS W;\n"
      "{ trend and momentum }\n";
  // Statements build on names defined above them, so their order matters: SCORE needs X4, X9 and
  // X5, and X4 in turn needs X3, X1 and X2. The 0.0001 in X8 keeps its divisor above zero when the
  // 20-bar high equals the low.
  const char* lines[] = {
      "MA5:MA(CLOSE,5),COLORWHITE;", "MA10:MA(CLOSE,10),COLORYELLOW;",
      "MA20:MA(CLOSE,N),COLORMAGENTA,LINETHICK2;", "VAR1:=(CLOSE-LLV(LOW,9))/(HHV(HIGH,9)-LLV(LOW,9))*100;",
      "VAR2:=SMA(VAR1,3,1);", "VAR3:=SMA(VAR2,3,1);", "UP:=CROSS(MA5,MA10) AND VOL>MA(VOL,5);",
      "DN:=CROSS(MA10,MA5);", "BIAS:(CLOSE-MA20)/MA20*100,DOTLINE;",
      "TR1:=MAX(MAX(HIGH-LOW,ABS(REF(CLOSE,1)-HIGH)),ABS(REF(CLOSE,1)-LOW));",
      "ATR:MA(TR1,14),NODRAW;", "WK:=CLOSE#WEEK;", "IDX:=INDEXC;",
      "REL:CLOSE/IDX*1000,COLOR00FF00;", "SIG:IF(UP,1,IF(DN,-1,0)),NODRAW;",
      "DRAWTEXT(UP,LOW*0.98,'B'),COLORRED;", "DRAWTEXT(DN,HIGH*1.02,'S'),COLORGREEN;",
      "STICKLINE(UP,OPEN,CLOSE,2,0),COLORRED;", "X1:=M.DIF-M.DEA;", "X2:=W.K-W.D;",
      "X3:=X1>0 AND X2>0;", "X4:=COUNT(X3,10);", "X5:=BARSLAST(UP);", "X6:=HHV(HIGH,20);",
      "X7:=LLV(LOW,20);", "X8:=(X6-CLOSE)/(X6-X7+0.0001);", "X9:=EMA(X8,5);",
      "Y1:=SUM(VOL,5)/SUM(VOL,20);", "Y2:=STD(CLOSE,20);", "Y3:=MA20+2*Y2;",
      "Y4:=MA20-2*Y2;", "BOLLU:Y3,COLORLIGRAY;", "BOLLD:Y4,COLORLIGRAY;",
      "SCORE:X4*10+X9*50-X5,LINETHICK1;",
      "SELECT(X3 AND Y1>1.2 AND CLOSE>MA20);",
  };
  for (const char* line : lines) s += std::string(line) + "\n";
  return s;
}

void BM_CompileFortyLinesWithImports(benchmark::State& state) {
  const std::string source = FortyLineFormula();
  // N is the one name the source leaves open, as the window of MA20.
  const std::vector<std::string> params = {"N"};
  BenchFinder finder;
  for (auto _ : state) {
    // Compiler, result and error are made anew each time, so nothing carries over between
    // iterations and their construction counts in the measured time.
    TAF_Compiler compiler;
    TAF_CompileResult result;
    TAF_CompileError error;
    bool ok = compiler.CompileStudyFormula("SCREEN", source.c_str(), params, result, error, &finder);
    if (!ok) state.SkipWithError("the benchmark formula does not compile");
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CompileFortyLinesWithImports);

}  // namespace
