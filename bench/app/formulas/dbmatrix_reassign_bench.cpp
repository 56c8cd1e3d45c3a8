// Reassigning 5,000 members to the two-period matrix of 10 states (1,000 cells) as the view does
// at each tick, against the bare reads it is built on: the quote-list source's UpdateRecordset
// and GetCellText of the same members and items. Goal: at most 1.5 times the bare reads.
#include "app/formulas/matrix/dbmatrix/dbmatrix_states.h"
#include "app/lists/quote/quote_list_source.h"
#include "base/clock.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "bench/support/bench_run.h"
#include "data/item_registry.h"
#include "dmc/DmcApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/analysis_states.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int kMembers = 5000;

struct World {
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder tree, logs;
    std::vector<symbol_info> members;
    std::array<uint16_t, 4> items{0, 0, 0, 0};
    std::vector<unsigned short> asked;
    std::vector<MatrixItem> states;
    DBMatrixGrid grid;
    std::unique_ptr<CQuoteListSource> source;
    bool ready = false;

    World()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        XPath::SetProgramFileSource([this] { return tree.path() + "/velmor"; });
        DmcApi::SetLogPath(logs.path() + "/");
        quote_server::data_options data;
        data.stock_symbols = kMembers;
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(data));
        ready = QuoApi::Initialize(tree.path()) && QuoApi::AddMarket(1);
        std::vector<symbol_info> all;
        QuoApi::GetMarketSymbolInfoVector(all, 1, 15);
        for (const symbol_info& s : all)
            if (!QuoApi::SymbolIsIndex(s) && static_cast<int>(members.size()) < kMembers) members.push_back(s);
        GiveSnapshots();
        // The eight stroke states the server serves and two it never does: 10 states.
        const char* names[] = {"底", "顶", "底形成", "顶形成", "强底形成", "强顶形成", "向上", "向下", "未用一", "未用二"};
        const int values[] = {-1, 1, -3, 3, -5, 5, -10, 10, -7, 7};
        for (int i = 0; i < 10; ++i) {
            const std::string name = XStr::UTF82GBK(names[i]);
            states.push_back({values[i], name, name});
        }
        const uint16_t periods[4] = {102, 101, 5, 0};
        for (int k = 0; k < 3; ++k) items[static_cast<size_t>(k)] = CreateTADynaItemNo(6002, periods[k]);
        for (const uint16_t item : items)
            if (item != 0) asked.push_back(item);
        grid.Build(BuildDBMatrixHeaders(states, periods[0], periods[1]), BuildDBMatrixHeaders(states, periods[2], periods[3]));
        source = std::make_unique<CQuoteListSource>();
        ready = ready && static_cast<int>(members.size()) == kMembers && grid.Cells().size() == 1000;
    }
    // The quote module's service thread logs until it is stopped: it must end before the
    // process's statics (the log among them) go.
    ~World()
    {
        source.reset();
        QuoApi::Uninitialize();
    }

    // Every member's analysis snapshot, stored as the client stores the server's answer.
    void GiveSnapshots()
    {
        dm_rec_info fields;
        fields.append({23, 6000, 6001, 6002, 6003, 6004, 6008, 6009, 6010, 6011});
        const auto& periods = quote_server::analysis_periods();
        const auto& values = quote_server::allowed_analysis_values(6002);
        for (size_t m = 0; m < members.size(); ++m) {
            ta_memory_response_pkt2 resp;
            resp.sym = members[m];
            resp.rs = quote_server::blank_records(fields, static_cast<uint32_t>(periods.size()));
            for (size_t row = 0; row < periods.size(); ++row) {
                quote_server::put_number(resp.rs, static_cast<int>(row), 23, periods[row]);
                quote_server::put_number(resp.rs, static_cast<int>(row), 6002, values[(m * 7 + row * 3) % values.size()]);
            }
            dmc_QM::get_mutable_instance().recv_ta_memory_recovery(resp);
        }
    }
};

World* held = nullptr;

World& TheWorld()
{
    // Kept while the benchmarks run, taken down before the process exits.
    if (!held) {
        held = new World;
        bench_support::close_before_exit([] {
            delete held;
            held = nullptr;
        });
    }
    return *held;
}

void BM_ReassignMembers(benchmark::State& state)
{
    World& w = TheWorld();
    if (!w.ready) return state.SkipWithError("the quote module was not set up");
    for (auto _ : state) {
        PlaceMembersByStates(*w.source, w.members, w.items, w.states, w.grid);
        benchmark::DoNotOptimize(w.grid.Cells().data());
    }
}
BENCHMARK(BM_ReassignMembers)->Unit(benchmark::kMillisecond);

void BM_BareReads(benchmark::State& state)
{
    World& w = TheWorld();
    if (!w.ready) return state.SkipWithError("the quote module was not set up");
    for (auto _ : state) {
        w.source->UpdateRecordset(w.members, w.asked, false);
        for (size_t row = 0; row < w.members.size(); ++row)
            for (const uint16_t item : w.asked) {
                CString text;
                COLORREF colour = 0;
                benchmark::DoNotOptimize(w.source->GetCellText(static_cast<int>(row), item, text, colour));
            }
    }
}
BENCHMARK(BM_BareReads)->Unit(benchmark::kMillisecond);

}  // namespace
