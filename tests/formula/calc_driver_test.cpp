// The calculator driver: registers, parameters, failures and the handing back of lines.
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <map>
#include <thread>

#include <sys/mman.h>
#include <unistd.h>

#include "tests/formula/calc_fixture.h"
#include "tests/formula/indicator_bars.h"

namespace {

using namespace taf_test;

TEST(CalcDriver, OutputLineIsTheCloseOnEveryBar) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(100));
  CalcRun run = Calculate(context, "X:C;");
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.out.m_nLineCount, 1);
  EXPECT_EQ(run.out.m_nBarCount, 100);
  const std::vector<double> x = run.Line(0);
  ASSERT_EQ(x.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(x[i], 10.0 + i) << i;
  EXPECT_EQ(run.out.m_bufSelect.size(), 100u) << "side arrays span the bars";
  EXPECT_EQ(run.out.m_bufSort.size(), 100u);
}

TEST(CalcDriver, ParametersAndConstantsFillEveryBar) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(5));
  CalcRun run = Calculate(context, "A:N*2+M; B:0.5;", {3, 1}, {"N", "M"});
  ASSERT_TRUE(run.ok);
  EXPECT_EQ(run.Line(0), std::vector<double>(5, 7));
  EXPECT_EQ(run.Line(1), std::vector<double>(5, 0.5));
}

// What makes a calculation fail: each case leaves the output cleared.
TEST(CalcDriver, FailuresLeaveTheOutputCleared) {
  Compiled c = Compile("X:C+N;", {"N"});
  ASSERT_TRUE(c.ok);
  TAF_CompileResult no_routine = c.result;
  no_routine.steps.back().id = 999;  // an id without a row
  TAF_CompileResult bad_output = c.result;
  bad_output.steps.back().output = c.result.register_count;

  TAF_Context with_bars, without_bars, without_data;
  with_bars.m_pSymbolData = MakeData(DayBars(10));
  without_bars.m_pSymbolData = MakeData({});

  struct Failure {
    const char* what;
    TAF_Context* context;
    std::vector<double> values;
    TAF_CompileResult* result;
    bool null_output;
  };
  const Failure failures[] = {
      {"null context", nullptr, {1}, &c.result, false},
      {"null result", &with_bars, {1}, nullptr, false},
      {"null output", &with_bars, {1}, &c.result, true},
      {"no data", &without_data, {1}, &c.result, false},
      {"no bars", &without_bars, {1}, &c.result, false},
      {"too few values", &with_bars, {}, &c.result, false},
      {"too many values", &with_bars, {1, 2}, &c.result, false},
      {"id without a routine", &with_bars, {1}, &no_routine, false},
      {"output register outside the block", &with_bars, {1}, &bad_output, false},
  };
  for (const Failure& f : failures) {
    TAF_Calculator calc;
    TAF_StudyData out;
    // What an earlier calculation left.
    ASSERT_TRUE(calc.CalcStudyFormula(&with_bars, {1}, &c.result, &out));
    ASSERT_EQ(out.m_nLineCount, 1);
    EXPECT_FALSE(calc.CalcStudyFormula(f.context, f.values, f.result, f.null_output ? nullptr : &out)) << f.what;
    if (f.null_output) continue;
    EXPECT_EQ(out.m_nLineCount, 0) << f.what;
    EXPECT_EQ(out.m_nBarCount, 0) << f.what;
    EXPECT_EQ(out.m_bufValues.size(), 0u) << f.what;
    EXPECT_TRUE(out.m_vStrings.empty()) << f.what;
    EXPECT_EQ(out.m_bufAlert.size(), 0u) << f.what;
  }
}

// Registers are reused across calculations: a second, smaller run must not see the first's values.
TEST(CalcDriver, ACalculatorReusedOnOtherBarsStartsFromZero) {
  TAF_Context long_context, short_context;
  long_context.m_pSymbolData = MakeData(DayBars(50, 100));
  short_context.m_pSymbolData = MakeData(DayBars(3, 1));
  Compiled c = Compile("X:C; Y:ISLASTBAR;");
  ASSERT_TRUE(c.ok);
  TAF_Calculator calc;
  TAF_StudyData first, second;
  ASSERT_TRUE(calc.CalcStudyFormula(&long_context, {}, &c.result, &first));
  ASSERT_TRUE(calc.CalcStudyFormula(&short_context, {}, &c.result, &second));
  EXPECT_EQ(std::vector<double>(second.Line(0), second.Line(0) + 3), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(std::vector<double>(second.Line(1), second.Line(1) + 3), (std::vector<double>{0, 0, 1}));
}

// A routine without a value on its first bars leaves zeros there, which a chart must not take
// for values; the output says how many leading bars of each line are such zeros.
TEST(CalcDriver, LinesSayHowManyLeadingBarsHaveNoValueYet) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(12));
  const struct {
    const char* source;
    std::vector<int> bars_before_value;  // per output line
  } cases[] = {
      {"S:SAR(4,2,20);", {3}},
      // An assignment carries it; a value computed from the line has a value on every bar.
      {"X:=SAR(N,2,20); S:X; T:X+1; U:C;", {4}},
      {"S:SAR(5,2,20); T:S; U:S*2; W:SLOPE(C,3);", {4, 4, 0, 2}},
      // Rejected parameters and a window longer than the bars: no value on any bar.
      {"S:SAR(4,10,20); T:SAR(20,2,20); U:SLOPE(C,30);", {12, 12, 12}},
  };
  TAF_Calculator calc;
  TAF_StudyData out;
  for (const auto& c : cases) {
    Compiled compiled = Compile(c.source, {"N"});
    ASSERT_TRUE(compiled.ok) << c.source;
    // The same calculator and output each time: nothing is left over from the case before.
    ASSERT_TRUE(calc.CalcStudyFormula(&context, {5}, &compiled.result, &out)) << c.source;
    std::vector<int> got;
    for (int k = 0; k < out.m_nLineCount; ++k) got.push_back(out.BarsBeforeFirstValue(k));
    std::vector<int> want = c.bars_before_value;
    want.resize(static_cast<size_t>(out.m_nLineCount), 0);
    EXPECT_EQ(got, want) << c.source;
    const double* first = out.Line(0);
    for (int i = 0; i < want[0]; ++i) EXPECT_EQ(first[i], 0) << c.source << ", bar " << i << ": formulas still read 0";
  }
}

// What one calculator keeps between calculations (parameter and constant values, the register
// block, the output's side arrays) never shows: every call in a sequence on one calculator and one
// output gives what a new calculator gives into a new output.
TEST(CalcDriver, ASequenceOnOneCalculatorAndOutputGivesWhatFreshOnesGive) {
  TAF_Context long_bars, short_bars;
  long_bars.m_pSymbolData = MakeData(DayBars(60, 10));
  short_bars.m_pSymbolData = MakeData(DayBars(7, 3));
  Compiled averages = Compile("A:MA(C,N); B:EMA(C,N)+5;", {"N"});
  Compiled marks = Compile("B:BUY(C>REF(C,1)); S:SELECT(C>12); SORT(C);");
  Compiled plain = Compile("X:C+5; Y:V;");
  // The constant 5 of "X:C+5" overwritten by a hand-made instruction: a calculation after it
  // must not find the close in that register.
  Compiled overwrites = Compile("X:C+5; Y:V;");
  ASSERT_TRUE(averages.ok && marks.ok && plain.ok && overwrites.ok);
  TAF_CalcStep into_constant = overwrites.result.steps.front();  // the close
  into_constant.output = 1;  // register 1: constant 5 (register 0 is the close's own-symbol index)
  ASSERT_EQ(overwrites.result.constants.at(1), 5);
  overwrites.result.steps.insert(overwrites.result.steps.begin(), into_constant);

  struct Call {
    const char* what;
    Compiled* formula;
    TAF_Context* context;
    std::vector<double> values;
  };
  const Call calls[] = {
      {"averages of 5", &averages, &long_bars, {5}},
      {"averages of 9", &averages, &long_bars, {9}},
      {"averages of 5 on fewer bars", &averages, &short_bars, {5}},
      {"side arrays written", &marks, &long_bars, {}},
      {"side arrays not written", &plain, &long_bars, {}},
      {"side arrays written on fewer bars", &marks, &short_bars, {}},
      {"side arrays not written on more bars", &plain, &long_bars, {}},
      {"a constant overwritten", &overwrites, &long_bars, {}},
      {"the constant again", &plain, &long_bars, {}},
      {"averages of 5 again", &averages, &long_bars, {5}},
  };
  TAF_Calculator calc;
  TAF_StudyData out;
  for (const Call& call : calls) {
    ASSERT_TRUE(calc.CalcStudyFormula(call.context, call.values, &call.formula->result, &out)) << call.what;
    TAF_Calculator fresh_calc;
    TAF_StudyData fresh;
    ASSERT_TRUE(fresh_calc.CalcStudyFormula(call.context, call.values, &call.formula->result, &fresh)) << call.what;
    ASSERT_EQ(out.m_nLineCount, fresh.m_nLineCount) << call.what;
    ASSERT_EQ(out.m_nBarCount, fresh.m_nBarCount) << call.what;
    const size_t bars = static_cast<size_t>(fresh.m_nBarCount);
    for (int k = 0; k < fresh.m_nLineCount; ++k)
      EXPECT_EQ(std::vector<double>(out.Line(k), out.Line(k) + bars), std::vector<double>(fresh.Line(k), fresh.Line(k) + bars))
          << call.what << ", line " << k;
    for (int s = 0; s < kSideArrayCount; ++s) {
      const qen::block<double>& got = out.SideBlock(s);
      const qen::block<double>& want = fresh.SideBlock(s);
      EXPECT_EQ(std::vector<double>(got.data(), got.data() + got.size()),
                std::vector<double>(want.data(), want.data() + want.size()))
          << call.what << ", side array " << s;
    }
  }
}

TEST(CalcDriver, StringsOfTheResultAndOfStringRoutinesAreHandedBack) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(DayBars(2), 101, {1, "000002"});
  CalcRun run = Calculate(context, "A:CODE; B:CODE;");
  ASSERT_TRUE(run.ok);
  ASSERT_EQ(run.out.m_vStrings.size(), 2u);
  EXPECT_EQ(run.out.m_vStrings[0], "000002");
  EXPECT_EQ(run.Line(0), std::vector<double>(2, 0));
  EXPECT_EQ(run.Line(1), std::vector<double>(2, 1)) << "the second string's index is one more";
}

// Two calculators on two threads give what one gives after the other.
TEST(CalcDriver, CalculatorsOnTwoThreadsGiveTheResultsOfOneAfterTheOther) {
  const std::string source = "A:(H+L)/2; B:IF(C>O,C-O,O-C)*V; D:DATE; E:MOD(DATE,7);";
  TAF_Context one, two;
  one.m_pSymbolData = MakeData(DayBars(2000, 10));
  two.m_pSymbolData = MakeData(DayBars(1500, 50));
  const CalcRun expected_one = Calculate(one, source);
  const CalcRun expected_two = Calculate(two, source);
  ASSERT_TRUE(expected_one.ok && expected_two.ok);

  Compiled c = Compile(source);
  std::vector<std::vector<double>> got_one, got_two;
  auto worker = [&](TAF_Context* context, std::vector<std::vector<double>>* got) {
    TAF_Calculator calc;
    for (int round = 0; round < 20; ++round) {
      TAF_StudyData out;
      if (!calc.CalcStudyFormula(context, {}, &c.result, &out)) return;
      got->clear();
      for (int k = 0; k < out.m_nLineCount; ++k) got->emplace_back(out.Line(k), out.Line(k) + out.m_nBarCount);
    }
  };
  std::thread a(worker, &one, &got_one), b(worker, &two, &got_two);
  a.join();
  b.join();
  ASSERT_EQ(got_one.size(), 4u);
  ASSERT_EQ(got_two.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(got_one[k], expected_one.Line(k)) << k;
    EXPECT_EQ(got_two[k], expected_two.Line(k)) << k;
  }
}

// The string table reads a bad index as the empty text; the scratch pool hands out zeroed arrays.
TEST(CalcHelpers, StringIndexesAndScratchArrays) {
  TAF_Calculator calc;
  EXPECT_EQ(calc.AddString("a"), 0);
  EXPECT_EQ(calc.AddString("b"), 1);
  for (double bad : {-1.0, 2.0, DBL_MAX, DBL_MIN, static_cast<double>(NAN), 1e300}) EXPECT_EQ(calc.GetString(bad), "");
  EXPECT_EQ(calc.GetString(1.7), "b");

  qen::block<double>* first = calc.BorrowScratch(100);
  ASSERT_TRUE(first);
  first->data()[5] = 42;
  calc.ReturnScratch(first);
  TAF_ScratchArray again(calc, 50);
  ASSERT_TRUE(again);
  EXPECT_EQ(again.data()[5], 0) << "a reused array comes back zeroed";
}

// The two forms of the invalid-value test agree on every kind of value, the neighbours of the
// invalid ones included.
TEST(CalcHelpers, BothFormsOfTheInvalidTestAgree) {
  struct Case {
    double value;
    bool invalid;
  };
  const double payload_nan = std::bit_cast<double>(0x7ff4'0000'0000'0001ull);
  const Case cases[] = {
      {DBL_MAX, true},
      {DBL_MIN, true},
      {static_cast<double>(NAN), true},
      {-static_cast<double>(NAN), true},
      {payload_nan, true},
      {-DBL_MAX, false},
      {-DBL_MIN, false},
      {std::nextafter(DBL_MAX, 0.0), false},
      {std::nextafter(DBL_MIN, 1.0), false},
      {std::nextafter(DBL_MIN, 0.0), false},
      {INFINITY, false},
      {-INFINITY, false},
      {0.0, false},
      {-0.0, false},
      {1.5, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(taf::IsInvalid(c.value), c.invalid) << c.value;
    EXPECT_EQ(taf::IsInvalidInLanes(c.value), c.invalid) << c.value;
  }
}

TEST(CalcHelpers, ClampingTurnsAnyValueIntoAnIntegerInRange) {
  struct Case {
    double value;
    int64_t lo, hi, expected;
  };
  const Case cases[] = {
      {2.9, 0, 10, 2},           {-2.9, -10, 10, -2},          {static_cast<double>(NAN), -5, 5, 0},
      {static_cast<double>(NAN), 3, 5, 3}, {1e300, 0, INT64_MAX, INT64_MAX}, {-INFINITY, INT64_MIN, 0, INT64_MIN},
      {9.3e18, INT64_MIN, INT64_MAX, INT64_MAX}, {DBL_MAX, 0, 100, 100}, {-1, 0, 100, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(TAF_Calculator::ClampToInt(c.value, c.lo, c.hi), c.expected) << c.value;
  EXPECT_EQ(TAF_Calculator::ClampToInt32(3e9), INT32_MAX);
  EXPECT_EQ(TAF_Calculator::ClampToInt32(-3e9), INT32_MIN);
}

}  // namespace

namespace {

// Rows come from every family's own list: an id given twice would run whichever came first.
TEST(CalcProcTable, EveryIdHasOneRowAndTheOperatorQuoteAndDateIdsHaveRoutines) {
  std::map<int, int> rows;
  for (const TAF_CalcProcRow& row : TAF_Calculator::m_CalcProcTable) {
    EXPECT_TRUE(row.id >= 1003 && row.id <= 1298) << row.id;
    EXPECT_TRUE(row.proc) << row.id;
    ++rows[row.id];
  }
  for (const auto& [id, count] : rows) EXPECT_EQ(count, 1) << id;
  std::vector<int> ids;
  for (int id = 1018; id <= 1054; ++id) ids.push_back(id);
  for (int id = 1065; id <= 1075; ++id) ids.push_back(id);
  for (int id = 1142; id <= 1164; ++id) ids.push_back(id);
  for (int id : {1097, 1102, 1107, 1297, 1298}) ids.push_back(id);
  for (int id : ids) EXPECT_EQ(rows.count(id), 1u) << id;
}

// The driver hands a temporary that copies an own bar column to its readers as the column
// itself, so no routine may write into an argument, not even for a moment. The arguments here lie
// in read-only pages: a routine that wrote into one would stop the test with a fault.
TEST(CalcProcTable, EveryRoutineOnlyReadsItsArguments) {
  constexpr unsigned kBars = 300;
  TAF_Context context;
  context.m_pSymbolData = MakeData(WalkBars(3, kBars, true));
  Compiled c = Compile("X:C;");
  ASSERT_TRUE(c.ok);
  TAF_Calculator calc;
  TAF_StudyData out;
  // A calculation leaves the calculator on these bars, as a routine finds it while it runs.
  ASSERT_TRUE(calc.CalcStudyFormula(&context, {}, &c.result, &out));

  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t row_bytes = (kBars * sizeof(double) + page - 1) / page * page;
  void* pages = mmap(nullptr, 5 * row_bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  double* in[5];
  for (int a = 0; a < 5; ++a) in[a] = reinterpret_cast<double*>(static_cast<char*>(pages) + a * row_bytes);
  // Each argument row holds the closes (-1) or one value on every bar: windows, modes, stroke
  // codes, zero and negative lengths.
  const double kCloses = -1;
  const double sets[][5] = {{kCloses, 3, 2, 1, 0.5}, {11, 0, -2, 51, kCloses}, {21, kCloses, 31, 12, 1}};
  const double* close = context.m_pSymbolData->GetCloseBuffer();
  std::vector<double> result(5 * kBars);  // a drawing routine writes a line per argument
  for (const auto& set : sets) {
    ASSERT_EQ(mprotect(pages, 5 * row_bytes, PROT_READ | PROT_WRITE), 0);
    for (int a = 0; a < 5; ++a)
      for (unsigned i = 0; i < kBars; ++i) in[a][i] = set[a] == kCloses ? close[i] : set[a];
    ASSERT_EQ(mprotect(pages, 5 * row_bytes, PROT_READ), 0);
    for (const TAF_CalcProcRow& row : TAF_Calculator::m_CalcProcTable) {
      SCOPED_TRACE(row.id);
      std::fill(result.begin(), result.end(), 0.0);
      (calc.*row.proc)(kBars, result.data(), in);
    }
  }
  munmap(pages, 5 * row_bytes);
}

}  // namespace
