// The alert engine's checks, driven by hand: snapshots handed to the client as a server would
// answer them, the answer events offered to the engine, and one tick at a time.
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_memory.h"
#include "tests/app/alerts/alerter_world.h"

#include <gtest/gtest.h>

#include <functional>

namespace {


// Starts each test with one watched stock at 10.60 on a close of 10.00, with no limits set. Tests
// set limits, offer an answer, run one tick and look at the hits.
class AlerterChecks : public alerter_test::local_alerter_world {
protected:
    void SetUp() override
    {
        local_alerter_world::SetUp();
        // The tests below show 2 as the status in which alerts fire and 1 as one in which they do
        // not.
        market_status(2);
        // Item 106 is the close and item 103 the current price, which makes the change (10.6 -
        // 10.0) / 10.0 = 6 %.
        snapshot_of(kStock, {{106, 10.0}, {103, 10.6}});
        TAS_AlertSymbolPtr entry;
        ASSERT_TRUE(alerter.AddSymbol(kStock, entry));
        // Expected texts such as 10.30 rely on these two decimals.
        ASSERT_EQ(entry->digits, 2);
    }

    // Edits a copy, so limits that a test does not name keep their values, and passes it to
    // SetSymbolLimits, the call that arms a moved limit again.
    void Limits(const std::function<void(TAS_AlertSymbol&)>& edit)
    {
        TAS_AlertSymbolPtr entry;
        ASSERT_TRUE(alerter.FindSymbol(kStock, entry));
        TAS_AlertSymbol limits = *entry;
        edit(limits);
        ASSERT_TRUE(alerter.SetSymbolLimits(limits));
    }

    // The hits of one answer for the stock.
    std::vector<TAS_AlertInfoPtr> Answer()
    {
        // The offered answer is not checked until the tick, so the order of these calls matters. A
        // second call returns just the new hits, which is how the tests see that an alert has
        // fired once.
        offer_snapshot_answer(kStock);
        alerter.Tick();
        return hits();
    }
};

TEST_F(AlerterChecks, AnUpBreakFiresOnceUntilTheAlertsAreCleared)
{
    Limits([](TAS_AlertSymbol& s) { s.up_price = 10.3f; });
    auto first = Answer();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->caption, formula_test::gbk("现价(元)"));
    EXPECT_EQ(first[0]->description, formula_test::gbk("上破10.30元"));
    EXPECT_EQ(first[0]->symbol, kStock);
    EXPECT_FLOAT_EQ(first[0]->price, 10.6f);
    EXPECT_NEAR(first[0]->change, 6.0, 1e-4);
    EXPECT_EQ(first[0]->cycle, 0);
    EXPECT_EQ(alerter.GetLastAlert(), first[0]);

    EXPECT_TRUE(Answer().empty()) << "fired once";
    // Clearing arms the limit again although its value has not changed.
    alerter.ClearAlerts();
    EXPECT_EQ(Answer().size(), 1u) << "armed again";
    EXPECT_NE(alerter.GetLastAlert(), nullptr) << "the last hit outlives a clearing";
}

// Any change of a limit arms its alert again, however small; setting the same value does not.
TEST_F(AlerterChecks, ALimitMovedByAnyAmountIsArmedAgain)
{
    Limits([](TAS_AlertSymbol& s) { s.up_price = 10.3f; });
    ASSERT_EQ(Answer().size(), 1u);
    // At a price of 10.60: 10.3 again is no change, so no hit; 10.2 is a move and fires; 10.2
    // again does not; 11.3 is armed but lies above the price; 10.31 is a move and fires.
    const std::vector<std::pair<float, size_t>> moves = {{10.3f, 0}, {10.2f, 1}, {10.2f, 0}, {11.3f, 0}, {10.31f, 1}};
    for (const auto& [price, expected] : moves) {
        SCOPED_TRACE(price);
        const float up = price;
        Limits([up](TAS_AlertSymbol& s) { s.up_price = up; });
        EXPECT_EQ(Answer().size(), expected);
    }
}

TEST_F(AlerterChecks, EachLimitFiresOnItsSideOnly)
{
    // The stock trades at 10.60, up 6 % on a close of 10.00.
    struct Case {
        const char* what;
        std::function<void(TAS_AlertSymbol&)> limits;
        std::vector<std::string> descriptions;
    };
    const std::vector<Case> cases = {
        {"a down-break above the price", [](TAS_AlertSymbol& s) { s.down_price = 10.7f; }, {formula_test::gbk("下破10.70元")}},
        {"a down-break below the price", [](TAS_AlertSymbol& s) { s.down_price = 10.5f; }, {}},
        {"an up-break above the price", [](TAS_AlertSymbol& s) { s.up_price = 10.7f; }, {}},
        {"a change limit under the change", [](TAS_AlertSymbol& s) { s.change_limit = 5.5f; }, {formula_test::gbk("超过5.50%")}},
        {"a change limit over the change", [](TAS_AlertSymbol& s) { s.change_limit = 6.5f; }, {}},
        {"a negative change limit while the price rises", [](TAS_AlertSymbol& s) { s.change_limit = -3; }, {}},
        {"every limit at once, in order",
         [](TAS_AlertSymbol& s) {
             s.up_price = 10.5f;
             s.down_price = 10.8f;
             s.change_limit = 1;
         },
         {formula_test::gbk("上破10.50元"), formula_test::gbk("下破10.80元"), formula_test::gbk("超过1.00%")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Limits([&](TAS_AlertSymbol& s) {
            // Builds the entry anew from its symbol, name and digits, which sets the limits of the
            // previous case back to zero.
            s = TAS_AlertSymbol{s.symbol, s.name, s.digits};
            c.limits(s);
        });
        // Arms everything again, so a result does not depend on what fired in the cases before it.
        alerter.ClearAlerts();
        std::vector<std::string> got;
        for (const auto& hit : Answer()) got.push_back(hit->description);
        EXPECT_EQ(got, c.descriptions);
    }
}

TEST_F(AlerterChecks, ANegativeChangeLimitFiresWhenTheChangeFallsBelowIt)
{
    // 9.6 on a close of 10.0 is a change of -4 %, which lies between the two limits tried here:
    // not below -5, but below -3.
    snapshot_of(kStock, {{106, 10.0}, {103, 9.6}});
    Limits([](TAS_AlertSymbol& s) { s.change_limit = -5; });
    EXPECT_TRUE(Answer().empty()) << "down 4 % is above -5 %";
    Limits([](TAS_AlertSymbol& s) { s.change_limit = -3; });
    const auto hits = Answer();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0]->caption, formula_test::gbk("涨跌幅(%)"));
    EXPECT_EQ(hits[0]->description, formula_test::gbk("超过-3.00%"));
}

TEST_F(AlerterChecks, NothingFiresOutsideTradingButTheRequestsGoOn)
{
    Limits([](TAS_AlertSymbol& s) { s.up_price = 10.3f; });
    market_status(1);
    EXPECT_TRUE(Answer().empty());
    // The request for the stock's data is still made while the market is in a state where nothing
    // may fire.
    EXPECT_EQ(alerter.requests.size(), 1u);
    market_status(2);
    EXPECT_EQ(Answer().size(), 1u) << "the alert stayed armed";
}

TEST_F(AlerterChecks, OnlyAnswersForWatchedSymbolsAreChecked)
{
    Limits([](TAS_AlertSymbol& s) { s.up_price = 10.3f; });
    // Has the same market, price and close as the watched stock, so the missing hit can only come
    // from its not being watched.
    const symbol_info other{kStock.market, "000001"};
    snapshot_of(other, {{106, 10.0}, {103, 10.6}});
    offer_snapshot_answer(other);
    alerter.Tick();
    EXPECT_TRUE(hits().empty());
    // The next answer carries a price that would break the limit, but the limit went with the
    // symbol.
    alerter.RemoveSymbol(kStock);
    EXPECT_TRUE(Answer().empty()) << "no longer watched";
}

TEST_F(AlerterChecks, ACombinationFiresWhenEveryConditionHolds)
{
    // Makes a condition on item 103, the price, which holds while 10.60 is above the given value.
    auto above = [](double value, bool enabled = true) {
        auto c = std::make_shared<TAS_Memory>(formula_test::gbk("现价(元)"), kStudyKindQuote);
        c->SetItem(103);
        c->SetValue(value);
        c->SetEnabled(enabled);
        return c;
    };
    using list = std::vector<TAS_StudyPtr>;
    // A combination without conditions must not count as one whose conditions all hold.
    alerter.SetCombo("empty", {});
    // Both prices would hold, but one disabled condition is enough to keep the combination from
    // firing; it is not skipped over.
    alerter.SetCombo("disabled", list{above(10), above(10, false)});
    // 10.60 is above 10 but not above 11, so one of the two fails.
    alerter.SetCombo("failing", list{above(10), above(11)});
    alerter.SetCombo("holding", list{above(10), above(10.5)});
    const auto fired = Answer();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->caption, "holding");
    EXPECT_EQ(fired[0]->description, formula_test::gbk("组合预警"));
    // Combinations follow the same rule as limits: still holding at the next answer is no new hit.
    EXPECT_TRUE(Answer().empty()) << "fired once";
}

}  // namespace
