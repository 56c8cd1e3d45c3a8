// The signal screening dialog over a block store and catalogue of the test's own: the group and
// condition lists as their buttons and ticks edit them, what the file holds after closing, the
// range tree and its saved checks, and the checks of "筛选".
#include "app/alerts/staring_con_dlg.h"
#include "app/alerts/staring_group_dlg.h"
#include "app/alerts/staring_sel_filter_dlg.h"
#include "app/config/config.h"
#include "app/config/signo_config.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "platform/winui/testing_timers.h"
#include "platform/winui/winctrl.h"
#include "tests/app/alerts/staring_range_source.h"
#include "tests/support/temp_folder.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

using namespace qen::winui::testing;
using namespace staring_test;
using D = CStaringSelFilterDlg;

std::string SelFilterFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Two groups as a user left them: A (ticked) with a 30-minute and a 1-minute condition (the latter
// is not a screening period, so not listed), B (ticked) with one day condition.
const char* const kTwoGroups =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<CONFIG_V1>"
    "<Group N=\"A\" E=\"1\">"
    "<Study S=\"s\" N=\"n\" SigID=\"3\" Signal=\"5\" Enable=\"1\" HisType=\"4\" CheckTime=\"0\" BeginTime=\"000000\" EndTime=\"000000\"/>"
    "<Study S=\"s\" N=\"n\" SigID=\"3\" Signal=\"5\" Enable=\"1\" HisType=\"1\" CheckTime=\"0\" BeginTime=\"000000\" EndTime=\"000000\"/>"
    "<Study S=\"s\" N=\"m\" SigID=\"1\" Signal=\"32769\" Enable=\"1\" HisType=\"101\" CheckTime=\"0\" BeginTime=\"000000\" EndTime=\"000000\"/>"
    "</Group>"
    "<Group N=\"B\" E=\"1\">"
    "<Study S=\"s\" N=\"n\" SigID=\"3\" Signal=\"5\" Enable=\"1\" HisType=\"101\" CheckTime=\"0\" BeginTime=\"000000\" EndTime=\"000000\"/>"
    "</Group></CONFIG_V1>\n";

// Public: the cases' tables drive the dialog through the fixture.
class StaringSelFilter : public ::testing::Test {
public:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        // 动力 死叉 first, then 分型笔 底.
        std::ofstream(XPath::CombinePath(XPath::GetSysPath(0), "SigNo.xml"))
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?><SIGNO_V1><ITEMS>"
               "<ITEM SIGID=\"3\" SIGNAL=\"5\" S=\"x\" N=\"y\" C=\"1\"/>"
               "<ITEM SIGID=\"1\" SIGNAL=\"32769\" S=\"b\" N=\"f\" C=\"1\"/>"
               "</ITEMS><HIS_TYPE><HIS_T H=\"101\" C=\"1\"/></HIS_TYPE></SIGNO_V1>";
        CSigNoConfig& catalogue = boost::serialization::singleton<CSigNoConfig>::get_mutable_instance();
        catalogue = CSigNoConfig();
        catalogue.Load();
        Ui() = CInterfaceConfig();
        OnModalLoop([this](CWnd* box) {
            ASSERT_FALSE(boxes.empty()) << "a box nobody expected";
            auto answer = std::move(boxes.front());
            boxes.pop_front();
            answer(box);
        });
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            said.push_back(call.text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        ResetHooks();
        XPath::SetProgramFileSource(nullptr);
    }

    static CInterfaceConfig& Ui()
    {
        return boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig();
    }
    static std::string FilePath() { return XPath::CombinePath(XPath::GetUserPath(), "StaringSelFilterCfg.xml"); }

    void Open(const SigRangeSource& from)
    {
        dlg = std::make_unique<D>(nullptr, nullptr);
        dlg->SetRangeSource(&from);
        ASSERT_TRUE(dlg->Create(D::kTemplate, nullptr));
        dlg->ShowWindow(SW_SHOW);
        Pump();
    }
    void Open() { Open(source); }
    void Close()
    {
        dlg->DestroyWindow();
        dlg.reset();
    }

    void Press(int id)
    {
        CWnd* button = dlg->GetDlgItem(id);
        CRect r;
        button->GetClientRect(&r);
        Click(button, r.CenterPoint());
        Pump();
    }

    // The group box answers with `name`.
    void NameBox(const wchar_t* name)
    {
        boxes.push_back([name = std::wstring(name)](CWnd* box) {
            box->GetDlgItem(CStaringGroupDlg::kEdit)->SetWindowText(name.c_str());
            box->SendMessage(WM_COMMAND, IDOK, 0);
        });
    }
    // The condition box answers with the signal and period of those rows, and the window when given.
    void ConditionBox(int signal_row, int period_row, const SYSTEMTIME* begin = nullptr, const SYSTEMTIME* end = nullptr)
    {
        boxes.push_back([=](CWnd* box) {
            auto* con = static_cast<CStaringConDlg*>(box);
            con->GetSignalBox().SetCurSel(signal_row);
            con->GetPeriodBox().SetCurSel(period_row);
            if (begin) {
                con->CheckDlgButton(CStaringConDlg::kUseWindow, BST_CHECKED);
                con->GetBeginPicker().SetTime(begin);
                con->GetEndPicker().SetTime(end);
            }
            box->SendMessage(WM_COMMAND, IDOK, 0);
        });
    }

    // As the list tells its dialog after a user's tick or selection.
    void Tick(int list, int row, int check)
    {
        CCheckListBox& box = list == D::kGroups ? dlg->GetGroupList() : dlg->GetConditionList();
        box.SetCheck(row, check);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(list, CLBN_CHKCHANGE), reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    }
    void Select(int list, int row)
    {
        CCheckListBox& box = list == D::kGroups ? dlg->GetGroupList() : dlg->GetConditionList();
        box.SetCurSel(row);
        dlg->SendMessage(WM_COMMAND, MAKEWPARAM(list, LBN_SELCHANGE), reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    }

    // Each row as "text" or "[x] text" when ticked.
    static std::vector<std::wstring> Rows(CCheckListBox& box)
    {
        std::vector<std::wstring> out;
        for (int row = 0; row < box.GetCount(); ++row) {
            CString text;
            box.GetText(row, text);
            out.push_back((box.GetCheck(row) ? L"[x] " : L"") + std::wstring(text.GetString()));
        }
        return out;
    }

    int NodeOf(const std::string& text) const
    {
        const auto& nodes = dlg->GetRangeTree().Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].text == text) return static_cast<int>(i);
        return -1;
    }
    UINT CheckOf(const std::string& text) const { return dlg->GetTree().GetCheckState(dlg->TreeItemOf(NodeOf(text))); }

    temp_folder tree;
    FakeSource source;
    std::unique_ptr<D> dlg;
    std::deque<std::function<void(CWnd*)>> boxes;
    std::vector<std::wstring> said;
};

TEST_F(StaringSelFilter, GroupsAndConditionsAsTheButtonsEditThem)
{
    Open();
    EXPECT_EQ(dlg->GetDlgItem(D::kStatus)->GetWindowTextLength(), 2) << "筛选";
    Press(D::kAddCondition);
    NameBox(L"");
    Press(D::kNewGroup);
    NameBox(L"趋势");
    Press(D::kNewGroup);
    EXPECT_EQ(said, (std::vector<std::wstring>{L"请新建筛选组", L"筛选组名称为空"}));
    EXPECT_EQ(Rows(dlg->GetGroupList()), (std::vector<std::wstring>{L"[x] 趋势"}));
    EXPECT_EQ(dlg->GetGroupList().GetCurSel(), 0);

    SYSTEMTIME begin{}, end{};
    begin.wYear = end.wYear = 2024;
    begin.wMonth = end.wMonth = begin.wDay = end.wDay = 1;
    begin.wHour = 9, begin.wMinute = 45, end.wHour = 11, end.wMinute = 30;
    ConditionBox(0, 2);
    Press(D::kAddCondition);
    ConditionBox(0, 2);
    Press(D::kAddCondition);  // the same signal again: still one
    ConditionBox(1, 4, &begin, &end);
    Press(D::kAddCondition);
    EXPECT_EQ(Rows(dlg->GetConditionList()),
              (std::vector<std::wstring>{L"[x] 动力死叉-30分钟", L"[x] 分型笔底-日-09:45-11:30"}));
    // The rows are drawn: dark text on the light list, no row selected.
    CCheckListBox& list = dlg->GetConditionList();
    Pump();
    CRect area;
    list.GetClientRect(&area);
    bool drawn = false;
    for (int y = 0; y < area.Height() / 2 && !drawn; ++y)
        for (int x = 0; x < area.Width() && !drawn; ++x) drawn = GetRValue(ShownPixel(&list, x, y)) < 100;
    EXPECT_TRUE(drawn);

    // A group without conditions lives in the list until its next fill.
    NameBox(L"空组");
    Press(D::kNewGroup);
    EXPECT_TRUE(Rows(dlg->GetConditionList()).empty());
    NameBox(L"B");
    Press(D::kNewGroup);
    ConditionBox(1, 5);
    Press(D::kAddCondition);
    EXPECT_EQ(Rows(dlg->GetGroupList()), (std::vector<std::wstring>{L"[x] 趋势", L"[x] 空组", L"[x] B"}));
    Select(D::kGroups, -1);
    said.clear();
    Press(D::kAddCondition);
    EXPECT_EQ(said, (std::vector<std::wstring>{L"请选择筛选组"}));

    // Deleting 趋势 fills the list again: 空组 is gone with it, B is selected.
    Select(D::kGroups, 0);
    Press(D::kDeleteGroup);
    EXPECT_EQ(Rows(dlg->GetGroupList()), (std::vector<std::wstring>{L"[x] B"}));
    EXPECT_EQ(Rows(dlg->GetConditionList()), (std::vector<std::wstring>{L"[x] 分型笔底-周"}));
    Close();
    const std::string file = SelFilterFileText(FilePath());
    EXPECT_NE(file.find("<Group N=\"B\" E=\"1\">"), std::string::npos) << file;
    EXPECT_EQ(file.find("空组"), std::string::npos) << file;
    EXPECT_EQ(file.find("趋势"), std::string::npos) << file;
}

// A tick counts the moment it changes, whether or not its row is selected.
TEST_F(StaringSelFilter, EveryTickIsStoredAtOnce)
{
    std::ofstream(FilePath()) << kTwoGroups;
    Open();
    EXPECT_EQ(Rows(dlg->GetGroupList()), (std::vector<std::wstring>{L"[x] A", L"[x] B"}));
    ASSERT_EQ(dlg->GetConditionList().GetCount(), 2) << "the 1-minute condition is not listed";
    Tick(D::kGroups, 1, 0);  // B, not selected
    EXPECT_EQ(dlg->GetGroups().Switch("B"), 0);
    Tick(D::kConditions, 1, 0);  // A's day condition, not selected
    EXPECT_EQ(dlg->GetGroups().Find("A")->at(2).Enable, 0);
    EXPECT_EQ(dlg->GetGroups().Find("A")->at(1).Enable, 1) << "the unlisted one keeps its flag";
    // Deleting a listed condition leaves the unlisted one in the group.
    Select(D::kConditions, 0);
    Press(D::kDeleteCondition);
    EXPECT_EQ(dlg->GetGroups().Find("A")->size(), 2u);
    Close();
    const std::string file = SelFilterFileText(FilePath());
    EXPECT_NE(file.find("<Group N=\"B\" E=\"0\">"), std::string::npos) << file;
    EXPECT_NE(file.find("Signal=\"32769\" Enable=\"0\" HisType=\"101\""), std::string::npos) << file;
    EXPECT_NE(file.find("Enable=\"1\" HisType=\"1\" CheckTime"), std::string::npos) << file;
}

TEST_F(StaringSelFilter, RenamingRefusesAnEmptyOrTakenNameAndUnticksTheRenamedGroup)
{
    const struct {
        const wchar_t* name;
        std::vector<std::wstring> said;
        std::vector<std::wstring> rows;
        size_t conditionsOfB;
    } cases[] = {
        {L"", {L"筛选组名称为空"}, {L"[x] A", L"[x] B"}, 1},
        {L"B", {L"筛选组名称已存在"}, {L"[x] A", L"[x] B"}, 1},
        {L"A", {}, {L"[x] A", L"[x] B"}, 1},
        {L"C", {}, {L"[x] B", L"C"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.name)));
        std::ofstream(FilePath()) << kTwoGroups;
        said.clear();
        Open();
        NameBox(c.name);
        Press(D::kRenameGroup);
        EXPECT_EQ(said, c.said);
        EXPECT_EQ(Rows(dlg->GetGroupList()), c.rows);
        EXPECT_EQ(dlg->GetGroups().Find("B")->size(), c.conditionsOfB);
        EXPECT_EQ(dlg->GetGroups().Groups().size(), 2u);
        Close();
    }
}

TEST_F(StaringSelFilter, ScreeningNeedsATickedGroupConditionsAndARange)
{
    const std::string futures = "\xD6\xD0\xB9\xFA\xC6\xDA\xBB\xF5";  // 中国期货
    const struct {
        const char* what;
        std::function<void(StaringSelFilter&)> set;
        std::wstring said;
        std::wstring status;
        size_t candidates = 0;
    } cases[] = {
        {"nothing ticked", [](StaringSelFilter& t) { t.Tick(D::kGroups, 0, 0), t.Tick(D::kGroups, 1, 0); },
         L"请勾选筛选组", L"筛选"},
        {"selected group empty", [](StaringSelFilter& t) { t.Press(D::kClearConditions); }, L"请选择盯盘条件！", L"筛选"},
        {"no range", [](StaringSelFilter&) {}, L"请选择选股品种范围！", L"筛选"},
        // The tree takes a check of 中国期货 down to its six exchanges; the signal list is asked
        // for next, and nobody is connected.
        {"futures", [&](StaringSelFilter& t) {
             t.dlg->GetTree().SelectItem(t.dlg->TreeItemOf(t.NodeOf(futures)));
             t.dlg->GetTree().SendMessage(WM_KEYDOWN, VK_SPACE, 0);
         },
         L"请求盯盘快照数据失败！", L"筛选", 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(FilePath()) << kTwoGroups;
        said.clear();
        Open();
        c.set(*this);
        Press(D::kScreen);
        EXPECT_EQ(said, c.said.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{c.said});
        CString status;
        dlg->GetDlgItem(D::kStatus)->GetWindowText(status);
        EXPECT_EQ(std::wstring(status.GetString()), c.status);
        if (c.candidates) EXPECT_EQ(dlg->GetCandidates().size(), c.candidates);
        Close();
    }
}

// The checked range comes back at the next opening by name, even after the block list grew in
// front of a checked block; "清空范围" empties the candidates a moment later.
TEST_F(StaringSelFilter, TheRangeIsSavedWithItsNamesAndRestored)
{
    Open();
    EXPECT_EQ(NodeOf("city"), -1) << "level-1 blocks only";
    dlg->GetTree().SetCheck(dlg->TreeItemOf(NodeOf("bank")), TRUE);
    dlg->GetTree().SetCheck(dlg->TreeItemOf(NodeOf(kShanghaiA)), TRUE);
    dlg->CollectRange();
    EXPECT_EQ(dlg->GetCandidates(), (std::vector<symbol_info>{S("600000"), S("1"), S("2")}));
    Close();
    EXPECT_EQ(Ui().YunFilterItems, (std::vector<int32_t>{10000, 20000}));

    GrownSource grown;
    Open(grown);
    EXPECT_EQ(CheckOf("bank"), CMutiTreeCtrl::kChecked);
    EXPECT_EQ(CheckOf("acid"), CMutiTreeCtrl::kUnchecked);
    EXPECT_EQ(CheckOf(kShanghaiA), CMutiTreeCtrl::kChecked);
    dlg->CollectRange();
    EXPECT_EQ(dlg->GetCandidates().size(), 3u);
    Press(D::kClearRange);
    EXPECT_EQ(CheckOf("bank"), CMutiTreeCtrl::kUnchecked);
    EXPECT_EQ(TimerPeriod(dlg.get(), 1), 200);
    dlg->SendMessage(WM_TIMER, 1, 0);
    EXPECT_TRUE(dlg->GetCandidates().empty());
    EXPECT_EQ(TimerPeriod(dlg.get(), 1), 0);
    Close();
    EXPECT_TRUE(Ui().YunFilterItems.empty());
}

// A file that does not parse is kept aside and the user told; closing writes a sound one.
TEST_F(StaringSelFilter, ADamagedFileIsKeptAsideAndSaid)
{
    const std::string damaged = "<?xml version=\"1.0\"?><CONFIG_V1><Group N=\"A\" E=\"1\">";
    std::ofstream(FilePath()) << damaged;
    Open();
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said.front().find(L"已损坏"), std::wstring::npos);
    NameBox(L"G");
    Press(D::kNewGroup);
    ConditionBox(0, 0);
    Press(D::kAddCondition);
    Close();
    EXPECT_EQ(SelFilterFileText(FilePath() + ".bad"), damaged);
    EXPECT_NE(SelFilterFileText(FilePath()).find("<Group N=\"G\" E=\"1\">"), std::string::npos);
}

}  // namespace
