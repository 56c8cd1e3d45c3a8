// The alert engine's lists, what it listens to, and how often it asks for each symbol.
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_memory.h"
#include "quote/module/q_events.h"
#include "tests/app/alerts/alerter_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <map>

namespace {

using alerter_test::recording_alerter;

// Checks an alert engine's own bookkeeping by calling it directly, with no server behind it. The
// list tests add, replace and remove entries, then compare the return values and pointers that
// come back. The queue test hands events straight to the receiver, and the pacing test ticks a
// recording engine through ten minutes of a manual clock and groups its requests by symbol. The
// symbols come from here: a different index gives a different code, index 0 being 100000.
symbol_info Stock(int i) { return {0x01, std::to_string(100000 + i)}; }

TEST(AlerterLists, AddingASymbolRefusesDuplicatesAndAFullList)
{
    TAS_Alerter alerter;
    TAS_AlertSymbolPtr first;
    ASSERT_TRUE(alerter.AddSymbol(Stock(0), first));
    EXPECT_EQ(first->symbol, Stock(0));
    EXPECT_EQ(first->up_price, 0.0f);
    // A refused duplicate still fills the out pointer, so the caller ends up with the watched
    // entry whether or not the add succeeded.
    TAS_AlertSymbolPtr again;
    EXPECT_FALSE(alerter.AddSymbol(Stock(0), again));
    EXPECT_EQ(again, first) << "the entry already there";

    // Index 0 is in already, so running up to kMaxSymbols - 1 fills the list exactly and index
    // kMaxSymbols is the first to be refused.
    for (int i = 1; i < TAS_Alerter::kMaxSymbols; ++i) {
        TAS_AlertSymbolPtr entry;
        ASSERT_TRUE(alerter.AddSymbol(Stock(i), entry)) << i;
    }
    // A full list has no entry to hand back, unlike a duplicate. Starting from a non-null pointer
    // makes a reset to null show up.
    TAS_AlertSymbolPtr untouched = first;
    EXPECT_FALSE(alerter.AddSymbol(Stock(TAS_Alerter::kMaxSymbols), untouched));
    EXPECT_EQ(untouched, first) << "out is left as it was";
    TAS_AlertSymbolPtr found;
    EXPECT_FALSE(alerter.FindSymbol(Stock(TAS_Alerter::kMaxSymbols), found));
}

// An entry a caller holds never changes under it: new limits come in as a new entry.
TEST(AlerterLists, LimitsChangeByReplacingTheEntry)
{
    TAS_Alerter alerter;
    TAS_AlertSymbolPtr held;
    alerter.AddSymbol(Stock(1), held);
    TAS_AlertSymbol limits = *held;
    limits.up_price = 10.3f;
    limits.down_price = 9.1f;
    limits.down_hint = 2;
    ASSERT_TRUE(alerter.SetSymbolLimits(limits));
    EXPECT_EQ(held->up_price, 0.0f);
    TAS_AlertSymbolPtr now;
    ASSERT_TRUE(alerter.FindSymbol(Stock(1), now));
    EXPECT_EQ(now->up_price, 10.3f);
    EXPECT_EQ(now->down_hint, 2);
    std::vector<TAS_AlertSymbolPtr> all;
    alerter.GetSymbols(all);
    // Comparing pointers shows that the old entry is gone from the list and that both lookups hand
    // out the same object.
    EXPECT_EQ(all, std::vector<TAS_AlertSymbolPtr>{now});

    limits.symbol = Stock(2);
    EXPECT_FALSE(alerter.SetSymbolLimits(limits)) << "not watched";
    alerter.RemoveSymbol(Stock(1));
    EXPECT_FALSE(alerter.FindSymbol(Stock(1), now));
}

TEST(AlerterLists, CombinationsKeepTheirOrderAndRefuseWhatIsNotThere)
{
    TAS_Alerter alerter;
    auto condition = std::make_shared<TAS_Memory>("c", kStudyKindQuote);
    EXPECT_TRUE(alerter.AddCombo("B"));
    EXPECT_FALSE(alerter.AddCombo("B"));
    alerter.SetCombo("A", {condition});
    EXPECT_FALSE(alerter.AddComboFormula("none", condition));
    EXPECT_FALSE(alerter.AddComboFormula("B", nullptr));
    EXPECT_TRUE(alerter.AddComboFormula("B", condition));
    // One condition may stand twice in a combination; a removal takes out a single occurrence, so
    // two become one.
    EXPECT_TRUE(alerter.AddComboFormula("B", condition));
    alerter.RemoveComboFormula("B", condition);
    std::vector<TAS_StudyPtr> b;
    alerter.GetComboFormulas("B", b);
    EXPECT_EQ(b.size(), 1u) << "one of the two removed";
    std::vector<std::string> names;
    alerter.GetComboNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
    alerter.RemoveCombo("B");
    std::vector<TAS_StudyPtr> gone = {condition};
    alerter.GetComboFormulas("B", gone);
    EXPECT_EQ(gone.size(), 1u) << "out unchanged for a name that is not a combination";
    // The vector still holds B and A from the earlier call, so getting just A shows that the
    // getter replaces the contents.
    alerter.GetComboNames(names);
    EXPECT_EQ(names, std::vector<std::string>{"A"});
    EXPECT_FALSE(alerter.AddFormula(nullptr));
}

// Pushed updates would only crowd the answers out of the queue: the engine takes the answers.
TEST(AlerterLists, AStartedEngineQueuesOnlyTheAnswersItChecks)
{
    TAS_Alerter alerter;
    ASSERT_TRUE(alerter.Start());
    EXPECT_TRUE(alerter.IsRunning());
    EXPECT_TRUE(alerter.Start()) << "already running";
    // The engine keeps its subscription after Stop, and with no worker to drain the queue the two
    // recovery events can be counted.
    alerter.Stop();
    EXPECT_FALSE(alerter.IsRunning());
    alerter.Receiver().OnEvent(std::make_shared<dm_evt_new_memory>());
    alerter.Receiver().OnEvent(std::make_shared<dm_evt_new_tmk>());
    alerter.Receiver().OnEvent(std::make_shared<dm_evt_memory_recovery>());
    alerter.Receiver().OnEvent(std::make_shared<dm_evt_tmk_recovery>());
    EXPECT_EQ(alerter.Receiver().GetCount(), 2);
}

// Each symbol is asked at most once a minute, and a long list is walked at one symbol a tick.
TEST(AlerterLists, EachSymbolIsAskedOnceAMinuteOrOncePerRoundOfTheList)
{
    struct Case {
        int symbols;
        int64_t spacing_ms;
    };
    for (const Case c : {Case{10, 60000}, Case{600, 120000}}) {
        SCOPED_TRACE(c.symbols);
        qen::manual_clock clock;
        qen::scoped_clock installed(clock);
        recording_alerter alerter;
        for (int i = 0; i < c.symbols; ++i) {
            TAS_AlertSymbolPtr entry;
            alerter.AddSymbol(Stock(i), entry);
        }
        const int64_t start = qen::clock::mono_ms();
        const auto tick = std::chrono::milliseconds(TAS_Alerter::kTickMs);
        // These 3000 ticks make ten minutes at 200 ms each. At one symbol a tick, 600 symbols need
        // 120 seconds a round, so there the list's length sets the spacing and not the minute.
        for (int t = 0; t < 10 * 60 * 5; ++t) {
            // Spacing is kept in monotonic time, so this jump, 200 seconds in, must neither stall
            // the requests nor bunch them.
            if (t == 1000) clock.set_local(2020, 1, 1);  // the wall clock set back years
            alerter.Tick();
            clock.advance(tick);
        }
        std::map<symbol_info, std::vector<int64_t>> times;
        for (const auto& r : alerter.requests) times[r.symbol].push_back(r.mono_ms - start);
        ASSERT_EQ(times.size(), static_cast<size_t>(c.symbols));
        for (const auto& [symbol, asked] : times) {
            ASSERT_EQ(asked.size(), static_cast<size_t>(10 * 60000 / c.spacing_ms)) << symbol.code;
            for (size_t i = 1; i < asked.size(); ++i) ASSERT_EQ(asked[i] - asked[i - 1], c.spacing_ms) << symbol.code;
        }
    }
}

}  // namespace
