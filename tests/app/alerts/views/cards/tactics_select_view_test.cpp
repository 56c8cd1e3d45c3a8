// The strategy cards: the painting rules (title, rows with and without a height, cell spacing,
// what is clickable), a click that fills the result blocks in order from the loopback cloud
// service, and the failures that leave the blocks as they were.
#include "app/account/cloud_http_cache.h"
#include "app/alerts/views/tactics_select_view.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "dmc/dmc_basemodule.h"
#include "platform/winui/dialog.h"
#include "tests/app/account/login_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tactics_select_test {
namespace {

using account_test::gbk;
using qen::winui::testing::Pump;
using qen::winui::testing::PumpUntil;

// The declaration promises UTF-8, so the groups are passed in as this file's own UTF-8 literals,
// while names read back from the view or the configuration are compared through gbk().
std::string Cards(const std::string& groups)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1><SELECT>" + groups +
           "</SELECT><RANKING TopNum=\"5\"/></CONFIG_V1>\n";
}

// The markup carries Action="1" whatever the text is. An empty text therefore gives a cell that
// has parameters but nothing to show, which the layout test uses to tell the two conditions for a
// clickable cell apart.
std::string Card(const char* text, const std::string& params)
{
    return std::string("<CELL Txt=\"") + text + "\" Action=\"1\" Color=\"3\">" + params + "</CELL>";
}

// Study and types are written as given and may hold comma-separated lists. The failure table
// passes two studies with one type to provoke the message about counts that do not match.
std::string Param(const char* block, const char* study, const char* types)
{
    return std::string("<PARAM Block=\"") + block + "\" Study=\"" + study + "\" Types=\"" + types + "\" AndOr=\"0\"/>";
}

// Each test drives a real view in a real window against the loopback service, with the two result
// blocks already in place. Expected picks are read from that service and not written into the
// tests.
class TacticsSelect : public account_test::login_world {
protected:
    void SetUp() override
    {
        login_world::SetUp();
        // Needs the base SetUp to have run first: the address of the service comes from the server
        // it provides.
        write_net({}, "  <CLOUDDATA URL=\"" + server->base_url() + "\"/>\n");
        // The client and the service get the same name and password here. The rejected-user case
        // later changes the client's side alone.
        config().GetUserInfo().SetUserName("tester");
        config().GetUserInfo().SetPassword("secret");
        server->cloud().add_user("tester", "secret");
        // The cache is one instance for the whole process, so it is emptied before and after a
        // test. Otherwise an answer kept from one test could stand in for a request the next one
        // means to make.
        CCloudHttpCache::Instance().Clear();
        for (const char* name : {"战法初选", "策略优选"}) {
            // Block names are held in GBK, so the UTF-8 literals are converted before the block is
            // created and given its command id.
            const block_info block(gbk("云选股"), gbk(name));
            dmc_BM::get_mutable_instance().create_block(block.category, block.name);
            AddBlockCmdId(block);
        }
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"cards", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    }

    void TearDown() override
    {
        // Destroying the parent also destroys the child views that tests leave open, and it
        // happens while the login world they work with still exists.
        parent.DestroyWindow();
        CCloudHttpCache::Instance().Clear();
        login_world::TearDown();
    }

    // Returns null when the window cannot be created, so callers assert on the result before using
    // it. They do not delete the view: it ends with DestroyWindow or together with the parent.
    CTacticsSelectView* MakeView(const std::string& xml)
    {
        write_file(XPath::GetSysPath(0) + "/TacticsSelect.xml", xml);
        // Load() starts from a fresh object, so cards from an earlier call cannot mix with the new
        // ones. The failure test relies on this, as it makes one view per case.
        config().GetTacticsSelectConfig() = CTacticsSelectConfig();
        config().GetTacticsSelectConfig().Load();
        auto* view = new CTacticsSelectView;
        if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 400), &parent, 0xE900)) return nullptr;
        // UpdateWindow paints at once instead of waiting for the message loop. The second round
        // needs Invalidate, because a window already painted has nothing left to update. Tests
        // thus read the hits as they stand after a repaint; a list that grew with each paint would
        // hold six instead of three in the layout test.
        view->UpdateWindow();
        Pump();
        view->Invalidate();
        view->UpdateWindow();
        Pump();
        return view;
    }

    // A click in the middle of the hit; waits for the run and its results.
    void Click(CTacticsSelectView& view, size_t hit)
    {
        // at() throws for a hit that does not exist, so a wrong index fails the test instead of
        // reading past the list.
        const CPoint at = view.GetHits().at(hit).rect.CenterPoint();
        view.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
        // The wait ends at once if the click started no run. A timeout leaves only this helper,
        // not the calling test, whose own expectations are still checked afterwards.
        ASSERT_TRUE(PumpUntil([&] { return !view.IsRunning(); }, 120000));
        Pump();
    }

    // Keeps the order in which the block lists its members. Comparing the vectors therefore checks
    // the order of the symbols as well as which ones are there.
    static std::vector<symbol_info> Members(const char* name)
    {
        std::vector<symbol_info> members;
        BlockApi::GetMemberList(block_info(gbk("云选股"), gbk(name)), members);
        return members;
    }

    // Finds the selection by its name and asks the service for its picks at period 101, the same
    // value the cards pass in Types. An unknown name gives an empty list and no failure, so a
    // caller has to rule that out itself.
    std::vector<symbol_info> Picks(const char* name)
    {
        for (const auto& s : server->cloud().selections())
            if (s.name == name) {
                std::vector<symbol_info> out;
                for (const auto& p : server->cloud().picks(s.id, 101)) out.push_back({p.market, p.code});
                return out;
            }
        return {};
    }

    CWnd parent;
};

TEST_F(TacticsSelect, CardsAreLaidOutByTheirRowsAndOnlyCellsWithTextAreClickable)
{
    // Four cells for two hits: 甲 and 丙 have text and Action="1", the second cell has parameters
    // but no text, and 乙 has text but Action="0". The last two must still take up room in the row.
    const std::string row1 = "<ROW Height=\"30\" Font=\"1\" BkColor=\"2\">" + Card("甲", Param("战法初选", "放量突破", "101")) +
                             Card("", Param("战法初选", "放量突破", "101")) + "<CELL Txt=\"乙\" Action=\"0\"/>" +
                             Card("丙", Param("策略优选", "底部反转", "101")) + "</ROW>";
    const std::string row2 = "<ROW Height=\"0\" Font=\"1\">" + Card("丁", Param("战法初选", "底部反转", "101")) + "</ROW>";
    // The group without rows comes first, so a view that simply took the first group of the file
    // would show the wrong one.
    CTacticsSelectView* view = MakeView(Cards("<GROUP Name=\"空组\"/><GROUP Name=\"趋势\">" + row1 + row2 + "</GROUP>"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetShownGroup().Name, gbk("趋势")) << "a group without rows is not kept";

    CClientDC dc(view);
    // The rows ask for Font="1", so the same font is selected before measuring. With the device
    // context's default font the widths would not match what the view painted.
    dc.SelectObject(XGetFont(1));
    const CSize glyph = dc.GetTextExtent(L"字");
    const int one = dc.GetTextExtent(L"甲").cx, two = dc.GetTextExtent(L"乙").cx;
    const std::vector<CTacticsSelectView::Hit>& hits = view->GetHits();
    // The hits are 甲, 丙 and, from the second row, 丁.
    ASSERT_EQ(hits.size(), 3u);
    const CRect& first = hits[0].rect;
    // With characters 12 pixels wide, 甲 would start at 8, the empty cell at 8 + 12 + 12 = 32, 乙 at
    // 32 + 12 = 44 and 丙 at 44 + 12 + 12 = 68.
    EXPECT_EQ(first.left, 8);
    EXPECT_EQ(first.Height(), 30);
    // Each cell moves on by one character, the empty one too.
    EXPECT_EQ(hits[1].rect.left, first.left + one + glyph.cx + glyph.cx + two + glyph.cx);
    // Tells 丙 from the other cells of its row, whose parameters, where they have them, name the
    // other block.
    EXPECT_EQ(hits[1].params.front().Block, gbk("策略优选"));
    // A row without a height: two characters high, four pixels further right.
    EXPECT_EQ(hits[2].rect.left, 12);
    // Rows are stacked without a gap: the second begins where the 30 pixels of the first end.
    EXPECT_EQ(hits[2].rect.top, first.bottom);
    EXPECT_EQ(hits[2].rect.Height(), 2 * glyph.cy);
}

// The shipped cards on the black scheme: the heading row and every strategy name stand out from
// what they are drawn on (a row's background, else the view's).
TEST_F(TacticsSelect, TheShippedCardsTextsStandOutFromTheirGround)
{
    // A file that cannot be opened raises no error here and just leaves the text empty. The checks
    // on the group list and on the number of texts keep that from passing unnoticed.
    std::ifstream in(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/TacticsSelect.xml");
    std::stringstream xml;
    xml << in.rdbuf();
    CTacticsSelectView* view = MakeView(xml.str());
    ASSERT_NE(view, nullptr);
    // The distance is the largest difference in a single channel. RGB(255,0,0) against
    // RGB(40,40,40) differs by 215, 40 and 40, which gives 215.
    const auto apart = [](COLORREF a, COLORREF b) {
        return std::max({std::abs(GetRValue(a) - GetRValue(b)), std::abs(GetGValue(a) - GetGValue(b)),
                         std::abs(GetBValue(a) - GetBValue(b))});
    };
    const CTacticsSelectConfig& cards = config().GetTacticsSelectConfig();
    std::vector<std::string> groups;
    cards.GetGroupNames(groups);
    ASSERT_FALSE(groups.empty());
    int texts = 0;
    // Goes through the groups of the configuration and not just the one the view shows, asking the
    // view only for its colours.
    for (const std::string& name : groups) {
        TacticsGroup group;
        ASSERT_TRUE(cards.FindGroup(name, group));
        for (const TacticsRow& row : group.rows) {
            const COLORREF ground = row.BkColor != 0 ? view->RowColour(row.BkColor) : XGetColor(1);
            for (const TacticsCell& cell : row.cells) {
                if (cell.Txt.empty()) continue;
                ++texts;
                // At least one channel must differ by 96 of the possible 255. The text is turned
                // into UTF-8 so that a failure names the cell readably.
                EXPECT_GE(apart(view->TextColour(cell.Color), ground), 96) << XStr::GBK2UTF8(cell.Txt);
            }
        }
    }
    // Without a minimum count the loops could pass having compared nothing.
    EXPECT_GE(texts, 5);
}

TEST_F(TacticsSelect, AClickFillsEachParametersBlockInOrderFromTheService)
{
    // One cell with two parameters: a single hit whose click has to run both selections and fill
    // two different blocks.
    const std::string cell = Card("双选", Param("战法初选", "均线多头排列", "101") + Param("策略优选", "底部反转", "101"));
    CTacticsSelectView* view = MakeView(Cards("<GROUP Name=\"趋势\"><ROW Height=\"30\">" + cell + "</ROW></GROUP>"));
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->GetHits().size(), 1u);
    Click(*view, 0);
    EXPECT_TRUE(boxes.empty());
    // Picks() is also empty for a name the service does not know, and two empty lists would
    // compare equal below. This check makes the first comparison mean something.
    EXPECT_FALSE(Picks("均线多头排列").empty());
    EXPECT_EQ(Members("战法初选"), Picks("均线多头排列"));
    EXPECT_EQ(Members("策略优选"), Picks("底部反转"));
}

TEST_F(TacticsSelect, AFailingSelectionShowsWhyAndLeavesItsBlockAlone)
{
    // The block gets a member beforehand, so a failure that cleared it would show as clearly as
    // one that filled it.
    const symbol_info kept{1, "000001"};
    const struct {
        const char* study;
        const char* types;
        int code;          // of the id service; 0 its own
        bool wrongPassword;
        web_server::fault fault;  // of the selection service
        const wchar_t* message;
        // Has a default so that the rows which leave the run's answer alone can omit it.
        int runCode = 0;  // the selection service's answer; 0 its own
    } cases[] = {
        {"没有这个", "101", 0, false, web_server::fault::none, L"云端没有找到选股策略“没有这个”。"},
        {"均线多头排列,放量突破", "101", 0, false, web_server::fault::none, L"选股策略的配置有误：策略“均线多头排列,放量突破”与其分析周期的个数不符。"},
        {"均线多头排列", "101", 1, false, web_server::fault::none, L"云端没有找到选股策略“均线多头排列”。"},
        {"均线多头排列", "101", 0, true, web_server::fault::none, L"云端选股服务不接受当前登录的用户，请用已开通云服务的用户登录后再试。"},
        {"均线多头排列", "", 0, false, web_server::fault::none, L"选股策略的配置有误：策略“均线多头排列”与其分析周期的个数不符。"},
        {"均线多头排列", "101", 0, false, web_server::fault::empty, L"云端未能执行选股策略“均线多头排列”，请稍后再试。"},
        {"均线多头排列", "101", 0, false, web_server::fault::not_json, L"云端未能执行选股策略“均线多头排列”，请稍后再试。"},
        // The strategy was found, then its run answered with a code of the service's own and no
        // symbols: a run that failed, not an empty pick.
        {"均线多头排列", "101", 0, false, web_server::fault::none, L"云端选股服务不接受当前登录的用户，请用已开通云服务的用户登录后再试。", 401},
        {"均线多头排列", "101", 0, false, web_server::fault::none, L"云端未能执行选股策略“均线多头排列”，请稍后再试。", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.study);
        // Several cases ask for the same strategy, so an answer kept from one case must not serve
        // the next.
        CCloudHttpCache::Instance().Clear();
        // The table writes 0 for the service's own answer, while set_code takes -1 for it. Codes,
        // password and fault are set anew in each round, which also undoes what the previous case
        // changed.
        server->cloud().set_code("/select/getId", c.code ? c.code : -1);
        config().GetUserInfo().SetPassword(c.wrongPassword ? "guessed" : "secret");
        server->set_fault("/select/GetResult", c.fault);
        server->cloud().set_code("/select/GetResult", c.runCode ? c.runCode : -1);
        const block_info block(gbk("云选股"), gbk("战法初选"));
        BlockApi::ClearMember(block);
        BlockApi::AddMembers(block, {kept});
        CTacticsSelectView* view =
            MakeView(Cards("<GROUP Name=\"G\"><ROW Height=\"30\">" + Card("卡", Param("战法初选", c.study, c.types)) + "</ROW></GROUP>"));
        ASSERT_NE(view, nullptr);
        // Messages collect over the rounds. Emptied here, the list must afterwards hold exactly
        // this case's one message.
        boxes.clear();
        Click(*view, 0);
        EXPECT_EQ(boxes, std::vector<std::wstring>{c.message});
        EXPECT_EQ(Members("战法初选"), std::vector<symbol_info>{kept});
        // The next round creates a view with the same parent and the same control id, so this one
        // goes first.
        view->DestroyWindow();
    }
}

TEST_F(TacticsSelect, AStalledServiceKeepsTheViewLiveAndFurtherClicksWait)
{
    CTacticsSelectView* view =
        MakeView(Cards("<GROUP Name=\"G\"><ROW Height=\"30\">" + Card("卡", Param("战法初选", "均线多头排列", "101")) + "</ROW></GROUP>"));
    ASSERT_NE(view, nullptr);
    const symbol_info kept{1, "000001"};
    const block_info block(gbk("云选股"), gbk("战法初选"));
    BlockApi::ClearMember(block);
    BlockApi::AddMembers(block, {kept});
    // Set once the view stands and before the click, so it is the lookup of the strategy's id, the
    // first step of the run, that hangs.
    server->set_fault("/select/getId", web_server::fault::stall);
    const CPoint at = view->GetHits().at(0).rect.CenterPoint();
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    // SendMessage returns only when the handler is done. Being here with the run still going shows
    // that the handler does not wait for the service.
    ASSERT_TRUE(view->IsRunning());
    // The UI thread is free: the view paints, and a second click starts nothing.
    view->Invalidate();
    view->UpdateWindow();
    Pump();
    EXPECT_EQ(view->GetHits().size(), 1u);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    EXPECT_TRUE(view->IsRunning());
    // The server lets the stalled request go as it stops: the selection fails once.
    server->stop();
    ASSERT_TRUE(PumpUntil([&] { return !view->IsRunning(); }, 120000));
    Pump();
    // Exactly one message: had the second click started or queued a run of its own, its failure
    // would have added another.
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"无法连接云端选股服务，请检查网络连接后再试。"});
    EXPECT_EQ(Members("战法初选"), std::vector<symbol_info>{kept});
}

}  // namespace
}  // namespace tactics_select_test
