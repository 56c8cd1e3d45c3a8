// The shipped system formulas: each compiles with its flags, and every output line of the
// reference set equals, at every bar, the plain reference written from their definitions (on
// the day bars of a stock, an index and a futures contract and the one-minute bars of the stock
// and the index from the loopback server, which makes up minute history for the stock market only); a ten-bar table pins the start of the averages and the stop and reverse.
#include "app/formulas/calc/bar_reader.h"
#include "app/formulas/store/taf_file.h"
#include "formula/calc/study_data.h"
#include "formula/compiler/compile_result.h"
#include "tests/app/formulas/calc_world.h"
#include "tests/app/formulas/system_reference.h"
#include "tests/formula/calc_fixture.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using namespace formula_test;

// Loads the shipped formula file into the shared store and checks it from two sides. The first
// test compares stored and compiled flags, names and groups with what is expected. The others
// compare calculated lines with independent numbers: a small table worked out by hand, and the
// functions of sys_ref run over the same bars. Loading has to come before a lookup or RunFormula,
// because both read from the store, and Same decides whether two values count as equal.
std::string ShippedFile() { return std::string(QEN_SOURCE_DIR) + "/app/install/TAF/SysTA.taf"; }

void LoadShippedFormulas()
{
    std::vector<TAF_StudyPtr> studies;
    ASSERT_TRUE(TAF_File().ImportStudies(ShippedFile(), studies));
    for (const auto& s : studies) ASSERT_TRUE(store().AddStudy(s)) << s->name;
}

// Both missing, or equal to 1e-9 of their size (values below 1 to 1e-9).
::testing::AssertionResult Same(double expected, double actual)
{
    // Missing values are settled before any arithmetic: a NaN would fail the comparison below even
    // against another NaN. Two different markers, say DBL_MAX and NaN, count as equal here.
    if (sys_ref::Missing(expected) || sys_ref::Missing(actual)) {
        if (sys_ref::Missing(expected) && sys_ref::Missing(actual)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
    }
    // The tolerance grows with the values: around 2,000,000 a difference of 0.002 passes, while
    // 0.5 against 0.6 is still held to 1e-9.
    const double scale = std::max({1.0, std::fabs(expected), std::fabs(actual)});
    if (std::fabs(expected - actual) <= 1e-9 * scale) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "expected " << expected << ", got " << actual;
}

// The lines of a stored formula over the bars, with its own parameters.
std::vector<std::vector<double>> RunFormula(const std::string& name, const boost::shared_ptr<XTAData>& bars)
{
    TAF_CompileResultPtr compiled;
    std::vector<double> params;
    EXPECT_TRUE(store().GetCompileResult(name, compiled)) << name;
    // Gives the formula's default parameters as long as no set is stored for the K-line usage.
    store().GetStudyParams(name, kUsageKLine, params);
    TAF_StudyData data;
    EXPECT_TRUE(taf_calc::Calculate(name, bars, taf_calc::MakeSnapshot(bars->m_symbol), params, *compiled, data)) << name;
    std::vector<std::vector<double>> lines;
    // Copies the values out, because data ends with this function.
    for (int k = 0; k < data.m_nLineCount; ++k) lines.emplace_back(data.Line(k), data.Line(k) + data.m_nBarCount);
    return lines;
}

TEST(SystemFormulas, EveryFormulaCompilesWithItsFlags)
{
    fresh_store(installation() + "/TAF");
    LoadShippedFormulas();
    // The flags are compared as a whole below, so a flag too many fails just as a missing one
    // does. The two columns keep apart where a formula is placed and what its code makes it.
    const struct {
        const char* name;
        uint32_t placement;
        uint32_t compiled;
    } kinds[] = {
        {"MA", kStudyMainChart, 0},
        {"MACD", kStudySubChart, 0},
        {"均线金叉", 0, kStudySelect},
        {"均线五彩K线", kStudyMainChart, kStudyColorKLine},
        {"MACD买卖", kStudyMainChart, kStudyTrade},
        {"放量预警", 0, kStudyAlert},
        {"高低点标注", kStudyMainChart, kStudyTagText},
        {"多空矩阵", 0, kStudyDrawMatrix},
        {"涨幅排序", 0, kStudySort},
        {"笔状态含中继（含均线强弱）", 0, kStudyDrawMatrix},
        {"笔状态不含中继", 0, kStudyDrawMatrix},
    };
    for (const auto& k : kinds) {
        // The store is searched by the GBK form of the name; the failure messages print the name
        // as written here.
        const std::string name = gbk(k.name);
        TAF_StudyPtr s;
        ASSERT_TRUE(store().FindStudy(name, s)) << k.name;
        EXPECT_EQ(s->flags, kStudySystem | k.placement | k.compiled) << k.name << ": as shipped";
        EXPECT_EQ(s->initWord, 1) << k.name;
    }
    std::vector<TAF_StudyPtr> all;
    store().GetAllStudies(all);
    // Pins the size of the shipped file: adding or dropping a formula there means changing this
    // number.
    EXPECT_EQ(all.size(), 35u);
    for (const auto& s : all) {
        TAF_CompileResultPtr compiled;
        // The compile result is asked for first and the formula looked up again afterwards, so
        // that flags changed by compiling would be seen.
        ASSERT_TRUE(store().GetCompileResult(s->name, compiled)) << s->name;
        TAF_StudyPtr after;
        ASSERT_TRUE(store().FindStudy(s->name, after));
        EXPECT_EQ(after->flags, s->flags) << s->name << ": compiling finds what the file says";
        std::vector<std::string> groups;
        // The type path is split at its first slash: the part before it selects a category, and
        // the part after it has to be among that category's groups.
        TAF_Manager::GetGroups(s->typePath.substr(0, s->typePath.find('/')), groups);
        EXPECT_NE(std::find(groups.begin(), groups.end(), s->typePath.substr(s->typePath.find('/') + 1)), groups.end())
            << s->name << ": a group of the category table";
    }
    for (const auto& f : sys_ref::Formulas()) EXPECT_TRUE(store().HasStudy(f.name)) << f.name;
}

TEST(SystemFormulas, TenBarsPinTheStartOfTheAveragesAndTheStopAndReverse)
{
    const double closes[] = {10, 11, 12, 11, 10, 9, 10, 11, 12, 13};
    std::vector<taf_test::Bar> bars;
    // The open equals the close, with the high one above and the low one below, so the first bar
    // runs from 9 to 11.
    for (int i = 0; i < 10; ++i)
        bars.push_back({20240102u + static_cast<uint32_t>(i), 0, closes[i], closes[i] + 1, closes[i] - 1, closes[i], 100, 1000});
    TAF_Context context;
    context.m_pSymbolData = taf_test::MakeData(bars);
    const taf_test::CalcRun run = taf_test::Calculate(context, "A:MA(C,3);B:EMA(C,3);S:SMA(C,3,1);R:SAR(3,5,20);");
    ASSERT_TRUE(run.ok);
    const double none = DBL_MAX;
    // MA at bar 3 is (11 + 12 + 11) / 3. EMA starts from the first close, so bar 1 is (10 * 2 + 2
    // * 11) / 4 = 10.5. SMA starts from 0, so bar 0 is 10 / 3. SAR is 0 before bar 2, where it
    // takes the lowest low, 9. At bar 4 it would be 9.34, but the low of 9 is under that, so it
    // turns to the highest high, 13. Bar 7 turns back to 8.
    const std::vector<double> expected[] = {
        {none, none, 11, 34.0 / 3, 11, 10, 29.0 / 3, 10, 11, 12},
        {10, 10.5, 11.25, 11.125, 10.5625, 9.78125, 9.890625, 10.4453125, 11.22265625, 12.111328125},
        {10.0 / 3, 53.0 / 9, 214.0 / 27, 725.0 / 81, 2260.0 / 243, 6707.0 / 729, 20704.0 / 2187, 65465.0 / 6561,
         209662.0 / 19683, 675203.0 / 59049},
        {0, 0, 9, 9.2, 13, 12.6, 12.14, 8, 8.4, 9.09},
    };
    const char* names[] = {"MA", "EMA", "SMA", "SAR"};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 10; ++i) EXPECT_TRUE(Same(expected[k][i], run.Line(k)[i])) << names[k] << " bar " << i;
}

class SystemFormulaReference : public CalcWorld {};

TEST_F(SystemFormulaReference, EveryLineAtEveryBarOfAStockAnIndexAndAFuturesContract)
{
    LoadShippedFormulas();
    const struct {
        const char* what;
        symbol_info symbol;
        uint16_t period;
        int count;
    } series[] = {
        {"stock days", {stock, "000001"}, 101, kDays},
        {"index days", {stock, "399001"}, 101, kDays},
        {"futures days", {futures, "CU2401"}, 101, kDays},
        {"stock minutes", {stock, "000001"}, 1, 5000},
        {"index minutes", {stock, "399001"}, 1, 5000},
    };
    for (const auto& s : series) {
        SCOPED_TRACE(s.what);
        const auto bars = Bars(s.symbol, s.period, s.count);
        const int n = bars->GetSize();
        // The longest average here spans 60 bars and is missing for the first 59. A short series
        // would leave little but missing values to compare.
        ASSERT_GT(n, 100);
        sys_ref::Bars columns;
        columns.open.assign(bars->GetOpenBuffer(), bars->GetOpenBuffer() + n);
        columns.high.assign(bars->GetHighBuffer(), bars->GetHighBuffer() + n);
        columns.low.assign(bars->GetLowBuffer(), bars->GetLowBuffer() + n);
        columns.close.assign(bars->GetCloseBuffer(), bars->GetCloseBuffer() + n);
        columns.volume.assign(bars->GetVolumeBuffer(), bars->GetVolumeBuffer() + n);
        for (const auto& f : sys_ref::Formulas()) {
            // Both sides work from the same bars, so the result does not depend on which prices
            // the server delivers.
            const auto expected = f.lines(columns);
            const auto actual = RunFormula(f.name, bars);
            // The loop below indexes both sides by line number, so a differing count has to stop
            // the test first.
            ASSERT_EQ(actual.size(), expected.size()) << f.name;
            for (size_t k = 0; k < expected.size(); ++k) {
                int wrong = 0;
                // Stops after three wrong bars of a line, so that one broken formula does not
                // print thousands of failures over 5000 minute bars.
                for (int i = 0; i < n && wrong < 3; ++i)
                    if (!Same(expected[k][static_cast<size_t>(i)], actual[k][static_cast<size_t>(i)])) {
                        ++wrong;
                        ADD_FAILURE() << f.name << " line " << k << " bar " << i << ": "
                                      << Same(expected[k][static_cast<size_t>(i)], actual[k][static_cast<size_t>(i)]).message();
                    }
            }
        }
    }
}

}  // namespace
