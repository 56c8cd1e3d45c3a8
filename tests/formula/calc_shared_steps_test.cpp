// A subexpression written twice in one formula is computed once: the lines are bit for bit those
// of the formula that names it once, and where the same temporaries hold other values from
// sentence to sentence each keeps its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "formula/calc/calc_plan.h"
#include "tests/formula/calc_fixture.h"
#include "tests/formula/indicator_bars.h"

namespace {

using namespace taf_test;

struct Case {
  const char* name;
  const char* repeated;  // the subexpression written out at each place
  const char* once;      // the same lines with the subexpression named once
};

const Case kCases[] = {
    {"the bands' deviation", "M:MA(C,20); UB:M+2*STD(C,20); LB:M-2*STD(C,20);",
     "M:MA(C,20); S:=2*STD(C,20); UB:M+S; LB:M-S;"},
    {"extremes of a window", "W:100*(HHV(H,10)-C)/(HHV(H,10)-LLV(L,10));",
     "HI:=HHV(H,10); W:100*(HI-C)/(HI-LLV(L,10));"},
    {"a chain over a line", "A:EMA(C,5); B:EMA(A,3)-EMA(EMA(C,5),3); D:EMA(A,3)*2;",
     "A:EMA(C,5); E:=EMA(A,3); B:E-EMA(A,3); D:E*2;"},
    {"references of references", "X:REF(C,1)-REF(REF(C,1),1); Y:REF(C,1)+REF(C,2);",
     "R:=REF(C,1); X:R-REF(R,1); Y:R+REF(C,2);"},
    {"the same temporaries in sentences that differ", "A:MA(C,5)-MA(O,5); B:MA(C,5)+MA(H,5); D:MA(O,5)-MA(C,5);",
     "P:=MA(C,5); Q:=MA(O,5); R:=MA(H,5); A:P-Q; B:P+R; D:Q-P;"},
    {"a repeat inside one sentence", "X:(HHV(H,5)-C)/(HHV(H,5)-L)+HHV(H,5);",
     "HI:=HHV(H,5); X:(HI-C)/(HI-L)+HI;"},
    {"drawing beside the repeat", "STICKLINE(C>O,O,C,0.8,0); X:MA(C,5); DRAWTEXT(C>O,L,'UP'); Y:MA(C,5)+1;",
     "STICKLINE(C>O,O,C,0.8,0); X:MA(C,5); DRAWTEXT(C>O,L,'UP'); Y:X+1;"},
};

struct Outcome {
  Compiled compiled;
  TAF_StudyData out;
  bool ok = false;
};

void RunOver(TAF_Context& context, const char* source, Outcome& run) {
  run.compiled = Compile(source);
  ASSERT_TRUE(run.compiled.ok) << source << ": " << run.compiled.error.message;
  TAF_Calculator calc;
  run.ok = calc.CalcStudyFormula(&context, {}, &run.compiled.result, &run.out);
}

TEST(CalcSharedSteps, ARepeatedSubexpressionGivesTheLinesOfOneNamedOnce) {
  TAF_Context context;
  context.m_pSymbolData = MakeData(WalkBars(5, 300, true));
  for (const Case& c : kCases) {
    Outcome repeated, once;
    RunOver(context, c.repeated, repeated);
    RunOver(context, c.once, once);
    ASSERT_TRUE(repeated.ok && once.ok) << c.name;
    // The named-once formula may have a line more (a named variable): lines are matched by name.
    const auto& lines = repeated.compiled.result.line_infos;
    const auto& named_once = once.compiled.result.line_infos;
    for (const TAF_DrawInfo& line : lines) {
      if (line.name.empty() || line.name[0] == '@') continue;
      const auto same = std::find_if(named_once.begin(), named_once.end(),
                                     [&](const TAF_DrawInfo& o) { return o.name == line.name; });
      ASSERT_NE(same, named_once.end()) << c.name << ": line " << line.name;
      EXPECT_EQ(0, std::memcmp(repeated.out.Line(line.output_number), once.out.Line(same->output_number),
                               sizeof(double) * static_cast<size_t>(repeated.out.m_nBarCount)))
          << c.name << ": line " << line.name;
    }
  }
}

TEST(CalcSharedSteps, TheBandsRunTheirDeviationOnce) {
  Compiled c = Compile("M:MA(C,20); UB:M+2*STD(C,20); LB:M-2*STD(C,20);");
  ASSERT_TRUE(c.ok);
  const int fixed = static_cast<int>(c.result.parameter_names.size() + c.result.constants.size());
  TAF_CalcPlan plan;
  ASSERT_TRUE(plan.Make(c.result, fixed));
  constexpr int32_t kStd = 1126, kMul = 1019;
  for (const int32_t id : {kStd, kMul}) {
    EXPECT_EQ(1, std::count_if(plan.Steps().begin(), plan.Steps().end(),
                               [&](const TAF_PlannedStep& s) { return s.id == id; }))
        << "routine " << id;
  }
}

}  // namespace
