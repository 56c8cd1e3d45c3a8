// The quote list's per-cell and per-event costs against what they are built on: 50 rows of 20
// cells answered by the source against the value formatter alone, and one live snapshot of a
// shown symbol (its record refreshed and the 50 rows on screen re-sorted) against the bare
// record refresh.
#include "bench/support/scratch_installation.h"
#include "app/config/config.h"
#include "app/lists/quote/quote_list_source.h"
#include "app/pages/format/xformat.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <fstream>

namespace {

constexpr int kRows = 50, kColumns = 20;
// Twenty numeric snapshot items of the catalogue, in the order of the columns.
const std::vector<unsigned short> kItems = {103, 202, 201, 211, 106, 104, 107, 108, 212, 213,
                                            214, 203, 105, 109, 110, 111, 112, 113, 114, 115};

void write(const std::string& path, const std::string& text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// An installation with a market of 60 stocks, a catalogue of the twenty items and one list
// source over the stocks' section with records for the first 50.
struct ListBench {
    ListBench()
    {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        auto installation = quote_fixture::three_markets();
        installation.markets[0] = quote_fixture::stock_market(60);
        quote_fixture::write_installation(tree.path(), installation);
        QuoApi::Initialize(tree.path());
        for (const auto& m : installation.markets) QuoApi::AddMarket(m.id);
        std::string items, cols;
        for (const unsigned short item : kItems) {
            const std::string n = std::to_string(item);
            items += "<ITEM I=\"" + n + "\" N=\"i" + n + "\" D=\"7\" C=\"101\"/>";
            cols += "<COL I=\"" + n + "\"/>";
        }
        write(tree / "Sys/ItemNo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>" + items + "</ITEMNO_V1>\n");
        std::string lists;
        for (const char* list : {"COLUMNS", "COLUMNS_I", "COLUMNS_CHF", "COLUMNS_COMBO", "COLUMNS_TR"})
            lists += std::string("<") + list + ">" + cols + "</" + list + ">";
        write(tree / "Sys/QuoteList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V1>" + lists + "</QUOTELIST_V1>\n");
        write(tree / "Sys/TAYunList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V2>" + lists + "</QUOTELIST_V2>\n");
        write(tree / "Sys/PhaseStatList.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<QUOTELIST_V2>" + lists + "</QUOTELIST_V2>\n");
        CConfig& config = boost::serialization::singleton<CConfig>::get_mutable_instance();
        config.GetItemNoConfig().Load();
        config.GetQuoteListConfig().Load();
        SectionCmdIds().Add(0x0102);
        source.SetPage(GetSectionCmdId(0x0102));
        source.Load(true);
        std::vector<symbol_info> all;
        source.GetSymbols(all);
        shown.assign(all.begin(), all.begin() + std::min<size_t>(kRows, all.size()));
        source.UpdateRecordset(shown, kItems, false);
    }
    ~ListBench()
    {
        QuoApi::Uninitialize();
        bench_support::use_scratch_installation();
    }

    temp_folder tree;
    CQuoteListSource source;
    std::vector<symbol_info> shown;
};

ListBench& World()
{
    static ListBench world;
    return world;
}

void BM_QuoteListCells(benchmark::State& state)
{
    ListBench& world = World();
    CString text;
    COLORREF colour = 0;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row)
            for (const unsigned short item : kItems) {
                world.source.GetCellText(row, item, text, colour);
                benchmark::DoNotOptimize(text);
            }
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_QuoteListCells);

void BM_ValueFormatterAlone(benchmark::State& state)
{
    CString text;
    for (auto _ : state) {
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                CXFormat format;
                format.SetDecimals(2);
                format.SetFloat(10.25f + static_cast<float>(row + column));
                text = format.Format(CString());
                benchmark::DoNotOptimize(text);
            }
    }
    state.SetItemsProcessed(state.iterations() * kRows * kColumns);
}
BENCHMARK(BM_ValueFormatterAlone);

// A live snapshot of a shown symbol: its record refreshed, then the rows on screen re-sorted.
void BM_QuoteListLiveSnapshot(benchmark::State& state)
{
    ListBench& world = World();
    const std::vector<symbol_info> one{world.shown[kRows / 2]};
    for (auto _ : state) {
        world.source.UpdateRecordset(one, kItems, true);
        world.source.SortRowRange(202, 2, 0, static_cast<int>(world.shown.size()) - 1);
    }
}
BENCHMARK(BM_QuoteListLiveSnapshot);

void BM_BareRecordRefresh(benchmark::State& state)
{
    ListBench& world = World();
    const std::vector<symbol_info> one{world.shown[kRows / 2]};
    for (auto _ : state) world.source.UpdateRecordset(one, kItems, true);
}
BENCHMARK(BM_BareRecordRefresh);

}  // namespace
