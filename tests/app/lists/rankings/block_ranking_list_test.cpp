// The block ranking lists: the days from the local day bars, the requests of a category and a
// ranking, answers placed by their own day and only when asked for, cell texts, the selected
// block's highlight across the days, and the two-minute refresh.
#include "app/charts/chart_color.h"
#include "app/lists/rankings/block_ranking_list_view.h"
#include "app/shell/symbol_manager.h"
#include "quote/module/q_events.h"
#include "tests/app/lists/rankings/block_ranking_world.h"

#include <map>

namespace ranking_test {
namespace {

using qen::winui::testing::Pump;

// The client as the view sees it: requests kept, answers read from what the test put in.
class FakeBlockRankingLink : public BlockRankingLink {
public:
    bool IsConnected() override { return connected; }
    bool Request(const std::string& category, uint16_t item, const qen::xdate& date, uint32_t count, bool top) override
    {
        asks.push_back({category, item, date, count, top});
        return true;
    }
    bool Read(qen::rs::recordset& out, const std::string& category, uint16_t item, const qen::xdate& date,
              uint32_t count, bool top) override
    {
        for (const auto& [ask, records] : answers)
            if (ask == BlockRankingAsk{category, item, date, count, top}) {
                out = records;
                return true;
            }
        return false;
    }

    // The answer the store holds for a request from now on.
    void Store(const BlockRankingAsk& ask, const qen::rs::recordset& records)
    {
        for (auto& [stored, held] : answers)
            if (stored == ask) {
                held = records;
                return;
            }
        answers.push_back({ask, records});
    }

    bool connected = true;
    std::vector<BlockRankingAsk> asks;
    std::vector<std::pair<BlockRankingAsk, qen::rs::recordset>> answers;
};

using Ranked = std::vector<std::pair<symbol_info, double>>;

// Blocks a to b (block indexes), each with the value given.
Ranked Blocks(int first, int last, double value = 1.0)
{
    Ranked ranked;
    for (int n = first; n <= last; ++n) ranked.push_back({BlockIndex(n), value});
    return ranked;
}

class BlockRankingList : public RankingWorld {
protected:
    void SetUp() override
    {
        RankingWorld::SetUp();
        if (localDays > 0) days = ImportIndexDays(localDays);
        for (int n = 1; n <= kBlockIndexes; ++n) MakeIndexedBlock("QEN行业", n, n % 7 + 1);
        frame = MakeFrame(CSize(1000, 700));
        ASSERT_NE(frame, nullptr);
        view = CreateViewOf<CBlockRankingListView>(frame, CRect(0, 0, 960, 640));
        ASSERT_NE(view, nullptr);
        auto owned = std::make_unique<FakeBlockRankingLink>();
        link = owned.get();
        view->SetLink(std::move(owned));
        Pump();
        frame->Forget();
    }

    // Chooses a category and a ranking as the tabs and the quick bar do.
    void Choose(UINT category, UINT ranking)
    {
        view->OnCommand(ranking);
        link->asks.clear();
        view->OnCommand(category);
        Pump();
        frame->Forget();
    }

    // The day `back` days before the newest (0 the newest).
    qen::xdate Day(int back) const { return days[days.size() - 1 - static_cast<size_t>(back)]; }

    void Answer(const BlockRankingAsk& ask, const Ranked& blocks)
    {
        link->Store(ask, RankingRecords(blocks));
        auto evt = std::make_shared<dm_evt_block_ranking_top_recovery>();
        evt->category = ask.category;
        evt->item = ask.item;
        evt->date = ask.date;
        evt->count = ask.count;
        evt->flag = ask.top ? 1 : 0;
        view->OnBlockRankingTopEvent(evt);
    }

    std::wstring Cell(int row, int column) { return std::wstring(view->GetSheet().GetItemText(row, column).GetString()); }
    // The name part of a cell ("板块3(4)"), empty for an empty cell.
    std::wstring NameAt(int row, int column)
    {
        const std::wstring text = Cell(row, column);
        return text.substr(0, text.find(L'='));
    }
    static std::wstring NameOf(int n) { return wide(("板块" + std::to_string(n) + "(" + std::to_string(n % 7 + 1) + ")").c_str()); }

    int localDays = 70;
    std::vector<qen::xdate> days;
    page_test::TestFrame* frame = nullptr;
    CBlockRankingListView* view = nullptr;
    FakeBlockRankingLink* link = nullptr;
};

TEST_F(BlockRankingList, EachDayOfTheLocalBarsIsAskedForNewestFirst)
{
    ASSERT_EQ(view->GetGrid().Days().size(), 60u) << "at most 60 of the 70 local days";
    EXPECT_EQ(view->GetGrid().Days().front(), days.back());

    struct Case {
        const char* name;
        UINT ranking;
        uint16_t item;
        std::vector<std::pair<uint32_t, bool>> perDay;  // count and top flag of each request of a day
        std::vector<std::wstring> firstLabels;
        int rows;
    };
    const Case cases[] = {
        {"change", CBlockRankingListView::kChangeCommand, 202, {{10, true}, {10, false}}, {L"1", L"10", L"10", L"1"}, 20},
        {"limit-up", CBlockRankingListView::kLimitUpCommand, 2051, {{15, true}}, {L"1", L"10", L"11", L"15"}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link->asks.clear();
        Choose(1232, c.ranking);
        ASSERT_EQ(link->asks.size(), 60 * c.perDay.size());
        for (size_t i = 0; i < link->asks.size(); ++i) {
            const BlockRankingAsk& ask = link->asks[i];
            const size_t day = i / c.perDay.size();
            EXPECT_EQ(ask.category, "BI.QENHY");
            EXPECT_EQ(ask.item, c.item);
            EXPECT_EQ(ask.date, Day(static_cast<int>(day))) << "request " << i;
            EXPECT_EQ(ask.count, c.perDay[i % c.perDay.size()].first);
            EXPECT_EQ(ask.top, c.perDay[i % c.perDay.size()].second);
        }
        ASSERT_EQ(view->GetSheet().GetItemCount(), c.rows);
        const int rows[] = {0, 9, 10, c.rows - 1};
        for (int k = 0; k < 4; ++k) EXPECT_EQ(Cell(rows[k], 0), c.firstLabels[static_cast<size_t>(k)]);
    }

    // Every category tab asks with its own code.
    for (const BlockRankingCategory& category : CBlockRankingListView::Categories()) {
        if (category.command == 0) continue;
        link->asks.clear();
        Choose(static_cast<UINT>(category.command), CBlockRankingListView::kLimitUpCommand);
        ASSERT_FALSE(link->asks.empty());
        EXPECT_EQ(link->asks.front().category, category.code);
    }

    // Away from the servers nothing is asked and what is shown stays.
    Answer({"BI.GN", 2051, Day(0), 15, true}, Blocks(1, 3));
    link->connected = false;
    link->asks.clear();
    view->OnCommand(1211);
    EXPECT_TRUE(link->asks.empty());
    EXPECT_EQ(NameAt(0, 1), NameOf(1));
}

class BlockRankingListWithoutDays : public BlockRankingList {
protected:
    void SetUp() override
    {
        localDays = 0;
        BlockRankingList::SetUp();
    }
};

TEST_F(BlockRankingListWithoutDays, NothingIsAskedFor)
{
    Choose(1232, CBlockRankingListView::kChangeCommand);
    EXPECT_TRUE(view->GetGrid().Days().empty());
    EXPECT_TRUE(link->asks.empty());
}

TEST_F(BlockRankingList, CellsShowNameMembersAndValue)
{
    struct Case {
        UINT ranking;
        uint16_t item;
        uint32_t count;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {CBlockRankingListView::kChangeCommand, 202, 10, 0.0, "板块1(2)=0.00%:1"},
        {CBlockRankingListView::kChangeCommand, 202, 10, -0.01, "板块1(2)=-0.01%:0"},
        {CBlockRankingListView::kChangeCommand, 202, 10, 3.456, "板块1(2)=3.46%:1"},
        {CBlockRankingListView::kLimitUpCommand, 2051, 15, 7.9, "板块1(2)=7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Choose(1232, c.ranking);
        Answer({"BI.QENHY", c.item, Day(0), c.count, true}, {{BlockIndex(1), c.value}});
        EXPECT_EQ(Cell(0, 1), wide(c.text));
    }
}

TEST_F(BlockRankingList, AnAnswerFillsTheColumnOfItsOwnDayWhenItWasAskedFor)
{
    Choose(1232, CBlockRankingListView::kChangeCommand);
    // The third day answers first: it still goes to the third column.
    Answer({"BI.QENHY", 202, Day(2), 10, true}, Blocks(1, 10));
    EXPECT_EQ(NameAt(0, 3), NameOf(1));
    EXPECT_EQ(Cell(0, 1), L"");

    // The board's ranking, another category, and a day outside the columns are not this list's.
    Answer({"SHSZ.AS", 202, Day(0), 20, true}, Blocks(11, 30));
    Answer({"BI.GN", 202, Day(0), 10, true}, Blocks(11, 20));
    Answer({"BI.QENHY", 202, Day(65), 10, true}, Blocks(11, 20));
    for (int column = 1; column <= 60; ++column)
        if (column != 3) EXPECT_EQ(Cell(0, column), L"") << "column " << column;

    // A top answer of 8 leaves the bottom answer of the day from row 8 on.
    Answer({"BI.QENHY", 202, Day(0), 10, true}, Blocks(1, 8));
    Answer({"BI.QENHY", 202, Day(0), 10, false}, Blocks(21, 30, -1.0));
    EXPECT_EQ(NameAt(7, 1), NameOf(8));
    EXPECT_EQ(NameAt(8, 1), NameOf(21));
    EXPECT_EQ(NameAt(17, 1), NameOf(30));
    EXPECT_EQ(Cell(18, 1), L"");

    // An answer already taken is not placed twice; an empty one changes nothing.
    Answer({"BI.QENHY", 202, Day(0), 10, true}, Blocks(31, 40));
    EXPECT_EQ(NameAt(0, 1), NameOf(1));
    Answer({"BI.QENHY", 202, Day(1), 10, true}, {});
    EXPECT_EQ(Cell(0, 2), L"");

    // More blocks than rows: the rows end the column.
    Choose(1232, CBlockRankingListView::kLimitUpCommand);
    Answer({"BI.QENHY", 2051, Day(0), 15, true}, Blocks(1, 25));
    EXPECT_EQ(NameAt(14, 1), NameOf(15));
    EXPECT_EQ(view->GetSheet().GetItemCount(), 15);
}

TEST_F(BlockRankingList, TheSelectedBlockIsHighlightedOnEveryDay)
{
    Choose(1232, CBlockRankingListView::kLimitUpCommand);
    Answer({"BI.QENHY", 2051, Day(0), 15, true}, Blocks(1, 15));
    Pump();
    // The block at the top of the newest day is chosen and sent to the group.
    EXPECT_EQ(view->GetSelectedBlock(), BlockIndex(1));
    ASSERT_EQ(frame->delivered.size(), 2u);
    EXPECT_EQ(frame->delivered[0].code, 3);
    EXPECT_EQ(frame->delivered[0].first, "2:880001");
    EXPECT_EQ(frame->delivered[1].code, 9);
    EXPECT_EQ(frame->delivered[1].first, "0");
    frame->Forget();

    // Block 7 ranks 7th on the newest day, 12th on the one before, 3rd on the third.
    Ranked before = Blocks(1, 15), third = Blocks(1, 15);
    std::swap(before[6], before[11]);
    std::swap(third[6], third[2]);
    Answer({"BI.QENHY", 2051, Day(1), 15, true}, before);
    Answer({"BI.QENHY", 2051, Day(2), 15, true}, third);
    EXPECT_TRUE(frame->delivered.empty()) << "a chosen block stays chosen";

    tagSHEETNOTIFYSTR click{};
    click.hdr.idFrom = CBlockRankingListView::kSheetId;
    click.hdr.code = SSN_LBUTTONDOWN;
    click.nValue1 = 6, click.nValue2 = 1;
    view->SendMessage(WM_NOTIFY, CBlockRankingListView::kSheetId, reinterpret_cast<LPARAM>(&click));
    Pump();
    EXPECT_EQ(view->GetSelectedBlock(), BlockIndex(7));
    ASSERT_FALSE(frame->delivered.empty());
    EXPECT_EQ(frame->delivered[0].first, "2:880007");

    CRankingSheetWnd& sheet = view->GetSheet();
    struct Expect {
        int row, column;
        COLORREF background;
    };
    const Expect shown[] = {
        {6, 1, CBlockRankingListView::kLimitUpMiddle},
        {11, 2, CBlockRankingListView::kLimitUpLow},
        {2, 3, CBlockRankingListView::kHighlight},
    };
    for (const Expect& e : shown) {
        EXPECT_EQ(sheet.GetItemBkColor(e.row, e.column), e.background) << e.row << "-" << e.column;
        EXPECT_EQ(sheet.GetItemTextColor(e.row, e.column), RGB(255, 255, 255));
    }
    EXPECT_EQ(view->GetHighlighted().size(), 3u);
    EXPECT_EQ(sheet.GetItemBkColor(0, 1), XGetColor(1)) << "block 1 is no longer highlighted";
    EXPECT_EQ(sheet.GetItemTextColor(0, 1), XGetColor(9));

    // A cell without a block does nothing.
    click.nValue1 = 3, click.nValue2 = 40;
    view->SendMessage(WM_NOTIFY, CBlockRankingListView::kSheetId, reinterpret_cast<LPARAM>(&click));
    EXPECT_EQ(view->GetSelectedBlock(), BlockIndex(7));

    // A double click opens the block's chart.
    frame->Forget();
    click.hdr.code = SSN_DBLCLICK;
    click.nValue1 = 2, click.nValue2 = 3;
    view->SendMessage(WM_NOTIFY, CBlockRankingListView::kSheetId, reinterpret_cast<LPARAM>(&click));
    Pump();
    EXPECT_EQ(page_test::single<CSymbolManager>().GetCurrentSymbol(0), BlockIndex(7));
    ASSERT_FALSE(frame->delivered.empty());
    EXPECT_EQ(frame->delivered.back().code, 1);
    EXPECT_EQ(frame->delivered.back().first, "4403");
}

TEST_F(BlockRankingList, SwitchingTheRankingClearsTheChoiceAndTheNextAnswerChoosesAgain)
{
    Choose(1232, CBlockRankingListView::kLimitUpCommand);
    Answer({"BI.QENHY", 2051, Day(0), 15, true}, Blocks(5, 19));
    ASSERT_EQ(view->GetSelectedBlock(), BlockIndex(5));

    link->asks.clear();
    view->OnQuickBarCommand(CBlockRankingListView::kChangeEntry);
    EXPECT_TRUE(view->GetSelectedBlock().code.empty());
    Pump();
    EXPECT_EQ(view->GetItem(), 202);
    ASSERT_EQ(link->asks.size(), 120u);
    EXPECT_EQ(Cell(0, 1), L"") << "the cells of the other ranking go";
    const auto& items = view->GetQuickBar().GetItems();
    for (const XQuickBarItem& item : items)
        EXPECT_EQ(item.state == XWQuickBar::kChecked, item.id == CBlockRankingListView::kChangeEntry) << item.id;

    frame->Forget();
    Answer({"BI.QENHY", 202, Day(1), 10, true}, Blocks(9, 18));
    EXPECT_TRUE(view->GetSelectedBlock().code.empty()) << "nothing at the top of the newest day yet";
    Answer({"BI.QENHY", 202, Day(0), 10, true}, Blocks(3, 12));
    EXPECT_EQ(view->GetSelectedBlock(), BlockIndex(3));
    EXPECT_EQ(view->GetSheet().GetItemBkColor(0, 1), CBlockRankingListView::kHighlight);
}

TEST_F(BlockRankingList, TheRefreshAsksAgainAndKeepsWhatIsShown)
{
    Choose(1232, CBlockRankingListView::kLimitUpCommand);
    Answer({"BI.QENHY", 2051, Day(0), 15, true}, Blocks(1, 15));
    const auto first_pass = link->asks;
    link->asks.clear();
    view->SendMessage(WM_TIMER, CBlockRankingListView::kRefreshTimer, 0);
    EXPECT_EQ(link->asks, first_pass);
    EXPECT_EQ(NameAt(0, 1), NameOf(1)) << "cells stay until the answers come";
    EXPECT_EQ(view->GetSelectedBlock(), BlockIndex(1));

    // Block 1 drops out of the newest day: its old cell is no longer highlighted.
    Ranked refreshed = Blocks(2, 16);
    Answer({"BI.QENHY", 2051, Day(0), 15, true}, refreshed);
    EXPECT_EQ(NameAt(0, 1), NameOf(2));
    EXPECT_EQ(view->GetSelectedBlock(), BlockIndex(1));
    EXPECT_TRUE(view->GetHighlighted().empty());
}

TEST_F(BlockRankingList, TheFactoryMakesItForItsType)
{
    RegisterBlockRankingListView();
    CBaseView* made = MakeView(59, frame, frame);
    ASSERT_NE(made, nullptr);
    auto* list = dynamic_cast<CBlockRankingListView*>(made);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetViewType(), 59);
    ASSERT_EQ(list->GetTabs().GetButtonCount(), 6);
    CString caption;
    UINT id = 0;
    ASSERT_TRUE(list->GetTabs().GetButtonInfo(1, id, caption));
    EXPECT_EQ(std::wstring(caption.GetString()), wide("QEN行业"));
    EXPECT_EQ(id, 1232u);
}

}  // namespace
}  // namespace ranking_test
