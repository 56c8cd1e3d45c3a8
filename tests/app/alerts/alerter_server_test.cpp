// The alert engine against the loopback server: its own requests, the server's answers, and
// formula conditions run over the bars the client holds.
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_ta_study.h"
#include "tests/app/alerts/alerter_world.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_server_world.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace {


class AlerterServer : public kline_test::kline_server_world {
protected:
    void SetUp() override
    {
        kline_server_world::SetUp();
        formula_test::fresh_store(store_folder.path());
        restart_server(720, 3);
        log_in();
        trading_with_snapshot(kStock);
        alerter.subscribe();
        alerter.send = true;
        TAS_AlertSymbolPtr entry;
        ASSERT_TRUE(alerter.AddSymbol(kStock, entry));
    }
    void TearDown() override
    {
        formula_test::fresh_store(store_folder.path());
        kline_server_world::TearDown();
    }

    // One tick that asks for the stock, then the answer of that kind handed to the engine and
    // checked at the next tick.
    template <class Answer>
    std::vector<TAS_AlertInfoPtr> AskAndCheck()
    {
        forget_events();
        alerter.Tick();
        const auto answer = wait_for<Answer>([&](const Answer& e) { return e.symbol == kStock; });
        EXPECT_TRUE(answer) << "the engine asked the server";
        if (answer) alerter.Receiver().OnEvent(answer);
        alerter.Tick();
        return alerter_test::pop_hits(alerter);
    }

    void NextRequestDue() { clock.advance(std::chrono::milliseconds(TAS_Alerter::kRequestSpacingMs)); }

    const symbol_info kStock{stock, "000001"};
    temp_folder store_folder;
    alerter_test::recording_alerter alerter;
};

// Pushes move the price; the engine takes no notice until its own request is answered, and then
// fires the one limit the price has crossed, at that price.
TEST_F(AlerterServer, APushedPriceThatCrossesALimitFiresOnceOnTheNextAnswer)
{
    const double start = snapshot(kStock)[103];
    TAS_AlertSymbolPtr entry;
    ASSERT_TRUE(alerter.FindSymbol(kStock, entry));
    TAS_AlertSymbol limits = *entry;
    limits.up_price = static_cast<float>(start + 0.005);
    limits.down_price = static_cast<float>(start - 0.005);
    ASSERT_TRUE(alerter.SetSymbolLimits(limits));

    double price = start;
    for (int round = 0; round < 200 && price < limits.up_price && price > limits.down_price; ++round) {
        forget_events();
        server->push_now();
        ASSERT_TRUE(wait_for<dm_evt_new_memory>([&](const auto& e) { return e.symbol == kStock; }));
        price = snapshot(kStock)[103];
    }
    ASSERT_TRUE(price > limits.up_price || price < limits.down_price) << "the pushes moved the price";

    const uint64_t asked = server->requests_seen(act_memory_request_pkt2::ID);
    const auto hits = AskAndCheck<dm_evt_memory_recovery>();
    EXPECT_EQ(server->requests_seen(act_memory_request_pkt2::ID), asked + 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->caption, formula_test::gbk("现价(元)"));
    EXPECT_EQ(hits[0]->description.substr(0, 4), formula_test::gbk(price > limits.up_price ? "上破" : "下破"));
    EXPECT_FLOAT_EQ(hits[0]->price, static_cast<float>(snapshot(kStock)[103]));

    NextRequestDue();
    EXPECT_TRUE(AskAndCheck<dm_evt_memory_recovery>().empty()) << "fired once";
}

// A minute formula condition is asked when the day's intraday bars come back.
TEST_F(AlerterServer, AMinuteFormulaFiresOnTheIntradayAnswerWithItsPeriodAndWindow)
{
    formula_test::store().AddStudy(formula_test::study("RISE", "ALERT(C>0,'UP');"));
    // Five-minute bars are made from the one-minute history the client holds.
    forget_events();
    ASSERT_TRUE(NetApi::RequestHistory(kStock, 1, 3 * 240, true, false));
    ASSERT_TRUE(wait_for<dm_evt_history_recovery>([&](const auto& e) { return e.symbol == kStock && e.type == 1; }));

    struct Case {
        int days;
        const char* caption;
    };
    for (const Case c : {Case{3, "(5)RISE 3周期内"}, Case{1, "(5)RISE"}}) {
        SCOPED_TRACE(c.days);
        alerter.ClearFormulas();
        auto rise = std::make_shared<TAS_TAStudy>("RISE", kStudyKindFormula);
        rise->SetHisType(2);
        rise->SetDays(c.days);
        rise->SetCalcType(kCalcAlert);
        alerter.AddFormula(rise);
        NextRequestDue();
        const auto hits = AskAndCheck<dm_evt_tmk_recovery>();
        ASSERT_EQ(alerter.requests.back().minute_bars, true);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_EQ(hits[0]->caption, formula_test::gbk(c.caption));
        EXPECT_EQ(hits[0]->cycle, 2);
        EXPECT_EQ(hits[0]->description, "UP");
    }
}

}  // namespace
