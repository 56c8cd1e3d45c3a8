// Cross-symbol suffixes and the one classification of period codes.
#include <gtest/gtest.h>

#include "formula/compiler/cross_suffix.h"
#include "formula/compiler/period_codes.h"

namespace {

using taf::CrossSuffix;
using taf::SuffixSymbol;

// Checks how a cross-symbol suffix splits into period, symbol kind and code, and how numeric
// period codes are classified. The two meet in the codes: #MIN120 parses to 6, which the second
// part reads as 120 minutes. Without a # part the period is 0, without a $ part the symbol is
// kOwn, and the $I_ forms leave the code empty.
TEST(CrossSuffix, ValidSuffixesInEitherOrder) {
  struct Case {
    const char* text;
    int period;
    SuffixSymbol symbol;
    const char* code;
  };
  const Case cases[] = {
      {"#WEEK$SH_600000", 102, SuffixSymbol::kShanghai, "600000"},
      {"$SH_600000#WEEK", 102, SuffixSymbol::kShanghai, "600000"},
      {"$SZ_000001", 0, SuffixSymbol::kShenzhen, "000001"},
      {"#MIN120", 6, SuffixSymbol::kOwn, ""},
      {"$I_MKTMAIN", 0, SuffixSymbol::kMainIndex, ""},
      {"$I_QENHYBK#DAY", 101, SuffixSymbol::kHouseIndustryIndex, ""},
      {"$I_SWHYBK1", 0, SuffixSymbol::kSwIndustryIndex1, ""},
      {"$I_SWHYBK2", 0, SuffixSymbol::kSwIndustryIndex2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new object for each text keeps fields set by an earlier one from making a later case pass.
    CrossSuffix s;
    ASSERT_TRUE(taf::ParseCrossSuffix(c.text, s));
    EXPECT_EQ(s.period, c.period);
    EXPECT_EQ(s.symbol, c.symbol);
    EXPECT_EQ(s.code, c.code);
  }
}

// The texts cover wrong case, unknown names, a missing underscore, an empty market or code, a part
// given twice and a trailing $.
TEST(CrossSuffix, UnknownSuffixesAreRefusedNeverTakenAsTheOwnData) {
  for (const char* text : {"", "#", "$", "WEEK", "#week", "#MIN10", "#SH600000", "$XX_1",
                           "$SH600000", "$SH_", "$_600000", "#WEEK#DAY", "$SH_1$SZ_2",
                           "$I_FOO", "$I_MKTMAIN_", "#WEEK$"}) {
    CrossSuffix s;
    EXPECT_FALSE(taf::ParseCrossSuffix(text, s)) << text;
  }
}

// Custom codes carry their length as an offset: 1003 is 1000 + 3 minutes, 2010 is 2000 + 10 days.
// At 1000 and 2000 the length is 0 but the kind still holds, so a caller that divides by it must
// check for 0.
TEST(PeriodCodes, OneClassificationWithTheCustomBoundaries) {
  using taf::PeriodKind;
  struct Case {
    int code;
    PeriodKind kind;
    int minutes;
    int days;
  };
  const Case cases[] = {
      {0, PeriodKind::kUnknown, 0, 0},     {1, PeriodKind::kMinute, 1, 0},
      {2, PeriodKind::kMinute, 5, 0},      {6, PeriodKind::kMinute, 120, 0},
      {7, PeriodKind::kUnknown, 0, 0},     {101, PeriodKind::kDay, 0, 0},
      {106, PeriodKind::kDay, 0, 0},       {107, PeriodKind::kUnknown, 0, 0},
      {201, PeriodKind::kIntraday, 0, 0},  {204, PeriodKind::kIntraday, 0, 0},
      {999, PeriodKind::kUnknown, 0, 0},   {1000, PeriodKind::kMinute, 0, 0},
      {1003, PeriodKind::kMinute, 3, 0},   {1999, PeriodKind::kMinute, 999, 0},
      {2000, PeriodKind::kDay, 0, 0},      {2010, PeriodKind::kDay, 0, 10},
      {2999, PeriodKind::kDay, 0, 999},    {3000, PeriodKind::kUnknown, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const auto code = static_cast<uint16_t>(c.code);
    EXPECT_EQ(taf::ClassifyPeriod(code), c.kind);
    // Both predicates are held to the expected kind, so intraday and unknown codes must fail each
    // of them.
    EXPECT_EQ(taf::IsMinutePeriod(code), c.kind == PeriodKind::kMinute);
    EXPECT_EQ(taf::IsDayPeriod(code), c.kind == PeriodKind::kDay);
    EXPECT_EQ(taf::PeriodMinutes(code), c.minutes);
    EXPECT_EQ(taf::CustomPeriodDays(code), c.days);
  }
}

}  // namespace
