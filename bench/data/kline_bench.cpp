// The K-line objects over local data: a history read of 10,000 and 200,000 day bars against the
// bare quote-facade read of the same records (their ratio is the cost of building the bars);
// the fast path after a pushed snapshot against a full reload; and an analysis history of 5,000
// records read with one item column. The client's quote module is fed as a server would feed it
// (answers handed to its dispatch), without a network.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "base/clock.h"
#include "base/evtbase.h"
#include "data/xtadata.h"
#include "data/xtayun_history.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_net.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

using steady = std::chrono::steady_clock;

constexpr uint32_t trade_date = 20240315;
const symbol_info analysed{1, "000001"};

// Calendar days ending the day before the trade date, `count` of them, oldest first.
std::vector<qen::xdate> days_before_trade_date(int count)
{
    int32_t day = 0;
    qen::xdate::Jul_fromDate(day, qen::xdate(trade_date));
    std::vector<qen::xdate> days(static_cast<size_t>(count));
    for (int i = count - 1; i >= 0; --i)
        qen::xdate::Jul_toDate(--day, days[static_cast<size_t>(i)]);
    return days;
}

qen::rs::recordset new_records(std::initializer_list<uint16_t> items, uint32_t count)
{
    dm_rec_info info;
    for (const uint16_t item : items)
        info.append(item);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), count);
    rs.set_reccount(count);
    return rs;
}

class local_market {
public:
    local_market()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.stock_symbols = 2;
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(data));
        ready = QuoApi::Initialize(tree.path()) && QuoApi::AddMarket(1);
        dmc_net::get_mutable_instance().quote_group().add(
            std::make_shared<dmc_conn_t>(dmc_conn_t{conn, {0x85, "q", 1, 1, {1, 2, 3, 4}}}));
        market_status_response_pkt2 status;
        status.market = 1;
        status.date = qen::xdate(trade_date);
        status.time = qen::xtime(100000u);
        status.status = 1;
        ready = ready && deliver(status);
        for (const int bars : {10000, 200000}) {
            const symbol_info symbol = symbol_of(bars);
            ready = ready && QuoApi::ImportHistory(symbol, day_bars(bars), 101) < 100;
            act_memory_response_pkt2 snapshot;
            snapshot.sym = symbol;
            snapshot.rs = snapshot_record(10.0);
            ready = ready && deliver(snapshot);
            dmc_QM::get_mutable_instance().set_memory_state(symbol, 1);
        }
        ta_history_response_pkt2 analysis;
        analysis.sym = analysed;
        analysis.type = 101;
        analysis.after = analysis_records(5000);
        ready = ready && deliver(analysis);
        // One read first: what the reads make process-wide in the quote module then outlives this
        // object, whose end stops the module.
        XTAData first;
        first.m_symbol = symbol_of(10000);
        ready = ready && first.ReadHistoryData(10, 0);
        drain();
    }

    ~local_market() { QuoApi::Uninitialize(); }

    static symbol_info symbol_of(int bars) { return {1, bars == 10000 ? "100000" : "100001"}; }

    bool deliver(qen::net::pkt::npktbase& packet)
    {
        qen::binbuffer body;
        return packet.combine(body) && dmc_net::get_mutable_instance().dispatch_packet({conn, {packet.info.id, 7, 0}, body});
    }

    // A pushed snapshot of the symbol at another price.
    bool push(const symbol_info& symbol, double price)
    {
        memory_broadcast_pkt2 pushed;
        pushed.sym = symbol;
        pushed.rs = snapshot_record(price);
        const bool sent = deliver(pushed);
        drain();
        return sent;
    }

    void drain()
    {
        std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
        while (DmcApi::PopEvent(batch, 4096)) {
        }
    }

    bool ready = false;

private:
    static qen::rs::recordset day_bars(int count)
    {
        const auto days = days_before_trade_date(count);
        qen::rs::recordset rs = new_records({102, 104, 107, 108, 105, 211, 214}, static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i) {
            const double price = 10 + (i % 500) * 0.01;
            const double values[] = {price, price + 0.2, price - 0.2, price + 0.1, 1e5, 1e6};
            rs.get_field(i, 0).set(days[static_cast<size_t>(i)]);
            for (int f = 1; f < 7; ++f)
                rs.get_field(i, f).set(values[f - 1]);
        }
        return rs;
    }

    static qen::rs::recordset snapshot_record(double price)
    {
        qen::rs::recordset rs = new_records({101, 102, 103, 104, 106, 107, 108, 211, 214}, 1);
        const double values[] = {price, 10, 10, price + 0.5, price - 0.5, 2e5, 2e6};
        rs.get_field(0, 0).set(qen::xtime(100000u));
        rs.get_field(0, 1).set(qen::xdate(trade_date));
        for (int f = 2; f < 9; ++f)
            rs.get_field(0, f).set(values[f - 2]);
        return rs;
    }

    static qen::rs::recordset analysis_records(int count)
    {
        const auto days = days_before_trade_date(count);
        qen::rs::recordset rs = new_records({102, 101, 7000, 7001, 7025}, static_cast<uint32_t>(count));
        for (int i = 0; i < count; ++i) {
            rs.get_field(i, 0).set(days[static_cast<size_t>(i)]);
            rs.get_field(i, 1).set(qen::xtime(150000u));
            rs.get_field(i, 2).set(static_cast<unsigned short>(i % 1000));
            rs.get_field(i, 3).set(static_cast<unsigned short>(i % 100));
            rs.get_field(i, 4).set(0.5f);
        }
        return rs;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, tree;
    const qen::net::conninfo_t conn{901, 0};
};

local_market& market()
{
    static local_market instance;
    return instance;
}

XTAData* reader(XTAData& data, int bars)
{
    data.m_symbol = local_market::symbol_of(bars);
    data.ReadSymbolInfo();
    return &data;
}

// Counters: the bare facade read and the object's read of the same records, per read, and their
// ratio. The benchmark's own time is the object's read.
void BM_HistoryReadAgainstBareRead(benchmark::State& state)
{
    local_market& m = market();
    const int bars = static_cast<int>(state.range(0));
    if (!m.ready) {
        state.SkipWithError("the local market did not come up");
        return;
    }
    const symbol_info symbol = local_market::symbol_of(bars);
    double bare_s = 0, object_s = 0;
    for (auto _ : state) {
        const auto t0 = steady::now();
        qen::rs::recordset records;
        const dmresult_t r = QuoApi::GetHistoryByPos(records, symbol, 101, -1, bars, DividenMode{});
        const auto t1 = steady::now();
        XTAData data;
        reader(data, bars)->ReadHistoryData(bars, 0);
        const auto t2 = steady::now();
        if (r >= 100 || static_cast<int>(records.get_reccount()) != bars || data.GetSize() != bars + 1) {
            state.SkipWithError("the reads did not give every bar");
            return;
        }
        bare_s += std::chrono::duration<double>(t1 - t0).count();
        object_s += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["bare_ms"] = bare_s / n * 1e3;
    state.counters["kline_ms"] = object_s / n * 1e3;
    state.counters["ratio"] = bare_s > 0 ? object_s / bare_s : 0;
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_HistoryReadAgainstBareRead)->Arg(10000)->Arg(200000)->UseManualTime()->Unit(benchmark::kMillisecond);

// A read after a pushed snapshot: the same recovery range and enough bars, so the held records
// are made into bars again with the new snapshot, without reading the history.
void BM_FastPathAfterPushedSnapshot(benchmark::State& state)
{
    local_market& m = market();
    const int bars = static_cast<int>(state.range(0));
    XTAData data;
    if (!m.ready || !reader(data, bars)->ReadHistoryData(bars, 0)) {
        state.SkipWithError("the local market did not come up");
        return;
    }
    double price = 10;
    for (auto _ : state) {
        state.PauseTiming();
        price = price > 11 ? 10 : price + 0.01;
        m.push(data.m_symbol, price);
        state.ResumeTiming();
        data.ReadHistoryData(bars, 0);
    }
    if (data.GetSize() != bars + 1)
        state.SkipWithError("today's bar is missing");
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_FastPathAfterPushedSnapshot)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The same read when the held bars are gone: the history is read again.
void BM_FullReload(benchmark::State& state)
{
    local_market& m = market();
    const int bars = static_cast<int>(state.range(0));
    XTAData data;
    if (!m.ready) {
        state.SkipWithError("the local market did not come up");
        return;
    }
    reader(data, bars);
    for (auto _ : state) {
        data.Clear();
        data.ReadHistoryData(bars, 0);
    }
    if (data.GetSize() != bars + 1)
        state.SkipWithError("the read did not give every bar");
    state.SetItemsProcessed(state.iterations() * bars);
}
BENCHMARK(BM_FullReload)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// 5,000 analysis records with today's snapshot part, then one item column of all of them.
void BM_AnalysisHistoryWithColumn(benchmark::State& state)
{
    local_market& m = market();
    if (!m.ready) {
        state.SkipWithError("the local market did not come up");
        return;
    }
    XTAYunHistory history;
    history.m_symbol = analysed;
    history.m_nType = 101;
    qen::block<double> column;
    for (auto _ : state) {
        history.ReadTAHistoryData(5000, 0);
        history.GetItemDataBuffer(column, 7000, 0, history.GetSize());
        benchmark::DoNotOptimize(column.data());
    }
    if (history.GetSize() < 5000 || column.size() != static_cast<size_t>(history.GetSize()))
        state.SkipWithError("the records did not all come");
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_AnalysisHistoryWithColumn)->Unit(benchmark::kMicrosecond);

}  // namespace
