// Every error kind: code, message and the positions of the faulty sentence and token.
#include <gtest/gtest.h>

#include "tests/formula/compile_util.h"
#include "tests/formula/gbk_test_util.h"

namespace {

using taf_test::Compile;

struct ErrorCase {
  const char* source;
  int code;
  int sentence_start;
  int sentence_length;
  int token_start;
  int token_length;
};

std::string Deep(int depth) {
  return "X:" + std::string(depth, '(') + "C" + std::string(depth, ')') + ";";
}

TEST(CompileErrors, CodeAndPositionsOfEachKind) {
  const ErrorCase cases[] = {
      // A variable assigned twice; an output line defined twice.
      {"A:=C;A:=O;", 1, 5, 5, 0, 1},
      {"X:C;X:O;", 6, 4, 4, 0, 1},
      // A sentence cannot begin with a number, a minus or an operator run.
      {"5+C;", 6, 0, 4, 0, 1},
      {"-C;", 6, 0, 3, 0, 1},
      {"X:C; >= C;", 6, 5, 5, 0, 2},
      // Argument counts and brackets.
      {"MA(C);", 8, 0, 6, 4, 1},
      {"MA C,5);", 10, 0, 8, 0, 2},
      {"MA(C,5;", 7, 0, 7, 6, 1},
      {"X:MA(C,5", 9, 0, 8, 8, 0},
      {"X:C(1);", 8, 0, 7, 3, 1},
      {"X:MA(,5);", 8, 0, 9, 5, 1},
      {"X:(C,O);", 8, 0, 8, 6, 1},
      {"X:(C;", 7, 0, 5, 4, 1},
      {"X:C);", 10, 0, 5, 3, 1},
      {"STICKLINE(C>O,O,C,1);", 8, 0, 21, 19, 1},
      // Operators and operands out of place.
      {"X:C O;", 7, 0, 6, 4, 1},
      {"X:C+;", 7, 0, 5, 4, 1},
      {"X:C*/O;", 7, 0, 7, 4, 1},
      {"X:C ~O;", 7, 0, 7, 4, 1},
      {"X:C:=1;", 7, 0, 7, 3, 2},
      {"X: ;", 7, 0, 4, 3, 1},
      {"X:;", 6, 0, 3, 1, 2},  // ":;" is one operator run,
      {"X:IMPORT;", 6, 0, 9, 2, 6},
      {"X:123456789012345678901234567890123;", 6, 0, 36, 2, 33},
      // Undefined names: in an expression, and a variable used as a function.
      {"X:Y+1;", 12, 0, 6, 2, 1},
      {"X:1;Y:X(1);", 12, 4, 7, 2, 1},
      {"A:=1;A(1);", 19, 5, 5, 0, 1},
      {"FOO(C);", 19, 0, 7, 0, 3},
      // Quotes, tail attributes and braces.
      {"X:'abc;", 7, 0, 7, 2, 5},
      {"X:C,COLORRED,FOO;", 12, 0, 17, 13, 3},
      {"X:C,N FOO;", 12, 0, 10, 6, 3},
      {"X:C,#MIN5;", 12, 0, 10, 4, 5},
      {"DRAWTEXT(C>O,L,'a') FOO;", 12, 0, 24, 20, 3},
      {"X:C{;", 18, 0, 5, 3, 1},
      {"}X:C;", 18, 0, 5, 0, 1},
      // A cross-symbol suffix too long for its field: cut short it could name another symbol.
      {"X:C$SH_600000000000000000000000000000;", 3, 0, 38, 2, 35},
      // IMPORT without a finder.
      {"IMPORT MACD AS M;X:C;", 4, 0, 17, 7, 4},
      // Nesting too deep for the parser's stack.
      {"X:" "------------------------------------------------------------------------------"
       "------------------------------------------------------------------------------"
       "------------------------------------------------------------------------------C;",
       13, 0, 238, 201, 1},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.source);
    auto compiled = Compile(c.source);
    ASSERT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.error.code, c.code);
    EXPECT_EQ(compiled.error.message, TAF_Compiler::GetErrorMessage(c.code));
    EXPECT_EQ(compiled.error.sentence_start, c.sentence_start);
    EXPECT_EQ(compiled.error.sentence_length, c.sentence_length);
    EXPECT_EQ(compiled.error.token_start, c.token_start);
    EXPECT_EQ(compiled.error.token_length, c.token_length);
  }
}

TEST(CompileErrors, NothingToCalculateIsAnIncompleteExpressionAtPositionZero) {
  for (const char* source : {"", "  ;  ", "{a}", "{a X:1;", ";;;"}) {
    SCOPED_TRACE(source);
    auto compiled = Compile(source);
    ASSERT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.error.code, 6);
    EXPECT_EQ(compiled.error.message,
              taf_test::Gbk("表达式不完整"));
    EXPECT_EQ(compiled.error.sentence_start, 0);
    EXPECT_EQ(compiled.error.sentence_length, 0);
    EXPECT_EQ(compiled.error.token_start, 0);
    EXPECT_EQ(compiled.error.token_length, 0);
  }
}

TEST(CompileErrors, RepeatedParameterNameIsAnInvalidParameterList) {
  auto compiled = Compile("X:C;", {"N", "n"});
  ASSERT_FALSE(compiled.ok);
  EXPECT_EQ(compiled.error.code, 16);
  EXPECT_EQ(compiled.error.message, taf_test::Gbk("指标参数表不合法"));
}

TEST(CompileErrors, NestingBelowTheLimitCompilesAndBeyondItFails) {
  EXPECT_TRUE(Compile(Deep(150)).ok);
  auto deep = Compile(Deep(5000));
  ASSERT_FALSE(deep.ok);
  EXPECT_EQ(deep.error.code, 13);
}

TEST(CompileErrors, BracketBalanceOfTheSentenceLeftInTheCompiler) {
  struct Case {
    const char* source;
    bool ok;
    int balance;
  };
  const Case cases[] = {
      {"X:MA((C),5));", false, 1},
      {"X:MA(C,(5;", false, -2},
      {"X:C;Y:MA(C,5);", true, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    TAF_Compiler compiler;
    TAF_CompileResult result;
    TAF_CompileError error;
    EXPECT_EQ(compiler.CompileStudyFormula("T", c.source, {}, result, error, nullptr), c.ok);
    EXPECT_EQ(compiler.CheckBracket(), c.balance);
  }
}

TEST(CompileErrors, NullNameAndSourceAreEmptyTexts) {
  TAF_Compiler compiler;
  TAF_CompileResult result;
  TAF_CompileError error;
  EXPECT_FALSE(compiler.CompileStudyFormula(nullptr, nullptr, {}, result, error, nullptr));
  EXPECT_EQ(error.code, 6);
  EXPECT_TRUE(compiler.CompileStudyFormula(nullptr, "X:C;", {}, result, error, nullptr));
}

}  // namespace
