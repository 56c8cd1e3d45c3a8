// The UI thread edits the lists and limits while the worker checks them: run under the
// sanitizers, this shows the edits and the checks never touch the same data unguarded.
#include "app/alerts/tas_alerter.h"
#include "app/alerts/tas_memory.h"
#include "tests/app/alerts/alerter_world.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {


class AlerterThreads : public alerter_test::local_alerter_world {};

TEST_F(AlerterThreads, EditsWhileTheWorkerTicksAreSafe)
{
    market_status(2);
    const symbol_info other{kStock.market, "000001"};
    for (const symbol_info& s : {kStock, other}) snapshot_of(s, {{106, 10.0}, {103, 10.6}});

    std::atomic<bool> done{false};
    std::atomic<int> ticks{0};
    std::thread worker([&] {
        while (!done) {
            offer_snapshot_answer(kStock);
            offer_snapshot_answer(other);
            alerter.Tick();
            ++ticks;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    auto condition = std::make_shared<TAS_Memory>(formula_test::gbk("现价(元)"), kStudyKindQuote);
    condition->SetItem(103);
    condition->SetValue(10);
    int popped = 0;
    // However slow the machine, the worker ticks many times while the edits go on.
    for (int round = 0; round < 300 || (ticks < 100 && round < 1000000); ++round) {
        for (const symbol_info& s : {kStock, other}) {
            TAS_AlertSymbolPtr entry;
            alerter.AddSymbol(s, entry);
            TAS_AlertSymbol limits = *entry;
            limits.up_price = 10.0f + static_cast<float>(round % 7) / 10;
            limits.change_limit = static_cast<float>(round % 5);
            alerter.SetSymbolLimits(limits);
        }
        alerter.SetCombo("c" + std::to_string(round % 3), {condition});
        alerter.AddFormula(condition);
        if (round % 4 == 0) alerter.RemoveSymbol(other);
        if (round % 6 == 0) alerter.ClearAlerts();
        if (round % 10 == 0) {
            alerter.RemoveCombo("c1");
            alerter.ClearFormulas();
        }
        std::vector<TAS_AlertSymbolPtr> symbols;
        alerter.GetSymbols(symbols);
        TAS_AlertInfoPtr hit;
        while (alerter.PopAlert(hit)) ++popped;
        alerter.GetLastAlert();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    done = true;
    worker.join();
    TAS_AlertInfoPtr hit;
    while (alerter.PopAlert(hit)) ++popped;
    EXPECT_GT(popped, 0) << "the worker checked while the lists changed";
}

}  // namespace
