// Record sets as a simulation file or a store could hold them, through the analysis data objects
// that turn records into bars and columns: bars appended and joined into weeks, a record merged
// into another, the item columns of an analysis history, and simulation runs up to several
// times. The first byte picks the period and the index flag, the rest is the record-set image;
// an image whose header does not fit its bytes is mended first, so that mutations of the records
// reach the readers rather than the soundness check.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/clock.h"
#include "data/xtadata.h"
#include "data/xtayun_history_simulated.h"
#include "dmc/QuoApi.h"
#include "fuzz/support/sound_recordset.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"

namespace {

constexpr uint16_t periods[] = {1, 2, 3, 6, 101, 102, 103, 2003, 201};

// The client's quote module once for the process: minute positions need the market's hours.
struct client {
    client()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        quote_fixture::write_installation(tree.path(), quote_server::server_installation({}));
        QuoApi::Initialize(tree.path());
        QuoApi::AddMarket(1);
    }
    // The module's service thread stops before the statics it logs to go.
    ~client() { QuoApi::Uninitialize(); }
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder tree;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static client once;
    if (size < 1 + sizeof(qen::rs::rs_header_t) || size > 1 << 20)
        return 0;
    const uint16_t period = periods[data[0] % (sizeof periods / sizeof periods[0])];
    const bool index = data[0] & 0x80;
    qen::binbuffer image(static_cast<uint32_t>(size - 1));
    std::memcpy(image.data(), data + 1, size - 1);
    if (!qen::rs::image_is_sound(image.data(), image.size()) &&
        !fuzz_support::make_recordset_sound(image.data(), image.size()))
        return 0;
    qen::rs::recordset records(image);
    const symbol_info symbol{1, "000002"};

    XTAData bars;
    bars.m_symbol = symbol;
    bars.m_nType = period;
    bars.m_bIndex = index;
    bars.MakeHistoryRecordset(records);
    for (int i = 1; i < bars.GetSize(); ++i)
        bars.GetHisData(static_cast<unsigned>(i), 202);

    XTAYunHistory history;
    history.m_rsHistory = records;
    qen::block<double> column;
    history.GetItemDataBuffer(column, 7000, 1, 5);

    XTAYunHistorySimulated::m_rsSimulate = records;
    XTAYunHistorySimulated::m_nSimulatePos = 0;
    XTAYunHistorySimulated simulation;
    simulation.m_symbol = symbol;
    simulation.m_nType = period;
    for (const uint32_t to : {94500u, 93000u, 150000u, 100000u})
        simulation.MakeTAHistoryData(qen::xdatetime(20240314u, 0u), qen::xdatetime(20240314u, to));

    // Last, as they change the records in place.
    if (const uint32_t n = records.get_reccount(); n > 1)
        XTAData::MergeHistoryRecord(records, 0, static_cast<int>(n - 1));
    XTAData::CombineMultiHistoryRecordset(records, 102);
    return 0;
}
