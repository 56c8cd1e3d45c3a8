// Calculations whose data come from the loopback server, over 5,000 day bars of a stock:
//   INDEXC with QEN_INDEXDUO  the main index's bars are read again on every calculation (the
//                             bar cache is emptied at its start), its analysis history once per
//                             context;
//   VALUE('CV.HIS')           every calculation asks for the history and for today's values.
// Milliseconds per calculation, and as counters the requests the server receives per
// calculation, by kind, and the data objects a calculation reads. The server and a logged-in
// client are made once for the process; the answers of the warm-up calculation are in the
// client's store before the timing starts.
#include <benchmark/benchmark.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "base/clock.h"
#include "bench/support/loopback_client.h"
#include "data/xtadata.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "formula/calc/calculator.h"
#include "formula/calc/context.h"
#include "formula/compiler/compiler.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_events.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/quote_server.h"

namespace {

constexpr int bars = 5000;
const symbol_info own{1, "000002"};  // its main index is 399001
const symbol_info main_index{1, "399001"};

// The request kinds a calculation of these formulas can send.
struct request_kind {
    const char* name;
    uint32_t id;
};
const request_kind request_kinds[] = {
    {"bars", history_request_pkt2::ID},
    {"bars download", download_history_request_pkt2::ID},
    {"analysis history", ta_history_request_pkt2::ID},
    {"analysis history download", ta_download_history_request_pkt2::ID},
    {"analysis snapshot", ta_memory_request_pkt2::ID},
    {"snapshot", act_memory_request_pkt2::ID},
    {"value history", get_cvalue_history_request_pkt3::ID},
    {"value minutes", get_new_cvalue_minbase_request_pkt3::ID},
};

class loopback_market {
public:
    loopback_market()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.seed = 3;
        data.stock_symbols = 2;
        data.futures_symbols = 0;
        data.day_history_days = bars;
        data.minute_history_days = 1;
        server = std::make_unique<quote_server::quote_server>(qen_bench::quiet_server(server_tree.path(), data));
        ready = server->start();

        ready = ready && qen_bench::log_in_to(*server, data, client_tree.path());
        ready = ready && NetApi::RequestMarketStatus(1) && qen_bench::wait_for_kind(dm_evt_market_status::KIND, 1);

        auto own_bars = boost::make_shared<XTAData>();
        own_bars->m_symbol = own;
        own_bars->m_nType = 101;
        const auto days = quote_server::trading_days_before(qen::xdate(20240315u), bars);
        own_bars->Resize(bars);
        for (int i = 0; i < bars; ++i) {
            own_bars->m_vDatetime[i] = qen::xdatetime(days[i].get_date(), 0u);
            own_bars->m_bufOpen[i] = own_bars->m_bufHigh[i] = own_bars->m_bufLow[i] = own_bars->m_bufClose[i] =
                10 + (i % 37) * 0.1;
            own_bars->m_bufVolume[i] = 1e5;
            own_bars->m_bufAmount[i] = 1e6;
        }
        data_ = own_bars;
    }

    ~loopback_market()
    {
        NetApi::Stop();
        QuoApi::Uninitialize();
        if (server)
            server->stop();
    }

    static void drain() { qen_bench::drain_events(); }

    uint64_t requests(uint32_t id) const { return server->requests_seen(id); }

    // Waits until no more requests arrive for a while: those of the last calculation are in.
    void settle()
    {
        auto total = [this] {
            uint64_t n = 0;
            for (const auto& k : request_kinds)
                n += requests(k.id);
            return n;
        };
        uint64_t last = total();
        for (int quiet = 0; quiet < 20;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const uint64_t now = total();
            quiet = now == last ? quiet + 1 : 0;
            last = now;
        }
        drain();
    }

    boost::shared_ptr<XTAData> data_;
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder logs, server_tree, client_tree;
    std::unique_ptr<quote_server::quote_server> server;
    bool ready = false;
};

loopback_market& world()
{
    static loopback_market instance;
    return instance;
}

std::vector<uint64_t> request_counts(const loopback_market& w)
{
    std::vector<uint64_t> n;
    for (const auto& k : request_kinds)
        n.push_back(w.requests(k.id));
    return n;
}

// One formula's context and calculator, warmed up once for the process (Google Benchmark runs
// a benchmark function several times): the first calculation asks for what the client lacks,
// and its requests are kept for the counters.
struct warmed_formula {
    TAF_CompileResult compiled;
    TAF_Context context;
    TAF_Calculator calc;
    TAF_StudyData out;
    std::vector<uint64_t> first_requests;
    bool ok = false;

    warmed_formula(loopback_market& w, const char* source)
    {
        TAF_Compiler compiler;
        TAF_CompileError error;
        if (!w.ready || !compiler.CompileStudyFormula("BENCH", source, {}, compiled, error, nullptr))
            return;
        context.m_pSymbolData = w.data_;
        const std::vector<uint64_t> at_start = request_counts(w);
        calc.CalcStudyFormula(&context, {}, &compiled, &out);
        w.settle();
        first_requests = request_counts(w);
        for (size_t k = 0; k < first_requests.size(); ++k)
            first_requests[k] -= at_start[k];
        context.m_vHistoryCache.clear();  // read again now that the answers are held
        calc.CalcStudyFormula(&context, {}, &compiled, &out);
        w.settle();
        ok = true;
    }
};

void run_formula(benchmark::State& state, warmed_formula& f)
{
    loopback_market& w = world();
    if (!f.ok) {
        state.SkipWithError("the loopback server or the client did not start, or the formula does not compile");
        return;
    }
    const std::vector<uint64_t> before = request_counts(w);
    const size_t histories_before = f.context.m_vHistoryCache.size();
    size_t other_data = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.calc.CalcStudyFormula(&f.context, {}, &f.compiled, &f.out));
        other_data += f.context.m_vOtherData.size();
        // The answers to this calculation's requests are handled off the timed part.
        state.PauseTiming();
        w.drain();
        state.ResumeTiming();
    }
    w.settle();
    const double n = static_cast<double>(state.iterations());
    const std::vector<uint64_t> after = request_counts(w);
    for (size_t k = 0; k < std::size(request_kinds); ++k) {
        if (f.first_requests[k] > 0)
            state.counters[std::string("first calc requests: ") + request_kinds[k].name] =
                static_cast<double>(f.first_requests[k]);
        if (const uint64_t sent = after[k] - before[k]; sent > 0)
            state.counters[std::string("requests/calc: ") + request_kinds[k].name] = static_cast<double>(sent) / n;
    }
    state.counters["bar objects read/calc"] = static_cast<double>(other_data) / n;
    state.counters["analysis histories read/calc"] =
        static_cast<double>(f.context.m_vHistoryCache.size() - histories_before) / n;
    state.counters["bars"] = w.data_->GetSize();
    state.counters["last bar holds a value"] =
        f.out.m_nBarCount > 0 && f.out.Line(0) && f.out.Line(0)[f.out.m_nBarCount - 1] != 0;
}

void BM_IndexCloseWithBreadth(benchmark::State& state)
{
    static warmed_formula f(world(), "C0:INDEXC;D0:QEN_INDEXDUO;");
    run_formula(state, f);
}
BENCHMARK(BM_IndexCloseWithBreadth)->Unit(benchmark::kMillisecond);

void BM_ValueHistory(benchmark::State& state)
{
    static warmed_formula f(world(), "X:VALUE('CV.HIS');");
    run_formula(state, f);
}
BENCHMARK(BM_ValueHistory)->Unit(benchmark::kMillisecond);

}  // namespace
