// The paper-trading book's own time per bar, as the back-test drives it (a new day settles, the
// bar is fed, an order every tenth bar, positions looked up), over 6,000 and 60,000 one-minute
// bars: the time per bar must not grow with the bars and fills behind it.
#include "app/backtest/sim_trade.h"

#include <benchmark/benchmark.h>

namespace {

void BM_BookPerBar(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    constexpr int kPerDay = 240;
    const std::string code = "IF0001";
    for (auto _ : state) {
        XSimTrade trade;
        trade.Init(1);
        SimAccount account;
        account.feeRate = 0.00015f;
        trade.OpenAccount(account);
        trade.Transfer(account.id, 1, 1e6);
        int32_t day = 19000;
        bool holding = false;
        qen::xdate date;
        for (int b = 0; b < bars; ++b) {
            if (b % kPerDay == 0) {
                trade.Settle();
                qen::xdate::Jul_toDate(day++, date);
                trade.SetDate(date);
            }
            SimQuote q;
            q.market = 5;
            q.code = code;
            q.open = q.high = q.low = q.close = 100 + (b % 37) * 0.1;
            q.time = qen::xdatetime(date, qen::xtime(static_cast<uint8_t>(9 + b % kPerDay / 60),
                                                                  static_cast<uint8_t>(b % 60), 0));
            trade.UpdateQuote(q);
            if (b % 10 == 0) {
                SimQuote now;
                trade.GetQuote(5, code, now);
                int32_t order = 0;
                if (holding) {
                    std::vector<SimPosition> positions;
                    trade.GetPositions(account.id, 5, code, positions, false);
                    const uint32_t qty = positions.empty() ? 0 : positions[0].Current();
                    trade.PlaceOrder(account.id, 5, code, 12, 0, static_cast<float>(now.close), qty, order);
                } else {
                    uint32_t qty = 0;
                    trade.GetMaxQty(account.id, 5, code, static_cast<float>(now.close), qty);
                    trade.PlaceOrder(account.id, 5, code, 10, 0, static_cast<float>(now.close), qty, order);
                }
                holding = !holding;
            }
        }
        trade.Settle();
        std::vector<SimFill> fills;
        trade.GetHistoryFills(account.id, qen::xdate(), qen::xdate(), fills);
        benchmark::DoNotOptimize(fills.size());
    }
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_BookPerBar)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

}  // namespace
