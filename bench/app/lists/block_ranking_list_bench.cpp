// The block ranking lists' cost per answer against what it is built on: a pass of 120 answers
// (the ten strongest and ten weakest blocks of 60 days) placed by the view, its names and member
// counts looked up, the selection highlighted and the sheet redrawn, against making the same
// ten cell texts, writing them into a ranking sheet and redrawing it.
#include "bench/support/scratch_installation.h"
#include "app/lists/rankings/block_ranking_list_view.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/winui/frame.h"
#include "platform/winui/testing.h"
#include "quote/module/q_events.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

namespace {

constexpr int kDays = 60, kBlocks = 40, kPerAnswer = 10;
const std::string kCategory = "BI.QENHY";

symbol_info BlockIndex(int n)
{
    char code[8];
    std::snprintf(code, sizeof code, "88%04d", n);
    return {2, code};
}

// Answers read from record sets made once.
class StoredAnswers : public BlockRankingLink {
public:
    bool IsConnected() override { return true; }
    bool Request(const std::string&, uint16_t, const qen::xdate&, uint32_t, bool) override { return true; }
    bool Read(qen::rs::recordset& out, const std::string&, uint16_t, const qen::xdate& date, uint32_t, bool top) override
    {
        const auto at = answers.find({date.get_date(), top});
        if (at == answers.end()) return false;
        out = at->second;
        return true;
    }
    std::map<std::pair<uint32_t, bool>, qen::rs::recordset> answers;
};

// An installation whose market 2 holds the reference index with 60 local days and 40 block
// indexes of blocks with members; a view in a window over it, answering from stored answers.
struct RankingBench {
    RankingBench()
    {
        qen::winui::testing::EnsureApplication();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        auto installation = quote_fixture::three_markets();
        quote_fixture::market_spec shanghai = quote_fixture::stock_market();
        shanghai.id = 0x02;
        shanghai.short_name = "SH";
        shanghai.secid_limit = "513";
        shanghai.sections = {{0x0201, "Index", "", "000001", 2, 100, 0}};
        shanghai.symbols = {{"000001", "Index", 0x0201, 1, -1, ""}};
        for (int n = 1; n <= kBlocks; ++n) shanghai.symbols.push_back({BlockIndex(n).code, "Block " + std::to_string(n), 0x0201, 1, -1, ""});
        shanghai.other_times.clear();
        shanghai.ta_his_symbols.clear();
        installation.markets.push_back(shanghai);
        quote_fixture::write_installation(tree.path(), installation);
        QuoApi::Initialize(tree.path());
        for (const auto& m : installation.markets) QuoApi::AddMarket(m.id);

        days = quote_server::trading_days_before(qen::xdate(20240316), kDays);
        dm_rec_info bar_fields;
        bar_fields.append({102, 104, 107, 108, 105, 211, 214});
        qen::rs::recordset bars = quote_server::blank_records(bar_fields, kDays);
        for (int i = 0; i < kDays; ++i) {
            quote_server::put_date(bars, i, 102, days[static_cast<size_t>(i)]);
            for (const uint16_t item : {104, 107, 108, 105}) quote_server::put_number(bars, i, item, 3000);
        }
        QuoApi::ImportHistory({2, "000001"}, bars, 101);

        for (int n = 1; n <= kBlocks; ++n) {
            const block_info block{"QEN", "Block " + std::to_string(n)};
            dmc_BM::get_mutable_instance().create_block(block.category, block.name);
            BlockApi::AddMembers(block, {{1, "000001"}, {1, "000002"}});
            BlockApi::SetBlockIndex(block, BlockIndex(n));
        }

        dm_rec_info fields;
        fields.append({1, 2, 27, 29});
        auto link = std::make_unique<StoredAnswers>();
        for (int d = 0; d < kDays; ++d)
            for (const bool top : {true, false}) {
                qen::rs::recordset rs = quote_server::blank_records(fields, kPerAnswer);
                for (int r = 0; r < kPerAnswer; ++r) {
                    const int n = (d + r + (top ? 0 : kPerAnswer)) % kBlocks + 1;
                    quote_server::put_number(rs, r, 1, 2);
                    quote_server::put_text(rs, r, 2, BlockIndex(n).code);
                    quote_server::put_number(rs, r, 27, top ? 5.0 - r * 0.3 : -0.2 - r * 0.3);
                    quote_server::put_number(rs, r, 29, r + 1);
                }
                link->answers[{days[static_cast<size_t>(d)].get_date(), top}] = rs;
            }
        for (int r = 0; r < kPerAnswer; ++r) names.push_back("Block " + std::to_string(r + 1));

        parent = new CFrameWnd;
        parent->Create(nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1000, 700));
        view = new CBlockRankingListView;
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 700), parent, 0xE801);
        view->SetLink(std::move(link));
        qen::winui::testing::Pump();
        view->OnCommand(CBlockRankingListView::kChangeCommand);
        view->OnCommand(1232);
        qen::winui::testing::Pump();

        sheet.Create(WS_CHILD | WS_VISIBLE, 13339, CRect(0, 0, 1000, 700), parent, 0xE802);
        sheet.InsertColumn(0, L"", 2, 0, 40);
        for (int c = 1; c <= kDays; ++c) sheet.InsertColumn(c, L"", 0, 0, 180);
        for (int r = 0; r < 2 * kPerAnswer; ++r) sheet.InsertItem(r, L"1");
    }
    ~RankingBench()
    {
        // The windows go while the application is still there.
        if (parent && ::IsWindow(parent->GetSafeHwnd())) parent->DestroyWindow();
        qen::winui::testing::Pump();
        QuoApi::Uninitialize();
        bench_support::use_scratch_installation();
    }

    // A refresh pass, then each of its answers.
    void AnswerPass()
    {
        view->SendMessage(WM_TIMER, CBlockRankingListView::kRefreshTimer, 0);
        for (const qen::xdate& day : days)
            for (const bool top : {true, false}) {
                auto evt = std::make_shared<dm_evt_block_ranking_top_recovery>();
                evt->category = kCategory;
                evt->item = 202;
                evt->date = day;
                evt->count = kPerAnswer;
                evt->flag = top ? 1 : 0;
                view->OnBlockRankingTopEvent(evt);
            }
    }

    temp_folder tree;
    std::vector<qen::xdate> days;
    CFrameWnd* parent = nullptr;  // deletes itself with its window
    CBlockRankingListView* view = nullptr;
    CRankingSheetWnd sheet;
    std::vector<std::string> names;  // of the blocks of an answer
};

void BM_BlockRankingAnswer(benchmark::State& state)
{
    // Made and taken down by each run: the windows must go before the process's exit.
    RankingBench w;
    for (auto _ : state) {
        w.AnswerPass();
        state.PauseTiming();
        qen::winui::testing::Pump();  // the refresh each pass posts to the view
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kDays * 2);
}
BENCHMARK(BM_BlockRankingAnswer);

// The floor: the ten texts of an answer made from its values, converted, written into their
// cells, and the sheet redrawn.
void BM_RankingSheetCellsOfAnAnswer(benchmark::State& state)
{
    RankingBench w;
    int column = 1;
    for (auto _ : state) {
        for (int r = 0; r < kPerAnswer; ++r) {
            const std::string text = BlockRankingCellText(202, w.names[static_cast<size_t>(r)], 2, 4.7f - 0.3f * r);
            w.sheet.SetItemText(r, column, XStr::ASC2UNC(text));
        }
        w.sheet.RedrawClient();
        column = column % kDays + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RankingSheetCellsOfAnAnswer);

}  // namespace
