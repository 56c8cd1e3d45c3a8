// The chip view and the scatter view at 300 x 600 and 1600 x 900.
//
// Chip recalculation: the cursor moved to another bar (Count + 200 bars held, 600 price levels,
// 7 periods of far-term bands) and the view repainted, at 1,000, 5,000 and 20,000 bars, against a
// plain repaint of the same view; goal: under 16 ms at 5,000 bars.
//
// Scatter: a server answer (event 1108) of 5,000 and 10,000 symbols turned into points, ranged
// and painted, against the pane drawing the same dots.
#include "app/chartviews/cost_settings.h"
#include "app/chartviews/star_view.h"
#include "app/chartviews/ta_cost_view.h"
#include "app/charts/xw_cost.h"
#include "app/charts/xw_star.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/cmd_ids.h"
#include "base/recordset.h"
#include "bench/app/charts/bench_canvas.h"
#include "data/xtadata.h"
#include "dmc/BlockApi.h"
#include "quote/module/q_events.h"

#include <benchmark/benchmark.h>
#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <cstdio>
#include <string>

namespace {

using namespace chart_bench;

// Day bars held locally: every read holds all of them.
class LocalBars : public XTAData {
public:
    // To be set before the first read, which sizes the buffers by it; at least 1, since the read
    // uses bar 0.
    int available = 1000;
    bool Initialize() override { return true; }
    void ReadSymbolInfo() override { m_nPriceDigit = 2; }
    bool IsFinished() override { return true; }
    bool ReadMemoryData(int, bool) override { return true; }
    // Both arguments are ignored: whatever range is asked for, the full set of bars is built again
    // with the same values.
    bool ReadHistoryData(int, int) override
    {
        const auto candles = kline_sample::MakeCandles(available, 7);
        Resize(available);
        int32_t day = 0;
        qen::xdate::Jul_fromDate(day, qen::xdate(19900103));
        for (int i = 0; i < available; ++i) {
            qen::xdate date;
            // Bars fall on successive calendar days, weekends included, so no two share a date and
            // a cursor time names exactly one bar.
            qen::xdate::Jul_toDate(day + i, date);
            m_vDatetime[static_cast<size_t>(i)] = qen::xdatetime(date.get_date(), 0);
            const auto& c = candles[static_cast<size_t>(i)];
            m_bufOpen[i] = c.open, m_bufHigh[i] = c.high, m_bufLow[i] = c.low, m_bufClose[i] = c.close;
            m_bufVolume[i] = 100000 + (i * 7919) % 50000;
            m_bufAmount[i] = m_bufVolume[i] * c.close;
        }
        // The float, so that every bar has a turnover.
        m_vAllvoData.assign(1, AllvoData{m_vDatetime[0].get_date(), 5e7f});
        return true;
    }
};

// Runs the benchmark's own loop, so a benchmark can call it only once. The iteration count is read
// after the loop, when it is final.
template <class Fn>
double MillisecondsPerIteration(benchmark::State& state, Fn&& fn)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) fn();
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    return spent.count() / static_cast<double>(state.iterations());
}

void BM_ChipRecalculationAgainstRepaint(benchmark::State& state)
{
    const int bars = static_cast<int>(state.range(0));
    Canvas canvas(300, 600);
    // The settings are shared by the whole program, so they are reset here before the load, and
    // nothing changed earlier in the run carries over.
    ProgramCostSettings() = CostSettings{};
    ProgramCostSettings().Load("/nonexistent/CostView.xml");  // the built-in settings, 7 periods
    auto* view = new CTACostView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 600), &canvas.owner, 1);
    auto data = boost::make_shared<LocalBars>();
    data->available = bars;
    view->ReplaceTAData(data);
    const symbol_info symbol{1, "600000"};
    view->ChangeSymbol(symbol);
    ChartState s;
    s.symbol = symbol;
    s.historyType = 101;
    s.divMode.mode = 1;
    // Count plus the extra bars comes to exactly the bars held. With 1,000 bars and the 200 extra
    // named at the top, Count is 800.
    s.count = bars - CTACostView::kExtraBars;
    s.top = 20, s.bottom = 580;
    s.minPrice = 1, s.maxPrice = 200, s.cursorPrice = 50;
    s.time = data->GetHisDatetime(0);
    view->ApplyChartState(s);  // the bars read
    // The baseline leaves the chart state alone: only the pane is invalidated and drawn, so no
    // cursor move is part of it.
    const double repaint = MillisecondsPerCall(20, [&] {
        view->GetPane().Invalidate();
        view->DrawContent(&canvas.dc);
    });
    int bar = 0;
    const double perMove = MillisecondsPerIteration(state, [&] {
        // 37 shares no factor with 1,000, 5,000 or 20,000, so the cursor visits each bar once
        // before it repeats and never stays where it was. At 1,000 bars it goes 37, 74 and so on
        // to 999, then 36.
        bar = (bar + 37) % bars;
        s.time = data->GetHisDatetime(static_cast<unsigned>(bar));
        view->ApplyChartState(s);
        view->DrawContent(&canvas.dc);
    });
    // The levels are those of the first period only; the test keeps begin() of an empty result
    // from being dereferenced.
    state.counters["levels"] = view->GetPane().GetResult().empty() ? 0.0 : static_cast<double>(view->GetPane().GetResult().begin()->second.size());
    state.counters["periods"] = static_cast<double>(view->GetPane().GetResult().size());
    state.counters["recalc_ms"] = perMove;
    state.counters["repaint_ms"] = repaint;
    state.counters["ratio"] = perMove / repaint;
    view->DestroyWindow();
}
BENCHMARK(BM_ChipRecalculationAgainstRepaint)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

// A user block of n symbols and the server's answer for them (X 103, Y 202).
struct ScatterSample {
    // The order matters: the block is created, then filled, then given a command id, and that id
    // is the page the view loads. The members and the answer use the same symbol list, so they
    // match one to one.
    explicit ScatterSample(int n)
    {
        const block_info block{"bench", "scatter"};
        BlockApi::Create(block.category, block.name);
        for (int i = 0; i < n; ++i) {
            char code[8];
            std::snprintf(code, sizeof code, "%06d", i);
            answer.symbols.push_back(symbol_info{static_cast<uint8_t>(1 + i % 2), code});
        }
        BlockApi::AddMembers(block, answer.symbols);
        AddBlockCmdId(block);
        page = GetBlockCmdId(block);
        // Two 8-byte doubles side by side, at offsets 0 and 8. The ids 103 and 202 must be the
        // ones given to LoadStar, or the view would look for other fields than the answer holds.
        const qen::rs::rs_fieldinfo_t infos[] = {{103, qen::rs::RS_DOUBLE, 0, 8}, {202, qen::rs::RS_DOUBLE, 8, 8}};
        answer.records = qen::rs::recordset(2, infos, static_cast<uint32_t>(n));
        answer.records.set_reccount(static_cast<uint32_t>(n));
        for (int d = 0; d < n; ++d) {
            // Spreads the dots over x 5.0 to 104.9 and y -10.00 to 9.99. For d = 1, x is 5 + 919 /
            // 10.0 = 96.9 and y is (729 - 1000) / 100.0 = -2.71. The products are int: d * 104729
            // overflows from d = 20,506, so a larger sample needs a wider type.
            const double x = 5 + (d * 7919) % 1000 / 10.0, y = ((d * 104729) % 2000 - 1000) / 100.0;
            answer.records.set_field_buffer(d, 0, &x);
            answer.records.set_field_buffer(d, 1, &y);
        }
    }
    // Undoes the program-wide changes, so that the next size can create a block of the same name
    // with its own members.
    ~ScatterSample()
    {
        boost::serialization::singleton<CSymbolManager>::get_mutable_instance().ResetSymbolList(page);
        BlockApi::Remove(block_info{"bench", "scatter"});
    }
    int page = 0;
    dm_evt_item_memory_recovery answer;
};

void BM_ScatterAnswerAgainstPaneDrawing(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Canvas canvas(1600, 900);
    ScatterSample sample(n);
    auto* view = new CStarView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1600, 900), &canvas.owner, 1);
    view->LoadStar(sample.page, 103, 202, true);
    // One answer is handled before the baseline is taken, so that the pane already holds the dots
    // it is timed on.
    view->OnItemMemory(sample.answer);
    view->RequestData(true);
    const double paneOnly = MillisecondsPerCall(10, [&] {
        view->GetPane().Invalidate();
        view->GetPane().Draw(&canvas.dc);
    });
    const double perAnswer = MillisecondsPerIteration(state, [&] {
        view->OnItemMemory(sample.answer);
        view->RequestData(true);
        view->DrawContent(&canvas.dc);
    });
    state.counters["dots"] = static_cast<double>(view->GetPane().GetPoints().size());
    state.counters["answer_ms"] = perAnswer;
    state.counters["pane_ms"] = paneOnly;
    state.counters["ratio"] = perAnswer / paneOnly;
    // The view goes while the sample's page and the canvas's parent window still exist; both are
    // destroyed only when the function returns.
    view->DestroyWindow();
}
BENCHMARK(BM_ScatterAnswerAgainstPaneDrawing)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
