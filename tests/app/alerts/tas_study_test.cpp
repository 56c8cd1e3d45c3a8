// The conditions against the loopback server: quote-item comparisons on a pushed snapshot, and
// formula conditions on a stock's day bars, checked against the same formula run directly.
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/formulas/calc/bar_reader.h"
#include "formula/calc/study_data.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_server_world.h"

#include <boost/make_shared.hpp>

namespace alerts_test {

using formula_test::gbk;

namespace {


using formula_test::store;

// Each test gets a formula store in its own folder and a server with day bars. The formulas are
// built so that the bar on which each one holds is known in advance.
class Conditions : public kline_test::kline_server_world {
protected:
    // More than the 720 bars the direct runs ask for, so those runs are not cut short by missing
    // history.
    static constexpr int kDays = 760;

    void SetUp() override
    {
        // The order counts: the base world comes first, then the server is restarted with the
        // longer history, and only after the login can the bars be fetched.
        kline_server_world::SetUp();
        formula_test::fresh_store(store_folder.path());
        restart_server(kDays, 1);
        log_in();
        auto bars = boost::make_shared<XTAData>();
        made(bars.get(), symbol, 101, {1, {}});
        fetch_history(*bars, kDays);
        // CURRBARSCOUNT counts back from the last bar, which is 1, and BARSCOUNT(C) counts up from
        // the first, which is 0. The last number of a parameter is its default. ALERTPAST gives 5
        // as its text, an index beyond the formula's strings, so it must not count as an alert.
        const struct {
            const char* name;
            const char* source;
            std::vector<TAF_StudyParam> params;
        } formulas[] = {
            {"LASTK", "SELECT(CURRBARSCOUNT=K);", {{"K", 0, 1000, 1}}},
            {"LASTK3", "SELECT(CURRBARSCOUNT=K+A-B);", {{"K", 0, 1000, 1}, {"A", 0, 9, 4}, {"B", 0, 9, 4}}},
            {"BARK", "SELECT(BARSCOUNT(C)=K);", {{"K", 0, 1000, 0}}},
            {"ALERTK", "ALERT(CURRBARSCOUNT=K,'up');", {{"K", 0, 1000, 1}}},
            {"ALERTPAST", "ALERT(CURRBARSCOUNT=1,5);", {}},
            {"TRADEK", "BUY(CURRBARSCOUNT=K);SELL(CURRBARSCOUNT=J);", {{"K", 0, 1000, 1}, {"J", 0, 1000, 0}}},
        };
        for (const auto& f : formulas) {
            auto study = formula_test::study(f.name, f.source, kStudyUser, f.params);
            // Describe shows this text, so it is made different for each formula.
            study->description = gbk("描述") + f.name;
            ASSERT_TRUE(store().AddStudy(study)) << f.name;
        }
    }
    void TearDown() override
    {
        // The store is renewed here too, so the formulas added by SetUp do not stay behind for
        // later tests.
        formula_test::fresh_store(store_folder.path());
        kline_server_world::TearDown();
    }

    // The formula run directly over the stock's last `count` adjusted day bars.
    struct Direct {
        boost::shared_ptr<XTAData> bars;
        TAF_StudyData out;
    };
    // The checks are EXPECT because an ASSERT returns without a value and does not compile in a
    // function that returns one.
    std::unique_ptr<Direct> RunDirectly(const std::string& formula, const std::vector<double>& params, int count)
    {
        auto direct = std::make_unique<Direct>();
        direct->bars = taf_calc::MakeBars(symbol, 101, {1, {}}, false);
        EXPECT_TRUE(direct->bars->ReadHistoryData(count, 0));
        TAF_CompileResultPtr compiled;
        EXPECT_TRUE(store().GetCompileResult(formula, compiled)) << formula;
        EXPECT_TRUE(taf_calc::Calculate(formula, direct->bars, taf_calc::MakeSnapshot(symbol), params, *compiled,
                                        direct->out));
        return direct;
    }

    std::shared_ptr<TAS_TAStudy> Formula(const std::string& name, int days, int calc, std::vector<double> params)
    {
        auto condition = std::make_shared<TAS_TAStudy>(name, kStudyKindFormula);
        condition->SetDays(days);
        condition->SetCalcType(calc);
        condition->SetParams(params);
        return condition;
    }

    const symbol_info symbol{stock, "000001"};
    temp_folder store_folder;
};

TEST_F(Conditions, AQuoteItemComparedWithAValue)
{
    trading_with_snapshot(symbol);
    const double price = snapshot(symbol)[103];
    ASSERT_GT(price, 0);
    // 7 is none of the comparisons used here, and it holds for neither value tried. Item 60000 has
    // no value, and a missing value must satisfy nothing: read as 0 it would pass all three
    // comparisons below.
    const struct {
        uint16_t item;
        uint8_t op;
        double value;
        bool holds;
    } cases[] = {
        {103, kStudyOpGreater, price - 0.01, true}, {103, kStudyOpGreater, price, false},
        {103, kStudyOpEqual, price, true},          {103, kStudyOpEqual, price - 0.01, false},
        {103, kStudyOpEqual, price + 0.01, false},  {103, kStudyOpLess, price + 0.01, true},
        {103, kStudyOpLess, price, false},          {103, 7, price, false},
        {103, 7, price - 1, false},                 {60000, kStudyOpGreater, -1e9, false},
        {60000, kStudyOpLess, 1e9, false},          {60000, kStudyOpEqual, 0, false},
    };
    for (const auto& c : cases) {
        TAS_Memory condition(gbk("现价(元)"), kStudyKindQuote);
        condition.SetItem(c.item);
        condition.SetOp(c.op);
        condition.SetValue(c.value);
        // A quote condition has no result text of its own, so what the caller passed in must
        // survive.
        std::string text = "kept";
        EXPECT_EQ(condition.Evaluate(symbol, text), c.holds) << c.item << " op " << int(c.op) << " " << c.value;
        EXPECT_EQ(text, "kept");
    }
    TAS_Memory described("x", kStudyKindQuote);
    described.SetOp(kStudyOpLess);
    described.SetValue(9.6);
    // The description shows the value without decimals, so 9.6 appears as 10.
    EXPECT_EQ(described.Describe(), "< 10");
}

TEST_F(Conditions, TheLastBarsOfAFormulaAsTheCalculatorGivesThem)
{
    // A select condition looks at the last `days` bars, so with 3 days K=3 holds and K=4 does not.
    // Alerts and trades look at the last bar alone: ALERTK with K=2 fails despite its 3 days. In
    // TRADEK a parameter of 0 switches that side off, since the bar count starts at 1.
    const struct {
        const char* formula;
        int days;
        int calc;
        std::vector<double> params;
        const char* text;  // the result text when it holds
    } cases[] = {
        {"LASTK", 3, kCalcSelect, {1}, ""},   {"LASTK", 3, kCalcSelect, {3}, ""},
        {"LASTK", 3, kCalcSelect, {4}, ""},   {"LASTK", 1, kCalcSelect, {2}, ""},
        {"ALERTK", 3, kCalcAlert, {1}, "up"}, {"ALERTK", 3, kCalcAlert, {2}, ""},
        {"ALERTPAST", 1, kCalcAlert, {}, ""}, {"TRADEK", 5, kCalcTrade, {1, 0}, "买"},
        {"TRADEK", 5, kCalcTrade, {0, 1}, "卖"}, {"TRADEK", 5, kCalcTrade, {2, 0}, ""},
    };
    for (const auto& c : cases) {
        const auto direct = RunDirectly(c.formula, c.params, 720);
        const int n = direct->out.m_nBarCount;
        ASSERT_GE(n, 720) << c.formula;
        // What the condition must say, read off the direct run's outputs.
        bool expected = false;
        // The same rule as in the condition: several bars for a selection, one bar for an alert or
        // a trade.
        const int window = c.calc == kCalcSelect ? c.days : 1;
        for (int i = n - 1; i >= n - window; --i) {
            if (c.calc == kCalcSelect) expected |= direct->out.m_bufSelect[i] != 0;
            if (c.calc == kCalcAlert) expected |= direct->out.m_bufAlert[i] >= 0 && direct->out.m_bufAlert[i] < direct->out.m_vStrings.size();
            if (c.calc == kCalcTrade) expected |= direct->out.m_bufBuySell[i] != 0;
        }
        // Guards the table itself. If a formula stopped holding where the case says it does, the
        // condition and the direct run could agree on false and the test would prove nothing. The
        // calculation type is tested before params[0] because ALERTPAST has no parameters.
        EXPECT_EQ(expected, *c.text != 0 || (c.calc == kCalcSelect && c.params[0] <= c.days))
            << c.formula << ": the case means what it says";

        const auto condition = Formula(c.formula, c.days, c.calc, c.params);
        std::string text;
        EXPECT_EQ(condition->Evaluate(symbol, text), expected) << c.formula << " " << c.params[0];
        // When the condition does not hold, the text has to stay empty.
        EXPECT_EQ(text, gbk(c.text)) << c.formula;
    }
}

TEST_F(Conditions, StoredParametersOfAnotherCountGiveWayToTheDefaults)
{
    // Two stored values for a formula with three parameters. Both are dropped, not topped up: the
    // defaults give 1+4-4=1, the last bar, while 3 and 0 with the default 4 would give 3+0-4=-1,
    // which no bar meets.
    const auto condition = Formula("LASTK3", 1, kCalcSelect, {3, 0});
    std::string text;
    EXPECT_TRUE(condition->Evaluate(symbol, text)) << "K 1, A 4, B 4: the last bar";
    EXPECT_EQ(condition->GetParams(), (std::vector<double>{1, 4, 4})) << "the defaults stay in the condition";
    // Comes after Evaluate, so the description shows the defaults that replaced the stored values.
    EXPECT_EQ(condition->Describe(), "(1,4,4) " + gbk("日 近1周期内满足 描述") + "LASTK3");
}

// A condition may name a formula that is not in the store. It must then describe itself with an
// error text and fail quietly instead of selecting.
TEST_F(Conditions, AFormulaTheStoreDoesNotHold)
{
    const auto condition = Formula("NOT_THERE", 3, kCalcSelect, {});
    EXPECT_EQ(condition->Describe(), gbk("指标读取失败"));
    std::string text;
    EXPECT_FALSE(condition->Evaluate(symbol, text));
    EXPECT_FALSE(condition->Reload());
}

TEST_F(Conditions, ADateRangeTriesEveryBarOfTheRange)
{
    int held = 0;
    ASSERT_LT(QuoApi::GetHistoryCount(held, symbol, 101), 100);
    // The direct run takes the whole held history, so index 0 is the first bar and the indexes
    // match what BARSCOUNT counts.
    const auto direct = RunDirectly("BARK", {0}, held);
    const qen::xdatetime* times = direct->bars->GetDateTimeBuffer();
    // With more than 40 bars the range ends far from the newest ones, so a condition that tried
    // only the last bars would miss the hits.
    ASSERT_GT(direct->bars->GetSize(), 40);
    const qen::xdate first = times[0].get_date();
    // Index 10, which makes it the eleventh bar. It is the end of the range in all cases, so a hit
    // on 10 still counts and one on 11 does not.
    const qen::xdate tenth = times[10].get_date();
    // Each bar of the range is tried with its own window of `days` bars ending at it. For a range
    // starting at bar 6 and a hit on bar 5, one day sees bar 6 alone and fails, while two days see
    // bars 5 and 6 and hold. A begin date before the first bar is allowed.
    const struct {
        qen::xdate begin;
        int hit;  // the bar where SELECT holds
        int days;
        bool holds;
    } cases[] = {
        // The window of the first bars reaches before the first bar: those bars are left out and
        // the later bars of the range are still tried.
        {first, 5, 3, true},
        {qen::xdate(19900102u), 5, 3, true},
        {first, 5, 1, true},
        {first, 0, 3, true},
        {first, 10, 3, true},   // the range's last bar
        {first, 11, 3, false},  // past it
        {times[6].get_date(), 5, 1, false},
        {times[6].get_date(), 5, 2, true},
    };
    for (const auto& c : cases) {
        const auto condition = Formula("BARK", c.days, kCalcSelect, {double(c.hit)});
        condition->SetDateRange(c.begin, tenth);
        std::string text;
        EXPECT_EQ(condition->Evaluate(symbol, text), c.holds) << c.begin.tostr() << " hit " << c.hit << " days " << c.days;
    }
}

}  // namespace
}  // namespace alerts_test
