// The cloud screening's plans: system and user files, saving under a name, the plan list window
// (deleting only user plans), and the dialog's "保存方案" and "导入方案".
#include "app/alerts/yun_sel_catalogue.h"
#include "app/alerts/yun_sel_cond_dlg.h"
#include "app/alerts/yun_sel_plan_dlg.h"
#include "app/alerts/yun_sel_plans.h"
#include "app/alerts/yun_sel_symbol_dlg.h"
#include "app/blocks/input_string_dlg.h"
#include "base/common/xpath.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/alerts/cloud_world.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using namespace screening_test;

// Always the daily period, 101; the operator keeps the default of taselect_t.
taselect_t PlanCondition(uint16_t item, int32_t value)
{
    taselect_t c;
    c.item = item;
    c.type = 101;
    c.value = value;
    return c;
}

// The PLAN elements stand side by side with no root element around them, so the reader has to
// accept several at the top level. The second plan has no Study and is kept with no conditions.
const char* const kSystemPlans =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><PLAN Name=\"系统甲\"><Study ItemNo=\"6002\" HisType=\"101\" Op=\"0\" "
    "Value=\"-5\"/></PLAN><PLAN Name=\"系统乙\"/>";
const char* const kUserPlans =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><PLAN Name=\"我的\"><Study ItemNo=\"6000\" HisType=\"101\" Op=\"0\" "
    "Value=\"35\"/></PLAN><OTHER/><PLAN Name=\"另一个\"/>";

// Read appends to what is already held and returns an empty text on success. With the system file
// read first, its two plans are entries 0 and 1, and the user's begin at 2.
TEST(YunSelPlanFiles, SystemPlansAreKeptUserPlansSavedUnderTheirNames)
{
    temp_folder folder;
    std::ofstream(folder / "system.xml") << kSystemPlans;
    std::ofstream(folder / "user.xml") << kUserPlans;
    YunSelPlans plans;
    EXPECT_TRUE(plans.Read(folder / "system.xml", 1).empty());
    EXPECT_TRUE(plans.Read(folder / "user.xml", 0).empty());
    ASSERT_EQ(plans.Entries().size(), 4u);
    EXPECT_EQ(plans.Entries()[2].name, Gbk("我的"));
    EXPECT_EQ(plans.Entries()[2].conditions.size(), 1u);

    struct Case {
        const char* name;
        YunSelPlans::saved result;
    };
    // The two conditions saved here differ in number from the single one each existing plan holds,
    // so the counts checked afterwards show whether a plan was replaced.
    for (const Case& c : {Case{"系统甲", YunSelPlans::saved::refused}, Case{"我的", YunSelPlans::saved::overwritten},
                          Case{"新的", YunSelPlans::saved::added}})
        EXPECT_EQ(plans.Save(Gbk(c.name), {PlanCondition(6004, 1), PlanCondition(6004, 2)}), c.result) << c.name;
    EXPECT_EQ(plans.Find(Gbk("系统甲"))->conditions.size(), 1u) << "a system plan is never changed";
    ASSERT_TRUE(plans.WriteUser(folder / "user.xml"));
    // The temporary file must be gone once the write has succeeded.
    EXPECT_FALSE(std::filesystem::exists(folder / "user.xml.tmp"));

    YunSelPlans again;
    again.Read(folder / "user.xml", 0);
    // Overwriting keeps a plan's place and a new plan goes to the end: 我的, 另一个, 新的. That is why
    // the new one is entry 2.
    ASSERT_EQ(again.Entries().size(), 3u) << "only user plans are written";
    EXPECT_EQ(again.Find(Gbk("我的"))->conditions.size(), 2u);
    EXPECT_EQ(again.Entries()[2].name, Gbk("新的"));

    // The element is cut off in the middle. Read must report this with a text and leave the file's
    // copy under .bad.
    std::ofstream(folder / "user.xml") << "<PLAN Name=\"x\"";
    YunSelPlans damaged;
    EXPECT_FALSE(damaged.Read(folder / "user.xml", 0).empty());
    EXPECT_TRUE(std::filesystem::exists(folder / "user.xml.bad")) << "kept aside before it is written again";
}

// Modal windows are answered by functions queued in boxes. A test queues one for each window
// before sending the command that opens it, because SendMessage returns only after the window has
// closed.
class PlanWindows : public CloudWorld {
protected:
    void SetUp() override
    {
        CloudWorld::SetUp();
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(XPath::GetUserPath());
        std::filesystem::create_directories(XPath::GetSysPath(0));
        std::ofstream(XPath::CombinePath(XPath::GetSysPath(0), "YunSelSymbolPlan.xml")) << kSystemPlans;
        std::ofstream(XPath::CombinePath(XPath::GetUserPath(), "YunSelSymbolPlan.xml")) << kUserPlans;
        qen::winui::testing::OnModalLoop([this](CWnd* box) {
            ASSERT_FALSE(boxes.empty()) << "a window nobody expected";
            auto answer = std::move(boxes.front());
            // Taken off the queue before it runs, so a window opened from inside the answer gets
            // the next entry and not the same one again.
            boxes.pop_front();
            answer(box);
        });
    }
    void TearDown() override
    {
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        // The source is shared by the whole process, so it is taken back before this test's folder
        // disappears.
        XPath::SetProgramFileSource(nullptr);
        CloudWorld::TearDown();
    }
    void Open()
    {
        dlg = std::make_unique<CYunSelSymbolDlg>(&frame, nullptr);
        ASSERT_TRUE(dlg->Create(CYunSelSymbolDlg::kTemplate, nullptr));
    }
    // Reads from disk on each call, so a test sees what was written and not what the dialog holds
    // in memory.
    std::string UserFile() const
    {
        std::ifstream in(XPath::CombinePath(XPath::GetUserPath(), "YunSelSymbolPlan.xml"));
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Gives the rows of the tab now showing, so the result changes after SelectTab.
    static std::vector<std::wstring> Rows(CWnd* box)
    {
        auto* list = static_cast<CListBox*>(box->GetDlgItem(CYunSelSymbolPlanDlg::kList));
        std::vector<std::wstring> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            rows.push_back(text.GetString());
        }
        return rows;
    }

    temp_folder tree;
    std::deque<std::function<void(CWnd*)>> boxes;
    std::unique_ptr<CYunSelSymbolDlg> dlg;
};

TEST_F(PlanWindows, TheListDeletesOnlyUserPlansAndImportsTheChosenOne)
{
    Open();
    std::vector<std::wstring> user_rows, system_rows;
    // Starts as true so that the check below fails if the answer never ran.
    bool delete_on_system = true;
    boxes.push_back([&](CWnd* box) {
        auto* list = static_cast<CYunSelSymbolPlanDlg*>(box);
        // Read before any tab is chosen: the window is expected to open on the user's plans, tab
        // 1.
        user_rows = Rows(box);
        list->SelectTab(0);
        system_rows = Rows(box);
        delete_on_system = box->GetDlgItem(CYunSelSymbolPlanDlg::kDelete)->IsWindowEnabled() != FALSE;
        list->SelectTab(1);
        // Delete "另一个" (the second user plan; system plans come first in the list).
        static_cast<CListBox*>(box->GetDlgItem(CYunSelSymbolPlanDlg::kList))->SetCurSel(1);
        // Row 1 of the user tab is entry 3 of the plans, after two system plans and 我的. The row
        // has to be mapped past the system entries, or a system plan would be deleted. The
        // question asked first is recorded in said.
        box->SendMessage(WM_COMMAND, CYunSelSymbolPlanDlg::kDelete, 0);
        static_cast<CListBox*>(box->GetDlgItem(CYunSelSymbolPlanDlg::kList))->SetCurSel(0);
        // OK imports the selected row, which was set again after the deletion had changed the
        // list.
        box->SendMessage(WM_COMMAND, IDOK, 0);
    });
    dlg->SendMessage(WM_COMMAND, CYunSelSymbolDlg::kLoadPlan, 0);
    EXPECT_EQ(user_rows, (std::vector<std::wstring>{L"我的", L"另一个"}));
    EXPECT_EQ(system_rows, (std::vector<std::wstring>{L"系统甲", L"系统乙"}));
    EXPECT_FALSE(delete_on_system);
    EXPECT_EQ(said, std::vector<std::wstring>{L"您确定要删除选中选股方案吗？"});
    ASSERT_EQ(dlg->GetConditions().size(), 1u) << "我的 imported";
    EXPECT_EQ(dlg->GetConditions()[0].value, 35);
    EXPECT_EQ(dlg->GetPlans().Entries().size(), 3u);
    EXPECT_EQ(UserFile().find("另一个"), std::string::npos) << "the user file lost the deleted plan";
    EXPECT_NE(UserFile().find("我的"), std::string::npos);
}

// Both saves use the dialog's conditions, and none have been added. The refused name gives one
// message; the user's name gives none, not even a question before overwriting.
TEST_F(PlanWindows, SavingUnderASystemNameIsRefusedAUserNameOverwrittenUnasked)
{
    Open();
    struct Case {
        const wchar_t* name;
        std::vector<std::wstring> said;
    };
    const Case cases[] = {{L"系统乙", {L"存在同名系统方案，请换用其它方案名！"}}, {L"我的", {}}};
    for (const Case& c : cases) {
        said.clear();
        boxes.push_back([&](CWnd* box) {
            box->GetDlgItem(CInputStringDlg::kEdit)->SetWindowText(c.name);
            box->SendMessage(WM_COMMAND, IDOK, 0);
        });
        dlg->SendMessage(WM_COMMAND, CYunSelSymbolDlg::kSavePlan, 0);
        EXPECT_EQ(said, c.said);
    }
    EXPECT_TRUE(dlg->GetPlans().Find(Gbk("我的"))->conditions.empty()) << "the dialog's (empty) conditions";
    EXPECT_EQ(dlg->GetPlans().Find(Gbk("系统乙"))->system, 1);
}

// A condition is the same only if the period matches too, so row 1 may be held once for each
// period.
TEST_F(PlanWindows, ThePickerAddsEachTickedRowAtThePeriodOnce)
{
    std::filesystem::remove(XPath::CombinePath(XPath::GetUserPath(), "YunSelSymbolCfg.xml"));
    Open();
    // Each pick: the catalogue rows ticked and the period row (5分钟 is row 0, 日 row 4).
    const auto pick = [&](std::vector<int> rows, int period_row) {
        boxes.push_back([rows, period_row](CWnd* box) {
            auto* picker = static_cast<CYunSelCondDlg*>(box);
            for (const int row : rows) picker->GetRowList().SetCheck(row, 1);
            static_cast<CComboBox*>(box->GetDlgItem(CYunSelCondDlg::kPeriods))->SetCurSel(period_row);
            box->SendMessage(WM_COMMAND, IDOK, 0);
            // With nothing ticked, OK leaves the picker open, and without this cancel its modal
            // loop would not end. After a successful OK the window is already gone, hence the
            // handle check.
            if (box->GetSafeHwnd() && rows.empty()) box->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        dlg->SendMessage(WM_COMMAND, CYunSelSymbolDlg::kAddCondition, 0);
    };
    pick({}, 4);
    EXPECT_EQ(said, std::vector<std::wstring>{L"请选择指标"}) << "nothing ticked: the picker stays open";
    pick({1}, 4);
    pick({1}, 0);
    // Row 1 at the daily period is held since the first successful pick, so only row 13 is added.
    // The three picks together give three conditions, in the order they were added.
    pick({1, 13}, 4);  // 分笔 强势底形成 again, and 分型笔 强势底形成
    std::vector<std::wstring> texts;
    for (const taselect_t& c : dlg->GetConditions()) texts.push_back(YunSelConditionText(c));
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"分笔 强势底形成 -- 日线", L"分笔 强势底形成 -- 5分钟线",
                                                L"分型笔 强势底形成 -- 日线"}));
    // With conditions in the list, the button that starts the screening has to be usable.
    EXPECT_TRUE(dlg->GetDlgItem(CYunSelSymbolDlg::kSelect)->IsWindowEnabled());
}

}  // namespace
