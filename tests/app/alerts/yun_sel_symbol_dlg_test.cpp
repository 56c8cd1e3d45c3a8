// The cloud screening dialog: its conditions file, the checks before a request, and a reply of
// the loopback server cut to the ticked range, equal to what the server's generated analysis
// states select.
#include "app/alerts/request_dlg.h"
#include "app/alerts/yun_sel_catalogue.h"
#include "app/alerts/yun_sel_symbol_dlg.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "base/common/xpath.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/alerts/cloud_world.h"
#include "tests/app/alerts/staring_range_source.h"
#include "tools/quote-server/analysis_states.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace {

using namespace screening_test;
using YD = CYunSelSymbolDlg;

// Tick compares node texts byte for byte, so these names are spelled in the bytes the tree holds,
// whatever the encoding of the source.
const std::string kCloudDigitalRoot = "\xCA\xFD\xD7\xD6\xBB\xF5\xB1\xD2";  // 数字货币
const std::string kCloudShanghaiFutures = "\xC9\xCF\xBA\xA3\xC9\xCC\xC6\xB7";  // 上海商品

// The period goes into type and op into code. In these tests op 0 selects the states equal to
// value.
taselect_t CloudCondition(uint16_t item, uint16_t period, uint8_t op, int32_t value)
{
    taselect_t c;
    c.item = item;
    c.type = period;
    c.code = op;
    c.value = value;
    return c;
}

// 数字货币 holds the symbols given; the futures markets hold one contract each.
class CloudRange : public SigRangeSource {
public:
    std::vector<symbol_info> symbols;
    bool MarketExist(uint8_t market) const override { return market == 16; }
    std::vector<std::string> Categories() const override { return {}; }
    std::vector<symbol_info> MarketSymbols(uint8_t market) const override
    {
        // Each other market gives one made-up contract, market 3 for example "F3", so a ticked
        // futures root is never an empty range and the mix with 数字货币 can be noticed.
        return market == 16 ? symbols : std::vector<symbol_info>{{market, "F" + std::to_string(market)}};
    }
};

TEST(YunSelConditionsFile, WrittenAndReadBackADamagedOneKeptAside)
{
    temp_folder folder;
    const std::string path = folder / "YunSelSymbolCfg.xml";
    // The three conditions differ in item, period, op and sign of the value, so a field that is
    // dropped or swapped on the way through the file shows up.
    const std::vector<taselect_t> conditions{CloudCondition(6002, 101, 0, -5), CloudCondition(6011, 2, 2, 2),
                                             CloudCondition(6000, 102, 0, -301)};
    ASSERT_TRUE(WriteYunSelConditions(path, conditions));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    const auto read = ReadYunSelConditions(path);
    // The sizes have to agree before the loop, which indexes both lists and also expects the order
    // to be kept.
    ASSERT_EQ(read.conditions.size(), conditions.size());
    for (size_t i = 0; i < conditions.size(); ++i) EXPECT_TRUE(SameCondition(read.conditions[i], conditions[i])) << i;
    EXPECT_TRUE(read.damaged.empty());

    // The text breaks off inside an element, so it is no complete XML. The stream is a temporary
    // and is closed at the end of this statement, before the file is read.
    std::ofstream(path) << "<CONFIG_V1><Study ItemNo=\"6002\"";
    const auto damaged = ReadYunSelConditions(path);
    EXPECT_TRUE(damaged.conditions.empty());
    EXPECT_FALSE(damaged.damaged.empty());
    EXPECT_TRUE(std::filesystem::exists(path + ".bad"));
    // Only a file that exists and cannot be read fills damaged; the first start, with no file yet,
    // has to stay silent.
    EXPECT_TRUE(ReadYunSelConditions(folder / "none.xml").damaged.empty()) << "a missing file is no fault";
}

class CloudScreening : public CloudWorld {
protected:
    void SetUp() override
    {
        CloudWorld::SetUp();
        // Puts the program into the test's own folder, so the conditions file is written there. It
        // has to come before GetUserPath is asked. The path is captured by value, and TearDown
        // takes the source away again.
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(XPath::GetUserPath());
        // The configuration is one object for the whole process and keeps the ticked range of a
        // closed dialog, so each test starts from an empty one.
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig() = CInterfaceConfig();
    }
    void TearDown() override
    {
        // The dialog is closed while the frame and the redirected program path are still in place;
        // only then are these taken down.
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        XPath::SetProgramFileSource(nullptr);
        CloudWorld::TearDown();
    }
    // The conditions reach the dialog only through the file, so it is written before the dialog is
    // created. The range source is likewise set before Create, so the range tree can be built from
    // it.
    void Open(const std::vector<taselect_t>& conditions)
    {
        WriteYunSelConditions(XPath::CombinePath(XPath::GetUserPath(), "YunSelSymbolCfg.xml"), conditions);
        dlg = std::make_unique<YD>(&frame, nullptr);
        dlg->SetRangeSource(&range);
        ASSERT_TRUE(dlg->Create(YD::kTemplate, nullptr));
    }
    // Ticks every node with this text, found by its index in the range tree. A text that no node
    // has ticks nothing and reports nothing; the test then notices it by the missing range.
    void Tick(const std::string& text)
    {
        const auto& nodes = dlg->GetRangeTree().Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].text == text) dlg->GetTree().SetCheck(dlg->TreeItemOf(static_cast<int>(i)), TRUE);
    }
    bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    void Press(int id) { dlg->SendMessage(WM_COMMAND, id, 0); }
    int Rows() { return static_cast<CListBox*>(dlg->GetDlgItem(YD::kConditions))->GetCount(); }

    temp_folder tree;
    CloudRange range;
    std::unique_ptr<YD> dlg;
};

TEST_F(CloudScreening, RequestsAreCheckedBeforeTheyGoOut)
{
    // One symbol is enough to make the ticked 数字货币 root a range that is not empty.
    range.symbols = {{1, "600000"}};
    struct Case {
        const char* name;
        std::vector<taselect_t> conditions;
        std::vector<std::string> ticked;
        const wchar_t* said;
    };
    // The rows follow the checks: the first has no range, the second a forbidden mix, and the
    // third passes both and stops at the sending, as this test never logs in. Each must say
    // exactly one message and leave no wait.
    const Case cases[] = {
        {"no range", {CloudCondition(6002, 101, 0, -5)}, {}, L"请选择选股品种范围！"},
        {"futures with digital currency", {CloudCondition(6002, 101, 0, -5)}, {kCloudDigitalRoot, kCloudShanghaiFutures},
         L"股票、期货类品种不能同时选股，请重新选择选股品种范围！"},
        {"nobody connected", {CloudCondition(6002, 101, 0, -5)}, {kCloudDigitalRoot}, L"发送云选股请求失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        // No range ticked before: a closing stores its checks.
        boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig() = CInterfaceConfig();
        Open(c.conditions);
        for (const std::string& root : c.ticked) Tick(root);
        Press(YD::kSelect);
        EXPECT_EQ(said, std::vector<std::wstring>{c.said});
        EXPECT_FALSE(dlg->IsWaiting());
        // Open replaces the dialog object, so the old window has to be gone first. Closing it also
        // stores its checks, which the next round resets.
        dlg->DestroyWindow();
    }
    // Without conditions the buttons are disabled, so this case needs no message of its own.
    Open({});
    EXPECT_FALSE(Enabled(YD::kSelect)) << "no conditions";
    EXPECT_FALSE(Enabled(YD::kClearConditions));
}

TEST_F(CloudScreening, AnUnknownConditionHasItsRowSoDeletingHitsTheSelectedOne)
{
    // The middle condition is of no catalogue row.
    Open({CloudCondition(6002, 101, 0, -5), CloudCondition(6002, 101, 1, 99), CloudCondition(6000, 5, 0, 35)});
    // List rows and conditions are matched by index. If the unknown condition had no row, row 1
    // would show the third condition and a deletion there would remove the unknown one.
    ASSERT_EQ(Rows(), 3);
    CString text;
    static_cast<CListBox*>(dlg->GetDlgItem(YD::kConditions))->GetText(1, text);
    EXPECT_EQ(std::wstring(text.GetString()), L"未知条件");
    static_cast<CListBox*>(dlg->GetDlgItem(YD::kConditions))->SetCurSel(2);
    Press(YD::kDeleteCondition);
    // Row 2 was deleted, so indexes 0 and 1 remain and the unknown condition with value 99 is
    // still at 1.
    ASSERT_EQ(dlg->GetConditions().size(), 2u);
    EXPECT_EQ(dlg->GetConditions()[1].value, 99) << "the selected row's condition went";
}

// The store without coal.
class ShrunkSource : public staring_test::FakeSource {
public:
    std::vector<block_info> Blocks(const std::string& category, bool with_children) const override
    {
        // The blocks come from the base source and only "coal" is taken out; the others keep their
        // order, but those after it move up by one number.
        std::vector<block_info> out = FakeSource::Blocks(category, with_children);
        std::erase_if(out, [](const block_info& b) { return b.name == "coal"; });
        return out;
    }
};

TEST_F(CloudScreening, ItsNineSectionsAndTheTickedRangeComingBackByNameWhenBlocksCameOrWent)
{
    // Closing the old window stores its ticked range in the configuration, and the new dialog
    // takes it from there. Creating the new one first would miss those ticks.
    const auto reopen = [&](const SigRangeSource& source) {
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg = std::make_unique<YD>(&frame, nullptr);
        dlg->SetRangeSource(&source);
        ASSERT_TRUE(dlg->Create(YD::kTemplate, nullptr));
    };
    // Lists the checked nodes in tree order. A node in any other check state is left out, so a
    // parent shows up here only when it is checked itself.
    const auto ticked = [&] {
        std::vector<std::string> out;
        const auto& nodes = dlg->GetRangeTree().Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (dlg->GetTree().GetCheckState(dlg->TreeItemOf(static_cast<int>(i))) == CMutiTreeCtrl::kChecked)
                out.push_back(nodes[i].text);
        return out;
    };
    staring_test::FakeSource first;
    reopen(first);
    std::vector<std::string> sections;
    for (const SigRangeNode& node : dlg->GetRangeTree().Nodes())
        if (node.parent == 0) sections.push_back(node.text);
    EXPECT_EQ(sections, (std::vector<std::string>{Gbk("上证A股"), Gbk("深证A股"), Gbk("北证A股"), Gbk("沪深A股"),
                                                  Gbk("沪深京A股"), Gbk("沪深指数"), Gbk("中小板"), Gbk("创业"),
                                                  Gbk("科创板")}));
    Tick("city");
    Tick("coal");
    // Block numbers alone would tick bank (and so city and town) and town once acid comes first.
    staring_test::GrownSource grown;
    reopen(grown);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"city", "coal"}));
    ShrunkSource shrunk;
    reopen(shrunk);
    // The stored name "coal" finds no block any more and is dropped, while "city" is still found
    // by its name.
    EXPECT_EQ(ticked(), std::vector<std::string>{"city"});
}

TEST_F(CloudScreening, TheReplyCutToTheRangeIsWhatTheServersStatesSelect)
{
    LogIn();
    // Half of the server's stocks are in the range.
    std::vector<symbol_info> stocks;
    for (const auto& m : quote_server::server_installation(dmc_test::small_data()).markets)
        if (m.id == 1)
            for (const auto& spec : m.symbols) stocks.push_back({m.id, spec.code});
    // Takes the stocks at 0, 2, 4 and so on. The server screens without knowing this range, so its
    // reply can hold the others too, and the dialog has to drop them.
    for (size_t i = 0; i < stocks.size(); i += 2) range.symbols.push_back(stocks[i]);
    const taselect_t condition = CloudCondition(6000, 101, 0, -5);
    Open({condition});
    Tick(kCloudDigitalRoot);
    Press(YD::kSelect);
    // Without this check a request that never went out would end the next loop at once, and the
    // test would go on without a reply.
    ASSERT_TRUE(dlg->IsWaiting());
    ASSERT_TRUE(DeliverUntil([&] { return !dlg->IsWaiting(); }));

    // The server's state of each symbol in the range on the clock's day.
    dm_rec_info fields;
    fields.append(23);
    fields.append(6000);
    std::vector<symbol_info> expected;
    for (const symbol_info& s : range.symbols) {
        // Asks the server's generator for the state it would report, with the same seed, period
        // and day, but only for symbols inside the range.
        const auto record = quote_server::analysis_record(dmc_test::small_data().seed, s, 101, qen::xdate(20240315u), fields);
        int32_t state = 0;
        record.get_field(0, record.get_fieldinfo_pos(6000)).get(state);
        if (state == -5) expected.push_back(s);
    }
    auto members = Members("云选股");
    std::sort(members.begin(), members.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(members, expected) << "the reply holds symbols outside the range too";
    ASSERT_EQ(said.size(), 1u);
    // Posts reach the frame only here. Without this step the check for no posts in the empty case
    // would pass merely because nothing had arrived yet.
    qen::winui::testing::Pump();
    // The range is only half of the stocks, so the generated states may leave nothing selected.
    // Both outcomes are accepted, each with its own message, and an empty result must not switch
    // the page.
    if (expected.empty()) {
        EXPECT_EQ(said[0], L"没有选出适合条件股票，请更换选股条件或者稍后重试。");
        EXPECT_TRUE(frame.posts.empty());
        return;
    }
    EXPECT_EQ(said[0], L"共选出" + std::to_wstring(expected.size()) + L"只股票，已为您切换到云选股页面查看具体品种。");
    const block_info block{Gbk("云选股"), Gbk("云选股")};
    // The order counts: first the page command, then the command of the block, then the notice
    // that the block changed. The report bar, unlike this dialog, sends only the last.
    EXPECT_EQ(frame.posts, (std::vector<std::string>{"command 4433", "command " + std::to_string(GetBlockCmdId(block)),
                                                     "block " + block.name}));
    EXPECT_EQ(frame.broadcasts, std::vector<block_info>{block});
}

TEST_F(CloudScreening, TheWaitEndsOnTheFirstTickAfterThirtySecondsAndTheNextRequestIsAnsweredEvenIfNoReplyCame)
{
    using namespace std::chrono_literals;
    LogIn();
    for (const auto& m : quote_server::server_installation(dmc_test::small_data()).markets)
        if (m.id == 1)
            for (const auto& spec : m.symbols) range.symbols.push_back({m.id, spec.code});
    // With no answer from the server, only the time-out can end the wait.
    loopback.server->never_answer(ta_select_request_pkt2::ID);
    Open({CloudCondition(6000, 101, 0, -5)});
    Tick(kCloudDigitalRoot);
    Press(YD::kSelect);
    ASSERT_TRUE(dlg->IsWaiting());
    EXPECT_TRUE(dlg->GetWaitBox().IsWindowVisible());
    EXPECT_FALSE(Enabled(YD::kAddCondition)) << "the conditions in use stay as sent";
    clock.advance(30s);
    // The dialog looks at the time-out when its timer message comes, so the message is sent by
    // hand after each step of the clock. At exactly thirty seconds it must change nothing.
    dlg->SendMessage(WM_TIMER, 2, 0);
    EXPECT_TRUE(said.empty()) << "thirty seconds are still waited";
    clock.advance(1ms);
    dlg->SendMessage(WM_TIMER, 2, 0);
    EXPECT_EQ(said, std::vector<std::wstring>{L"云选股请求超时，请重新请求数据！"});
    EXPECT_FALSE(dlg->IsWaiting());
    EXPECT_FALSE(dlg->GetWaitBox().IsWindowVisible());

    // The reply never came: asking again is answered by the next reply.
    loopback.server->clear_faults();
    // Clears the time-out message, so that the single message counted below comes from the second
    // request.
    said.clear();
    Press(YD::kSelect);
    ASSERT_TRUE(dlg->IsWaiting());
    ASSERT_TRUE(DeliverUntil([&] { return !dlg->IsWaiting(); }, 10000)) << "the reply of the request asked again";
    ASSERT_EQ(said.size(), 1u);
    // Whether symbols were found depends on the generated states, so the check only rules out a
    // second time-out.
    EXPECT_NE(said[0], L"云选股请求超时，请重新请求数据！");
}

}  // namespace
