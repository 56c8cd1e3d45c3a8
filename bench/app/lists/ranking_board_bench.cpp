// The ranking board's work per ranking answer (members of the list's block replaced, its source
// reloaded, the 20 rows' values read, the live registration renewed, the sheet repainted)
// against writing the same 20 rows' four texts into a plain sheet and painting it.
#include "bench/support/scratch_installation.h"
#include "app/config/config.h"
#include "app/lists/rankings/integrate_sort_view.h"
#include "app/lists/rankings/ranking_board_lists.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "controls/sheet/sheet_wnd.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>
#include <boost/serialization/singleton.hpp>

#include <filesystem>
#include <fstream>

namespace {

// Times two ways of getting 20 ranked stocks onto the screen. Each benchmark builds an
// Installation, which writes quote files into a temporary folder, points the process-wide path and
// quote services at it and picks the stocks. The board benchmark fills the shared dmc_QM store and
// then hands the view an event naming the list, while the sheet benchmark sets the texts itself.
// Both reverse the stock order from pass to pass and pump messages inside the timed loop.
constexpr int kRows = 20;
constexpr int kShanghaiShenzhenA = 3107;

void write(const std::string& path, const std::string& text)
{
    // The folders are made first because ofstream does not create them. The temporary stream
    // closes at the end of its statement, so the text is in the file when write returns.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

// An installation with a market of 60 stocks and a catalogue of the board's items.
struct Installation {
    Installation()
    {
        qen::winui::testing::EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        auto installation = quote_fixture::three_markets();
        installation.markets[0] = quote_fixture::stock_market(60);
        quote_fixture::write_installation(tree.path(), installation);
        QuoApi::Initialize(tree.path());
        for (const auto& m : installation.markets) QuoApi::AddMarket(m.id);
        std::string items;
        for (const unsigned short item : {103, 202, 341, 250, 196, 251, 214, 216})
            items += "<ITEM I=\"" + std::to_string(item) + "\" N=\"i\" D=\"2\" C=\"101\"/>";
        // The catalogue is written before the Load below, and item 202, which StoreAnswer ranks
        // by, is among its eight entries.
        write(tree / "Sys/ItemNo.xml", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ITEMNO_V1>" + items + "</ITEMNO_V1>\n");
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig().Load();
        QuoApi::GetSectionSymbolInfoVector(stocks, 0x0102, 15);
        // Cuts the list to 20 but never pads it: 60 stocks become 20, while 12 would stay 12.
        stocks.resize(std::min<size_t>(stocks.size(), kRows));
    }
    ~Installation()
    {
        // The destructor body runs before tree is destroyed, so the quote API is shut down while
        // its folder still exists.
        QuoApi::Uninitialize();
        bench_support::use_scratch_installation();
    }

    temp_folder tree;
    std::vector<symbol_info> stocks;
};

// The answer for list 0 as the client's network side stores it; the order alternates so that
// every answer changes the members.
std::shared_ptr<dm_evt_block_ranking_top_recovery> StoreAnswer(std::vector<symbol_info> symbols, bool reversed)
{
    if (reversed) std::reverse(symbols.begin(), symbols.end());
    get_block_ranking_top_response_pkt2 resp;
    resp.category = "SHSZ.AS";
    resp.item = 202;
    resp.count = kRows;
    resp.order = 1;
    dm_rec_info fields;
    fields.append({1, 2, 27, 29});
    resp.rs = quote_server::blank_records(fields, static_cast<uint32_t>(symbols.size()));
    // Only fields 1 and 2, the market and the code, are filled; 27 and 29 keep what blank_records
    // gave them. The order of symbols becomes the order of the rows.
    for (size_t i = 0; i < symbols.size(); ++i) {
        quote_server::put_number(resp.rs, static_cast<int>(i), 1, symbols[i].market);
        quote_server::put_text(resp.rs, static_cast<int>(i), 2, symbols[i].code);
    }
    // The rows go into the shared store. The event built below carries no rows, so what it
    // announces has to be stored before it is delivered.
    dmc_QM::get_mutable_instance().recv_get_block_ranking_top_recovery(resp);
    auto event = std::make_shared<dm_evt_block_ranking_top_recovery>();
    event->category = resp.category;
    event->item = resp.item;
    event->count = kRows;
    event->flag = 1;
    return event;
}

void BM_BoardTakesAnAnswer(benchmark::State& state)
{
    Installation installation;
    // Ranking requests made through this hook end in an empty function, so the answers come from
    // StoreAnswer.
    ranking_board::RankingRequester() = [](const std::string&, uint16_t, const qen::xdate&, uint32_t, bool) {};
    CWnd parent;
    // The height is 3 * (2 + 24 + 480) = 1518 pixels, the same for parent and view, so the parent
    // clips nothing.
    parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1800, 3 * (2 + 24 + 24 * kRows)), nullptr, 0);
    auto* view = new CNIntegrateSortView;
    view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1800, 3 * (2 + 24 + 24 * kRows)), &parent, 0xE801);
    view->SelectCategory(kShanghaiShenzhenA);
    const auto forward = StoreAnswer(installation.stocks, false);
    const auto backward = StoreAnswer(installation.stocks, true);
    qen::winui::testing::Pump();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        // Storing is inside the timed loop, so building the records counts too.
        StoreAnswer(installation.stocks, flip);
        view->OnBlockRankingTopEvent(flip ? backward : forward);
        qen::winui::testing::Pump();  // the repaint
    }
    parent.DestroyWindow();
}
BENCHMARK(BM_BoardTakesAnAnswer)->Unit(benchmark::kMicrosecond);

void BM_WriteTwentyRowsIntoASheet(benchmark::State& state)
{
    Installation installation;
    CWnd parent;
    parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 600, 24 * kRows), nullptr, 0);
    CSSheetWnd sheet;
    sheet.Create(WS_CHILD | WS_VISIBLE, 0, CRect(0, 0, 600, 24 * kRows), &parent, 1);
    for (int c = 0; c < 4; ++c) sheet.InsertColumn(c, L"!!", 0, 1, 150);
    for (int r = 0; r < kRows; ++r) sheet.InsertItem(-1, L"");
    qen::winui::testing::Pump();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        for (int r = 0; r < kRows; ++r) {
            // On a flipped pass row 0 takes stock 19 and row 19 takes stock 0, which needs all 20
            // stocks to be there. As 20 is even, no row keeps its stock: the first two columns
            // change from pass to pass, while the last two get the same texts again.
            const symbol_info& s = installation.stocks[static_cast<size_t>(flip ? kRows - 1 - r : r)];
            sheet.SetItemText(r, 0, XStr::ASC2UNC(s.code));
            sheet.SetItemText(r, 1, XStr::ASC2UNC("Stock " + s.code));
            sheet.SetItemText(r, 2, L"12.34");
            sheet.SetItemText(r, 3, L"5.67");
        }
        sheet.RedrawClient();
        qen::winui::testing::Pump();  // the repaint
    }
    parent.DestroyWindow();
}
BENCHMARK(BM_WriteTwentyRowsIntoASheet)->Unit(benchmark::kMicrosecond);

}  // namespace
