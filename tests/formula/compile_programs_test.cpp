// Valid formulas: registers, constants, instructions, line infos and flags of the result.
#include <gtest/gtest.h>

#include "formula/compiler/cross_suffix.h"
#include "tests/formula/compile_util.h"
#include "tests/formula/gbk_test_util.h"

namespace {

using taf_test::Compile;

// One step as "id:op0,op1,...>out", unused trailing operands left out.
std::vector<std::string> Program(const TAF_CompileResult& r) {
  std::vector<std::string> lines;
  for (const TAF_CalcStep& s : r.steps) {
    int used = 5;
    while (used > 0 && s.operands[used - 1] == -1) --used;
    std::string line = std::to_string(s.id) + ":";
    for (int i = 0; i < used; ++i) line += (i ? "," : "") + std::to_string(s.operands[i]);
    lines.push_back(line + ">" + std::to_string(s.output));
  }
  return lines;
}

struct ProgramCase {
  const char* source;
  std::vector<std::string> params;
  int registers;
  int lines;
  std::vector<double> constants;
  std::vector<std::string> program;
};

TEST(CompilePrograms, RegistersConstantsAndInstructions) {
  const ProgramCase cases[] = {
      // Constant -1 (own data) in register 0, output X in 1, temporary @@0000 in 2.
      {"X:C;", {}, 3, 1, {-1}, {"1041:0>2", "1023:1,2>1"}},
      // Equal literal texts share one constant; variables come after the output lines.
      {"A:=1;B:A+1;", {}, 4, 1, {1}, {"1023:2,0>2", "1021:2,0>3", "1023:1,3>1"}},
      // Parameters first, in their order.
      {"X:MA(C,N)+M;", {"N", "M"}, 7, 1, {-1},
       {"1041:2>4", "1117:4,0>5", "1021:5,1>6", "1023:3,6>3"}},
      // Left grouping of equal precedence, multiplication before addition.
      {"X:A-B-C;", {"A", "B"}, 7, 1, {-1},
       {"1022:0,1>4", "1041:2>5", "1022:4,5>6", "1023:3,6>3"}},
      {"X:A+B/C;", {"A", "B"}, 7, 1, {-1},
       {"1041:2>4", "1020:1,4>5", "1021:0,5>6", "1023:3,6>3"}},
      // Unary minus becomes NEGATIVE; a unary plus is dropped.
      {"X:-C;", {}, 4, 1, {-1}, {"1041:0>2", "1024:2>3", "1023:1,3>1"}},
      {"X:+C;", {}, 3, 1, {-1}, {"1041:0>2", "1023:1,2>1"}},
      {"X:C*-2;", {}, 6, 1, {-1, 2}, {"1041:0>3", "1024:1>4", "1019:3,4>5", "1023:2,5>2"}},
      {"X:NOT(C>O);", {}, 6, 1, {-1},
       {"1041:0>2", "1038:0>3", "1025:2,3>4", "1018:4>5", "1023:1,5>1"}},
      // Parentheses as an unnamed output line.
      {"(5+C);", {}, 5, 1, {5, -1}, {"1041:1>3", "1021:0,3>4", "1023:2,4>2"}},
      // Functions without parameters, bare or with "()"; names are case-insensitive.
      {"x:c()+Ma(C,5);", {}, 7, 1, {-1, 5},
       {"1041:0>3", "1041:0>4", "1117:4,1>5", "1021:3,5>6", "1023:2,6>2"}},
      // Temporaries are named per sentence, so later sentences reuse them.
      {"X:C+O;Y:H+L;", {}, 6, 2, {-1},
       {"1041:0>3", "1038:0>4", "1021:3,4>5", "1023:1,5>1", "1039:0>3", "1040:0>4",
        "1021:3,4>5", "1023:2,5>2"}},
      // The constant-first-argument variants.
      {"X:ZIG(3,10);", {}, 4, 1, {3, 10}, {"1056:0,1>3", "1023:2,3>2"}},
      {"X:ZIG(C,10);", {}, 5, 1, {-1, 10}, {"1041:0>3", "1055:3,1>4", "1023:2,4>2"}},
      {"X:PEAKBARS(1,5,1);", {}, 4, 1, {1, 5}, {"1062:0,1,0>3", "1023:2,3>2"}},
      // A lone "." is a number (0); a source without a final ";" keeps its last sentence.
      {"X:.", {}, 2, 1, {0}, {"1023:1,0>1"}},
  };
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto compiled = Compile(c.source, c.params);
    ASSERT_TRUE(compiled.ok) << compiled.error.code;
    EXPECT_EQ(compiled.result.register_count, c.registers);
    EXPECT_EQ(compiled.result.line_count, c.lines);
    EXPECT_EQ(compiled.result.constants, c.constants);
    EXPECT_EQ(Program(compiled.result), c.program);
    EXPECT_EQ(compiled.result.parameter_names, c.params);
  }
}

TEST(CompilePrograms, CrossSymbolSuffixesAreIndexedByConstants) {
  auto compiled = Compile("X:CLOSE$SH_600000;Y:C#WEEK$SH_600000;Z:C;W:CLOSE$SH_600000;");
  ASSERT_TRUE(compiled.ok) << compiled.error.code;
  const auto& r = compiled.result;
  EXPECT_EQ(r.cross_symbols, (std::vector<std::string>{"$SH_600000", "#WEEK$SH_600000"}));
  EXPECT_EQ(r.constants, (std::vector<double>{0, 1, -1}));
  ASSERT_EQ(r.steps.size(), 8u);
  EXPECT_EQ(r.steps[0].operands[0], 0);
  EXPECT_EQ(r.steps[2].operands[0], 1);
  EXPECT_EQ(r.steps[4].operands[0], 2);
  EXPECT_EQ(r.steps[6].operands[0], 0);
  for (const char* ok : {"X:INDEXC#DAY;", "X:H$I_MKTMAIN#MIN5;", "X:NAME$SZ_000001;",
                         "X:QEN_HYDUO$I_SWHYBK2;"}) {
    EXPECT_TRUE(Compile(ok).ok) << ok;
  }
}

TEST(CompilePrograms, EverySuffixFormCompilesAndBaseQuoteSuffixesAreKeptWhole) {
  // Stored formulas write a symbol without "_" or a period unknown here; they compile, and the
  // suffix is kept as written, so that the calculator can answer it with no data. On a
  // function that takes no suffix, and on a formula's own name, the suffix is left out.
  struct Case {
    const char* source;
    const char* same_as;  // the formula that must compile to the same program
    std::vector<std::string> cross_symbols;
    std::vector<double> constants;  // a base-quote step's suffix index, -1 for the own data
  };
  const Case cases[] = {
      {"X:CLOSE#SH600000;", "X:CLOSE;", {"#SH600000"}, {0}},
      {"X:CLOSE$SH600000;", "X:CLOSE;", {"$SH600000"}, {0}},
      {"X:C#week;", "X:C;", {"#week"}, {0}},
      {"X:C$XX_1;", "X:C;", {"$XX_1"}, {0}},
      {"X:MA#WEEK(C,5);", "X:MA(C,5);", {}, {-1, 5}},
      {"A:=1;X:A#WEEK;", "A:=1;X:A;", {}, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    auto compiled = Compile(c.source);
    ASSERT_TRUE(compiled.ok) << compiled.error.code;
    auto plain = Compile(c.same_as);
    ASSERT_TRUE(plain.ok) << plain.error.code;
    EXPECT_EQ(compiled.result.cross_symbols, c.cross_symbols);
    EXPECT_EQ(Program(compiled.result), Program(plain.result));
    EXPECT_EQ(compiled.result.constants, c.constants);
    for (const std::string& kept : compiled.result.cross_symbols) {
      taf::CrossSuffix read;
      EXPECT_FALSE(taf::ParseCrossSuffix(kept, read)) << kept << " names no period or symbol";
    }
  }
}

TEST(CompilePrograms, LineInfosCarryTheTailAttributes) {
  const std::string source =
      "MA5:MA(C,5),COLORRED,LINETHICK2,DOTLINE,COLORSTICK;"
      "X:C,COLOR00FF00,colorblue;"
      "Y:C,N'" + taf_test::Gbk("标题") + "';"
      "NOTEXT1:O,NODRAW;"
      "DRAWTEXT(C>O,L,'up'),COLORRED;"
      "SELECT(C>O);"
      "C>O;";
  auto compiled = Compile(source);
  ASSERT_TRUE(compiled.ok) << compiled.error.code;
  const auto& infos = compiled.result.line_infos;
  ASSERT_EQ(infos.size(), 7u);
  struct Expected {
    std::string name;
    int style, width, output, count;
    std::vector<int> colors;
    int line_style;
  };
  const Expected expected[] = {
      {"MA5", 4, 2, 0, 1, {0x0000FF}, 2},
      {"X", 1, 0, 1, 1, {0x00FF00, 0xFF0000}, 0},
      {"@" + taf_test::Gbk("标题"), 1, 0, 2, 1, {}, 0},
      {"@1", 0, 0, 3, 1, {}, 0},
      {"@DRAWTEXT.0.4", 10, 0, 4, 3, {0x0000FF}, 0},
      {"@_S_@N7", 1, 0, 7, 1, {}, 0},
      {"@N8", 1, 0, 8, 1, {}, 0},
  };
  for (size_t i = 0; i < infos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(infos[i].name, expected[i].name);
    EXPECT_EQ(infos[i].draw_style, expected[i].style);
    EXPECT_EQ(infos[i].line_width, expected[i].width);
    EXPECT_EQ(infos[i].output_number, expected[i].output);
    EXPECT_EQ(infos[i].line_count, expected[i].count);
    EXPECT_EQ(infos[i].colors, expected[i].colors);
    EXPECT_EQ(infos[i].line_style, expected[i].line_style);
  }
  EXPECT_EQ(compiled.result.line_count, 9);
  EXPECT_EQ(compiled.result.strings, (std::vector<std::string>{"up"}));
}

TEST(CompilePrograms, DrawFunctionUsesOneOutputLinePerParameter) {
  auto compiled = Compile("A:C;B:O;STICKLINE(C>O,O,C,1,0);");
  ASSERT_TRUE(compiled.ok) << compiled.error.code;
  const auto& r = compiled.result;
  EXPECT_EQ(r.line_count, 7);
  ASSERT_EQ(r.line_infos.size(), 3u);
  EXPECT_EQ(r.line_infos[2].line_count, 5);
  EXPECT_EQ(r.line_infos[2].draw_style, 5);
  EXPECT_EQ(r.line_infos[2].output_number, 2);
  const TAF_CalcStep& draw = r.steps.back();
  EXPECT_EQ(draw.id, 1003);
  // Constants -1, 1, 0; the draw function writes from its first output line (register 3 + 2).
  EXPECT_EQ(draw.output, 5);
}

TEST(CompilePrograms, StringsValueNamesAndFlags) {
  struct FlagCase {
    const char* source;
    uint8_t data_flag;
    uint32_t function_flags;
  };
  const FlagCase cases[] = {
      {"X:1+2;", 0, 0},
      {"X:C;", 1, 0},
      {"SELECT(C>O);", 1, 0x20},
      {"COLORKLINE(1);", 0, 0x40},
      {"BUY(1);SELL(0);", 0, 0x80},
      {"ALERT(1,2);", 0, 0x100},
      {"TAGTEXT(1,2,3);", 0, 0x200},
      {"DRAWMATRIX(1);", 0, 0x400},
      {"X:VALUE('a');", 0, 0x800},
      {"X:SORT(1);", 0, 0x1000},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto compiled = Compile(c.source);
    ASSERT_TRUE(compiled.ok) << compiled.error.code;
    EXPECT_EQ(compiled.result.data_flag, c.data_flag);
    EXPECT_EQ(compiled.result.function_flags, c.function_flags);
  }

  auto compiled = Compile(
      "A:='x';B:VALUE('zz')+VALUE('aa')+VALUE('zz');"
      "N:INDEXCOUNTNUM('n1')+INDEXCOUNTPRE('n0')+INDEXCOUNTTOTAL(A);");
  ASSERT_TRUE(compiled.ok) << compiled.error.code;
  const auto& r = compiled.result;
  EXPECT_EQ(r.strings, (std::vector<std::string>{"x", "zz", "aa", "zz", "n1", "n0"}));
  EXPECT_EQ(r.value_names, (std::vector<std::string>{"aa", "zz"}));
  EXPECT_EQ(r.count_names, (std::vector<std::string>{"n0", "n1"}));
  // The quoted text stands for its index in the string table.
  EXPECT_EQ(r.constants.front(), 0);
}

TEST(CompilePrograms, CommentsAreBlankedWithPositionsKept) {
  auto ok = Compile("{a}X:1;{ more } Y:X*2;");
  ASSERT_TRUE(ok.ok);
  EXPECT_EQ(ok.result.line_count, 2);
  auto bad = Compile("{comment}X:1;Y:Z;");
  ASSERT_FALSE(bad.ok);
  EXPECT_EQ(bad.error.code, 12);
  EXPECT_EQ(bad.error.sentence_start, 13);
  EXPECT_EQ(bad.error.token_start, 2);
}

TEST(CompilePrograms, DumpListsTheSteps) {
  TAF_Compiler compiler;
  TAF_CompileResult result;
  TAF_CompileError error;
  ASSERT_TRUE(compiler.CompileStudyFormula("T", "X:MA(C,5);", {}, result, error, nullptr));
  std::string dump;
  compiler.DumpMidResult(dump);
  EXPECT_EQ(dump,
            "Sn\tOut\tFun\tPara1\tPara2\tPara3\tPara4\tPara5\r\n" + std::string(68, '-') +
                "\r\n0\t@@0000\tC\r\n1\t@@0001\tMA\t@@0000\t5\r\n2\tX\t:\tX\t@@0001\r\n");
}

}  // namespace
