// IMPORT through a formula finder: arguments, suffix, imported lines and the recursion guard.
#include <gtest/gtest.h>

#include "tests/formula/compile_util.h"

namespace {

using taf_test::Compile;
using taf_test::TableFinder;

class CompileImports : public ::testing::Test {
 protected:
  void SetUp() override {
    finder_.Add("MACD",
                "DIF:EMA(C,S)-EMA(C,L);DEA:EMA(DIF,M);MACD:(DIF-DEA)*2,COLORSTICK;"
                "NOTEXTHIDE:0;STICKLINE(C>O,O,C,1,0);",
                {"S", "L", "M"});
    finder_.Add("CLOUD", "X:VALUE('hot')+INDEXCOUNTNUM('up');");
    finder_.Add("SELF", "IMPORT SELF AS S;X:C;");
    finder_.Add("PING", "IMPORT PONG AS P;X:C;");
    finder_.Add("PONG", "IMPORT PING AS P;X:C;");
    finder_.Add("BROKEN", "X:;");
  }
  TableFinder finder_;
};

TEST_F(CompileImports, ImportedLinesBecomeConsecutiveRegisters) {
  auto c = Compile("IMPORT MACD(12,26,9) AS M;X:M.DIF+M.MACD;", {}, &finder_);
  ASSERT_TRUE(c.ok) << c.error.code;
  const auto& r = c.result;
  ASSERT_EQ(r.imports.size(), 1u);
  const TAF_ImportInfo& imp = r.imports[0];
  EXPECT_EQ(imp.name, "MACD");
  // Constants 12, 26, 9 are registers 0 to 2; X is 3; the lines DIF, DEA, MACD follow.
  EXPECT_EQ(imp.arguments, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(imp.first_register, 4);
  EXPECT_EQ(imp.line_count, 3);  // the hidden line and the draw function are not imported
  EXPECT_EQ(imp.cross_symbol, -1);
  ASSERT_TRUE(imp.result);
  EXPECT_EQ(imp.result->line_count, 9);
  ASSERT_EQ(r.steps.size(), 2u);
  EXPECT_EQ(r.steps[0].id, 1021);
  EXPECT_EQ(r.steps[0].operands[0], 4);
  EXPECT_EQ(r.steps[0].operands[1], 6);
}

TEST_F(CompileImports, ParametersAndSuffixPassThrough) {
  auto c = Compile("IMPORT MACD(N,26,N) #WEEK$SZ_000001 AS W;X:W.DEA;", {"N"}, &finder_);
  ASSERT_TRUE(c.ok) << c.error.code;
  const TAF_ImportInfo& imp = c.result.imports.at(0);
  EXPECT_EQ(imp.arguments, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(imp.cross_symbol, 0);
  EXPECT_EQ(c.result.cross_symbols, (std::vector<std::string>{"#WEEK$SZ_000001"}));

  // A suffix naming no known period is kept as written; the calculator answers it with no data.
  auto unknown = Compile("IMPORT MACD(12,26,9) #WEEKLY AS M;X:M.DEA;", {}, &finder_);
  ASSERT_TRUE(unknown.ok) << unknown.error.code;
  EXPECT_EQ(unknown.result.imports.at(0).cross_symbol, 0);
  EXPECT_EQ(unknown.result.cross_symbols, (std::vector<std::string>{"#WEEKLY"}));
}

TEST_F(CompileImports, CloudNamesOfImportedFormulasAreMerged) {
  auto c = Compile("IMPORT CLOUD AS K;Y:K.X+VALUE('cold');", {}, &finder_);
  ASSERT_TRUE(c.ok) << c.error.code;
  EXPECT_EQ(c.result.value_names, (std::vector<std::string>{"cold", "hot"}));
  EXPECT_EQ(c.result.count_names, (std::vector<std::string>{"up"}));
}

TEST_F(CompileImports, FailuresAndTheirCodes) {
  struct Case {
    const char* source;
    int code;
  };
  const Case cases[] = {
      {"IMPORT NOSUCH AS N;X:C;", 4},
      {"IMPORT MACD(12,26) AS M;X:C;", 8},
      {"IMPORT MACD AS M;X:C;", 8},
      {"IMPORT MACD(12,26,C) AS M;X:C;", 7},
      {"IMPORT MACD(12,26,9) M;X:C;", 7},
      {"IMPORT MACD(12,26,9) AS M X;X:C;", 7},
      // An imported formula that does not compile; importing oneself, directly or not.
      {"IMPORT BROKEN AS B;X:C;", 7},
      {"IMPORT PING AS P;X:C;", 7},
      // Two imports under one alias would mix their registers.
      {"IMPORT MACD(1,2,3) AS M;IMPORT MACD(4,5,6) AS M;X:C;", 7},
      // Imports alone give nothing to calculate.
      {"IMPORT CLOUD AS K;", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto compiled = Compile(c.source, {}, &finder_);
    ASSERT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.error.code, c.code);
  }
}

TEST_F(CompileImports, SelfImportGuardStopsAtOnce) {
  // Compiled under its own name, SELF's IMPORT of itself fails at the child compile.
  auto c = Compile("IMPORT SELF AS S;X:C;", {}, &finder_, "SELF");
  ASSERT_FALSE(c.ok);
  EXPECT_EQ(c.error.code, 7);

  // The guard itself returns false without touching the error.
  TAF_Compiler parent;
  TAF_CompileResult result;
  TAF_CompileError error;
  ASSERT_TRUE(parent.CompileStudyFormula("OUTER", "X:C;", {}, result, error, &finder_));
  TAF_Compiler child(&parent);
  error.code = 99;
  EXPECT_FALSE(child.CompileStudyFormula("OUTER", "X:C;", {}, result, error, &finder_));
  EXPECT_EQ(error.code, 99);
}

}  // namespace
