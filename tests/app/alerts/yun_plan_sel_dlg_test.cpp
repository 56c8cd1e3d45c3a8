// The cloud strategy screening dialog: its strategies file, the checks before a request, and a
// plan reply from the loopback server filling 云选股 (the server's strategies as it answers them).
#include "app/alerts/request_dlg.h"
#include "app/alerts/yun_plan_sel_dlg.h"
#include "app/alerts/yun_sel_catalogue.h"
#include "base/common/xpath.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/alerts/cloud_world.h"

#include <filesystem>
#include <fstream>

namespace {

using namespace screening_test;
using namespace std::chrono_literals;

// The cases compare only the keys, in file order. The first file gives "A" and then an empty key,
// since OTHER is passed over and the second PLAN has no Key but still counts as a plan. A wrong
// root, broken XML or an absent file gives an empty list rather than an exception.
TEST(YunSelPlans, TheFileIsReadAsFarAsItGoes)
{
    temp_folder folder;
    const std::string path = folder / "YunSelPlan.xml";
    struct Case {
        const char* name;
        const char* text;  // null: no file
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"plans in file order, others ignored, a missing attribute empty",
         "<?xml version=\"1.0\" encoding=\"utf-8\"?><CONFIG_V1><PLAN Name=\"甲\" Key=\"A\" Url=\"u\"/><OTHER Key=\"X\"/>"
         "<PLAN Name=\"乙\"/></CONFIG_V1>",
         {"A", ""}},
        {"no root", "<?xml version=\"1.0\"?><OTHER><PLAN Key=\"A\"/></OTHER>", {}},
        {"broken XML", "<CONFIG_V1><PLAN Key=\"A\"", {}},
        {"no file", nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before wrote, so that the case with a null text really finds no
        // file. Removing a path that does not exist is no error.
        std::filesystem::remove(path);
        if (c.text) std::ofstream(path) << c.text;
        std::vector<std::string> keys;
        for (const YunSelPlan& plan : ReadYunSelPlans(path)) keys.push_back(plan.key);
        EXPECT_EQ(keys, c.keys);
    }
    std::ofstream(path) << "<CONFIG_V1><PLAN Name=\"甲\" Key=\"A\" Url=\"u\"/></CONFIG_V1>";
    const auto plans = ReadYunSelPlans(path);
    ASSERT_EQ(plans.size(), 1u);
    // The file holds UTF-8, but the name is compared through Gbk, so the reader has to convert it.
    EXPECT_EQ(plans[0].name, Gbk("甲"));
    EXPECT_EQ(plans[0].url, "u");
}

class PlanSelect : public CloudWorld {
protected:
    void SetUp() override
    {
        CloudWorld::SetUp();
        // The paths must point into the temporary tree before GetSysPath is first asked. The
        // folder is created here because copy_file in ShipPlans makes no parent folders.
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(XPath::GetSysPath(0));
    }
    void TearDown() override
    {
        // A test may have destroyed the window already, hence the handle check. The dialog was
        // given a pointer to frame, so it goes before the base class takes its world down.
        if (dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
        dialog.reset();
        CloudWorld::TearDown();
    }
    // Can run once per tree: copy_file throws if the target is already there.
    void ShipPlans()
    {
        std::filesystem::copy_file(std::string(QEN_SHIPPED_TREE) + "/Sys/YunSelPlan.xml",
                                   XPath::CombinePath(XPath::GetSysPath(0), "YunSelPlan.xml"));
    }
    void Open()
    {
        dialog = std::make_unique<CYunPlanSelDlg>(&frame, nullptr);
        ASSERT_TRUE(dialog->Create(CYunPlanSelDlg::kTemplate, nullptr));
    }
    CComboBox& Combo(int id) { return *static_cast<CComboBox*>(dialog->GetDlgItem(id)); }
    // A period_row of -1 leaves the period combo with nothing selected. Nothing is requested until
    // ClickSelect.
    void Choose(int tab, int plan, int period_row)
    {
        static_cast<CTabCtrl*>(dialog->GetDlgItem(CYunPlanSelDlg::kTabs))->SetCurSel(tab);
        Combo(CYunPlanSelDlg::kPlans).SetCurSel(plan);
        Combo(CYunPlanSelDlg::kPeriods).SetCurSel(period_row);
    }
    void ClickSelect() { dialog->SendMessage(WM_COMMAND, CYunPlanSelDlg::kSelect, 0); }

    temp_folder tree;
    std::unique_ptr<CYunPlanSelDlg> dialog;
};

// The cases depend on their order. The first needs the strategies file absent; the second ships
// it, and it stays for the third. No case logs in, so a request that passes both checks fails at
// sending.
TEST_F(PlanSelect, RequestsAreCheckedBeforeTheyGoOut)
{
    struct Case {
        const char* name;
        bool plans;
        int period_row;
        const wchar_t* said;
    };
    const Case cases[] = {
        {"no strategies file", false, 4, L"请选择云选股策略！"},
        {"no period", true, -1, L"请选择周期！"},
        {"the daily period passes, but nobody is connected", true, 4, L"发送云选股请求失败！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.plans && !std::filesystem::exists(XPath::CombinePath(XPath::GetSysPath(0), "YunSelPlan.xml"))) ShipPlans();
        Open();
        // Cleared after opening, so that only what the click says is compared. Exactly one message
        // is expected, which means the first check that fails ends the attempt.
        said.clear();
        Choose(0, 0, c.period_row);
        ClickSelect();
        EXPECT_EQ(said, std::vector<std::wstring>{c.said});
        EXPECT_FALSE(dialog->IsWaiting());
        dialog->DestroyWindow();
    }
}

// The reply comes from the loopback server, so the number of symbols is not fixed. The test
// accepts an empty result as well as a filled one and checks the messages that belong to each.
TEST_F(PlanSelect, TheReplyToTheStrategyAskedForFillsTheCloudList)
{
    ShipPlans();
    LogIn();
    Open();
    ASSERT_EQ(dialog->GetPlans().size(), 3u);
    EXPECT_EQ(Combo(CYunPlanSelDlg::kPeriods).GetCurSel(), 4) << "日线 first";
    Choose(0, 0, 4);
    ClickSelect();
    ASSERT_TRUE(dialog->IsWaiting());
    EXPECT_TRUE(dialog->GetWaitBox().IsWindowVisible());
    // Replies to another class, key or period are not this dialog's.
    Push({{1, "600000"}}, 2, "YSP_BOTTOM", 101);
    // The request is class 1, YSP_BOTTOM, period 101. Each of the three pushes differs from it in
    // one field: the first in the class (2), this one in the key, the next in the period (5).
    Push({{1, "600000"}}, 1, "YSP_TREND", 101);
    Push({{1, "600000"}}, 1, "YSP_BOTTOM", 5);
    ASSERT_TRUE(DeliverUntil([&] { return !dialog->IsWaiting(); }));
    // Runs the messages still queued before the wait box and the frame's records are looked at.
    qen::winui::testing::Pump();
    EXPECT_FALSE(dialog->GetWaitBox().IsWindowVisible());
    const auto members = Members("云选股");
    for (const symbol_info& s : members) EXPECT_EQ(YunSelMarketClass(s.market), 1) << "stocks only for class 1: " << s.code;
    ASSERT_EQ(said.size(), 1u);
    // With nothing found the user stays on the current page, so the frame must have received no
    // posts.
    if (members.empty()) {
        EXPECT_EQ(said[0], L"没有选出适合条件股票，请更换选股策略或者稍后重试。");
        EXPECT_TRUE(frame.posts.empty());
        return;
    }
    const block_info block{Gbk("云选股"), Gbk("云选股")};
    EXPECT_EQ(said[0], L"共选出" + std::to_wstring(members.size()) + L"只股票，已为您切换到云选股页面查看具体品种。");
    // The order counts: command 4433 first, then the block's own command, then the block's name.
    EXPECT_EQ(frame.posts, (std::vector<std::string>{"command 4433", "command " + std::to_string(GetBlockCmdId(block)),
                                                     "block " + block.name}));
    EXPECT_EQ(frame.broadcasts, std::vector<block_info>{block});
}

// The class is the tab index plus one, and period row 0 goes out as period 2. Tab 1 with the
// second strategy therefore waits for a reply of class 2, that strategy's key and period 2.
TEST_F(PlanSelect, EachTabAsksWithItsClassTheSameStrategiesAtThePeriodChosen)
{
    ShipPlans();
    LogIn();
    // The server stays silent: the replies are the test's, and only the one to the request as
    // sent is taken.
    loopback.server->never_answer(ta_plan_select_request_pkt2::ID);
    Open();
    const std::string key = dialog->GetPlans().at(1).key;
    const struct {
        int tab;
        std::uint8_t group;
        symbol_info answer;
    } cases[] = {{0, 1, {1, "000001"}}, {1, 2, {5, "CU2401"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        said.clear();
        Choose(c.tab, 1, 0);  // 5分钟
        ClickSelect();
        ASSERT_TRUE(dialog->IsWaiting());
        // 3 - group swaps the classes 1 and 2. This reply is pushed first, so if the dialog took
        // it, the list would hold OTHER and the comparison below would fail.
        Push({{9, "OTHER"}}, static_cast<std::uint8_t>(3 - c.group), key, 2);  // the other tab's
        Push({c.answer}, c.group, key, 2);
        ASSERT_TRUE(DeliverUntil([&] { return !dialog->IsWaiting(); }, 10000));
        EXPECT_EQ(Members("云选股"), std::vector<symbol_info>{c.answer});
    }
}

TEST_F(PlanSelect, TheWaitEndsAfterThirtySeconds)
{
    ShipPlans();
    LogIn();
    loopback.server->never_answer(ta_plan_select_request_pkt2::ID);
    Open();
    // Class 2, the second strategy, period 2: the late reply at the end matches these in full and
    // can be dropped only because the wait is over.
    Choose(1, 1, 0);
    ClickSelect();
    ASSERT_TRUE(dialog->IsWaiting());
    // The limit is exclusive: at exactly 30 s the dialog still waits, and one millisecond more
    // ends it. The test's clock is moved by hand and the timer message sent directly, so no real
    // time passes.
    clock.advance(30s);
    dialog->SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(said.empty());
    clock.advance(1ms);
    dialog->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(said, std::vector<std::wstring>{L"云选股请求超时，请重新请求数据！"});
    EXPECT_FALSE(dialog->GetWaitBox().IsWindowVisible());
    // The reply of the request given up would have been plan (2, YSP_TREND, 2): it is dropped.
    Push({{5, "CU2401"}}, 2, "YSP_TREND", 2);
    Deliver();
    EXPECT_TRUE(Members("云选股").empty());
}

}  // namespace
