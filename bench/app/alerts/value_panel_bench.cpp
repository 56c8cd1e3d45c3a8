// The cloud value panel's reload when a new analysis snapshot of its stock arrives (event 1126),
// with the shipped layout file, against reading the same snapshot alone:
//   BM_PanelReloadOnNewSnapshot: the panel's handling of the event (goal: under twice the
//     yardstick);
//   BM_GetTAMemoryRecordsetAlone: the snapshot read into a record set of the fields the
//     panel's cells show, the yardstick.
#include "bench/support/scratch_installation.h"
#include "app/alerts/views/ta_yun_info_view.h"
#include "app/config/config.h"
#include "base/common/xpath.h"
#include "data/item_registry.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "platform/winui/frame.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <memory>
#include <vector>

namespace {

template <class T>
T& single() { return boost::serialization::singleton<T>::get_mutable_instance(); }

constexpr uint16_t kPeriods[] = {2, 3, 4, 5, 101, 102};

// The panel over the loopback's markets with the shipped layout, showing a stock whose
// snapshot (and its index's) the client holds.
struct PanelWorld {
    PanelWorld()
    {
        qen::winui::testing::EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        quote_server::data_options data;
        data.stock_symbols = 10;
        quote_fixture::write_installation(tree.path(), quote_server::server_installation(data));
        std::filesystem::copy_file(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/TAYunInfo.xml",
                                   tree.path() + "/Sys/TAYunInfo.xml", std::filesystem::copy_options::overwrite_existing);
        ready = QuoApi::Initialize(tree.path()) && QuoApi::AddMarket(1) && single<CConfig>().LoadTAYunInfo();
        ready = ready && Give(stock) && Give(QuoApi::GetSymbolMainIndex(stock));

        // A frame deletes itself with its window.
        frame = new CFrameWnd;
        frame->Create(nullptr, L"bench", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 800));
        panel = new CTAYunInfoView;
        panel->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 700), frame, 0xE900);
        panel->ChangeSymbol(stock);
        panel->RequestData(true);
        // The panel shows the snapshot: its day signal cell has a text.
        const auto* signal = dynamic_cast<const XCellString*>(panel->GetCell(CreateTADynaItemNo(6000, 101)));
        ready = ready && signal && !signal->GetText().IsEmpty();
        event = std::make_shared<dm_evt_new_ta_memory>();
        event->symbol = stock;
    }
    ~PanelWorld()
    {
        frame->DestroyWindow();
        QuoApi::Uninitialize();
        bench_support::use_scratch_installation();
    }

    // A snapshot of the analysis items at each period, as the server answers.
    static bool Give(const symbol_info& symbol)
    {
        dm_rec_info fields;
        fields.append(23);
        for (uint16_t item = 6000; item <= 6011; ++item) fields.append(item);
        ta_memory_response_pkt2 answer;
        answer.sym = symbol;
        answer.rs = quote_server::blank_records(fields, std::size(kPeriods));
        for (int row = 0; row < static_cast<int>(std::size(kPeriods)); ++row) {
            quote_server::put_number(answer.rs, row, 23, kPeriods[row]);
            for (uint16_t item = 6000; item <= 6011; ++item) quote_server::put_number(answer.rs, row, item, (item + row) % 5 - 2);
        }
        return dmc_QM::get_mutable_instance().recv_ta_memory_recovery(answer) < 100;
    }

    temp_folder tree;
    bool ready = false;
    const symbol_info stock{1, "000001"};
    CFrameWnd* frame = nullptr;
    CTAYunInfoView* panel = nullptr;
    std::shared_ptr<dm_evt_new_ta_memory> event;
};

void BM_PanelReloadOnNewSnapshot(benchmark::State& state)
{
    PanelWorld world;
    if (!world.ready) {
        state.SkipWithError("no snapshot");
        return;
    }
    for (auto _ : state) world.panel->OnNewTaMemoryEvent(world.event);
}
BENCHMARK(BM_PanelReloadOnNewSnapshot)->Unit(benchmark::kMicrosecond);

void BM_GetTAMemoryRecordsetAlone(benchmark::State& state)
{
    PanelWorld world;
    if (!world.ready) {
        state.SkipWithError("no snapshot");
        return;
    }
    // The period and the source fields of the layout's analysis cells.
    dm_rec_info fields;
    fields.append(23);
    for (const uint16_t item : {6000, 6001, 6002, 6003, 6004, 6008, 6009}) fields.append(item);
    qen::rs::recordset records(fields.fieldinfo_count(), fields.get_fieldinfo(), 1);
    for (auto _ : state) benchmark::DoNotOptimize(QuoApi::GetTAMemoryRecordset(world.stock, records));
}
BENCHMARK(BM_GetTAMemoryRecordsetAlone)->Unit(benchmark::kMicrosecond);

}  // namespace
