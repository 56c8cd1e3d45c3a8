/*
 * Checks the dialog in which a user defines periods as a multiple of a base period. An added
 * period must reach four places: the list on screen, the period file, the command ids and the
 * shortcut wizard, and a deletion must update them too. The tests work the dialog through Run and
 * then ask each place separately. Configuration and wizard are process-wide singletons, so the
 * fixture resets them before each test.
 */
#include "app/config/config.h"
#include "app/config/self_period_config.h"
#include "app/formulas/dialogs/cycle_config_dlg.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/hot_key.h"
#include "base/common/xpath.h"
#include "condition_world.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/stdctrls.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace editor_test {
namespace {

using CycleDlg = CCycleConfigDlg;

CSelfPeriodConfig& Periods() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetSelfPeriodConfig(); }
CHotKey& Wizard() { return boost::serialization::singleton<CHotKey>::get_mutable_instance(); }

std::string PeriodFile() { return XPath::GetUserPath() + "/SelfPeriod.xml"; }

// Binary mode keeps line ends as they are, so the comparison with the written text is exact to the
// byte.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The wizard entries under a code: the periods' history types and names.
std::vector<std::pair<int, std::string>> WizardPeriods(const std::string& code)
{
    // An unknown code gives an empty list, which a test uses to show that a code was given up.
    std::vector<std::pair<int, std::string>> out;
    const auto found = Wizard().PeriodIndex().find(code);
    if (found == Wizard().PeriodIndex().end()) return out;
    // A code can lead to entries of several kinds; the cast keeps those that stand for user
    // periods.
    for (const CHotKeyIndexEntry& entry : found->second)
        if (auto* p = dynamic_cast<const CHotKeyUserCycle*>(entry.item.get())) out.emplace_back(p->number, p->name);
    return out;
}

class CycleConfig : public ConditionWorld {
protected:
    void SetUp() override
    {
        // The order matters: the file is removed before Load, so that no period of an earlier test
        // is read back, and the ids and wizard entries are rebuilt after that.
        ConditionWorld::SetUp();
        std::filesystem::create_directories(XPath::GetUserPath());
        std::filesystem::remove(PeriodFile());
        Periods().Load();
        BuildUserCycleCmdIds({});
        Wizard().BuildUserCycleItems();
    }
    void TearDown() override
    {
        // Removes the file while the base fixture is still set up.
        std::filesystem::remove(PeriodFile());
        ConditionWorld::TearDown();
    }

    int Run(const std::function<void(CycleDlg&)>& drive)
    {
        CycleDlg dlg;
        return RunDialog<CycleDlg>(dlg, drive);
    }
    // The base is an index into the base box: 0 is the one-minute line, 1 the day line.
    static void Add(CycleDlg& d, const std::wstring& name, const std::wstring& times, int base = 0)
    {
        d.GetBase().SetCurSel(base);
        d.GetDlgItem(CycleDlg::kName)->SetWindowText(name.c_str());
        d.GetDlgItem(CycleDlg::kTimes)->SetWindowText(times.c_str());
        Press(&d, CycleDlg::kAdd);
    }
    static void ClickRow(CycleDlg& d, int row)
    {
        // Stands in for a mouse click: the list's NM_CLICK notification is sent straight to the
        // dialog with the row in iItem.
        NMITEMACTIVATE click{};
        click.hdr = {d.GetList().GetSafeHwnd(), static_cast<UINT_PTR>(CycleDlg::kList), static_cast<UINT>(NM_CLICK)};
        click.iItem = row;
        d.SendMessage(WM_NOTIFY, CycleDlg::kList, reinterpret_cast<LPARAM>(&click));
    }
    // The columns are name, base, multiple and shortcut code.
    static std::vector<std::vector<std::wstring>> Rows(CycleDlg& d)
    {
        std::vector<std::vector<std::wstring>> out;
        for (int r = 0; r < d.GetList().GetItemCount(); ++r) {
            out.emplace_back();
            for (int c = 0; c < 4; ++c) out.back().push_back(d.GetList().GetItemText(r, c).GetString());
        }
        return out;
    }
    // Reads the configuration, not the list on screen, and joins each period as name=command@code,
    // for example B=2010@911.
    static std::vector<std::string> Codes()
    {
        std::vector<SelfPeriod> periods;
        Periods().GetCycles(periods);
        std::vector<std::string> out;
        for (const SelfPeriod& p : periods) out.push_back(p.Name + "=" + p.CmdID + "@" + p.HotKey);
        return out;
    }
};

TEST_F(CycleConfig, AddedPeriodIsStoredRegisteredAndListed)
{
    std::vector<std::vector<std::wstring>> rows;
    std::wstring name_after, times_after;
    bool list_only = false;
    ASSERT_EQ(Run([&](CycleDlg& d) {
                  // The two low style bits hold the combo box type, and the drop-down list has
                  // both set. The whole pair must be compared, as testing a single bit would also
                  // accept a box with an edit field.
                  list_only = (d.GetBase().GetStyle() & 0x3) == CBS_DROPDOWNLIST;
                  Add(d, L"5分钟线", L"5", 0);
                  Add(d, L"3日", L"3", 1);
                  rows = Rows(d);
                  name_after = Text(d.GetDlgItem(CycleDlg::kName));
                  times_after = Text(d.GetDlgItem(CycleDlg::kTimes));
                  Press(&d, IDOK);
              }),
              IDOK);
    EXPECT_TRUE(list_only);  // a base cannot be typed
    // Shortcut codes are dealt out from 911 in the order of adding.
    EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{{L"5分钟线", L"1分钟线", L"5", L"911"}, {L"3日", L"日线", L"3", L"912"}}));
    EXPECT_EQ(name_after, L"");
    EXPECT_EQ(times_after, L"");
    EXPECT_EQ(messages, std::vector<std::wstring>{});

    // A new object loads the file, so these checks show what was saved and not what the singleton
    // holds in memory.
    CSelfPeriodConfig reread;
    ASSERT_TRUE(reread.Load());
    SelfPeriod first;
    ASSERT_TRUE(reread.FindByName(gbk("5分钟线"), first));
    // The command joins base and multiple: base 0 times 5 gives 1005, and base 1 times 3 gives
    // 2003. With at most 999 as the multiple, two bases cannot share a number.
    EXPECT_EQ(first.CmdID, "1005");
    EXPECT_EQ(first.HotKey, "911");
    EXPECT_EQ(first.Base, 0);
    EXPECT_EQ(first.Times, 5);

    // The lookup takes number and name together and answers 0 for a period that is not registered.
    const int cmd_id = GetUserCycleCmdId({1005, gbk("5分钟线")});
    EXPECT_GE(cmd_id, kFirstUserCycleCmdId);
    EXPECT_EQ(GetUserCycleByCmdId(cmd_id).name, gbk("5分钟线"));
    EXPECT_NE(GetUserCycleCmdId({2003, gbk("3日")}), 0);
    EXPECT_EQ(WizardPeriods("911"), (std::vector<std::pair<int, std::string>>{{1005, gbk("5分钟线")}}));
    EXPECT_EQ(WizardPeriods("912"), (std::vector<std::pair<int, std::string>>{{2003, gbk("3日")}}));
}

TEST_F(CycleConfig, InputIsCheckedBeforeAnythingIsAdded)
{
    // The cases run in one dialog, so their order counts: the last is a duplicate because 甲 was
    // accepted two cases earlier.
    struct Case {
        std::wstring name;
        std::wstring times;
        std::wstring box;  // empty: added
    };
    const std::wstring range = L"分析周期不合理（最少2，最多999）！";
    const Case cases[] = {
        {L"", L"5", L"请填入周期名称！"},
        {L"甲", L"1", range},
        {L"甲", L"1000", range},
        {L"甲", L"", range},
        {L"甲", L"99999999999999999999", range},  // too long a number is no wrap-around
        {L"甲", L"12a", L"请填入整数数字！"},
        {L"甲", L"-3", L"请填入整数数字！"},
        {L"甲", L"2", L""},
        {L"乙", L"999", L""},
        {L"甲", L"7", L"分析周期名称重复!"},
    };
    std::vector<std::wstring> boxes;
    Run([&](CycleDlg& d) {
        for (const Case& c : cases) {
            // Cleared for each case, so a box is credited to the input that raised it.
            messages.clear();
            Add(d, c.name, c.times, 1);
            boxes.push_back(messages.empty() ? L"" : messages.front());
        }
    });
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(boxes[i], cases[i].box) << i;
    // Refused input uses up no code: the two accepted periods have 911 and 912. Their multiples, 2
    // and 999, are the limits of the range.
    EXPECT_EQ(Codes(), (std::vector<std::string>{gbk("甲") + "=2002@911", gbk("乙") + "=2999@912"}));
}

TEST_F(CycleConfig, TheHundredAndFirstPeriodIsRefused)
{
    // Fills the configuration up to its limit directly, with the commands and codes that the
    // dialog would give: the first has multiple 2, command 1002 and code 911.
    for (int i = 0; i < CycleDlg::kMaxPeriods; ++i) {
        SelfPeriod p;
        p.Name = "P" + std::to_string(i);
        p.Times = 2 + i;
        p.CmdID = std::to_string(1002 + i);
        p.HotKey = std::to_string(911 + i);
        Periods().AddOrUpdate(p);
    }
    // Written to the file too, so that file and memory hold the same hundred periods when the
    // dialog opens.
    ASSERT_TRUE(Periods().Save());
    Run([&](CycleDlg& d) { Add(d, L"多一个", L"5"); });
    EXPECT_EQ(messages, std::vector<std::wstring>{L"分析周期超过限制！"});
    std::vector<SelfPeriod> periods;
    Periods().GetCycles(periods);
    EXPECT_EQ(periods.size(), 100u);
}

TEST_F(CycleConfig, DeletingRenumbersTheCodesOfThoseLeft)
{
    std::vector<std::wstring> clicked;
    std::vector<std::vector<std::wstring>> rows;
    Run([&](CycleDlg& d) {
        Add(d, L"A", L"5");
        Add(d, L"B", L"10", 1);
        Add(d, L"C", L"20");
        // A click on a row copies its name, multiple and base into the input fields; the values
        // read next are those of B.
        ClickRow(d, 1);
        clicked = {Text(d.GetDlgItem(CycleDlg::kName)), Text(d.GetDlgItem(CycleDlg::kTimes)), std::to_wstring(d.GetBase().GetCurSel())};
        // Puts A into the fields, and Delete goes by the name found there. The later press with
        // "nobody" matches no period and must remove nothing.
        ClickRow(d, 0);
        Press(&d, CycleDlg::kDelete);
        rows = Rows(d);
        d.GetDlgItem(CycleDlg::kName)->SetWindowText(L"nobody");
        Press(&d, CycleDlg::kDelete);
    });
    EXPECT_EQ(clicked, (std::vector<std::wstring>{L"B", L"10", L"1"}));
    EXPECT_EQ(rows, (std::vector<std::vector<std::wstring>>{{L"B", L"日线", L"10", L"911"}, {L"C", L"1分钟线", L"20", L"912"}}));
    // Read after both deletions. B moves from 912 to 911 and C from 913 to 912, while their
    // commands, made of base and multiple, stay.
    EXPECT_EQ(Codes(), (std::vector<std::string>{"B=2010@911", "C=1020@912"}));
    CSelfPeriodConfig reread;
    ASSERT_TRUE(reread.Load());
    SelfPeriod b;
    ASSERT_TRUE(reread.FindByName("B", b));
    EXPECT_EQ(b.HotKey, "911");
    // The deleted period has lost its command, and 911 now leads to B in the wizard.
    EXPECT_EQ(GetUserCycleCmdId({1005, "A"}), 0);
    EXPECT_EQ(WizardPeriods("911"), (std::vector<std::pair<int, std::string>>{{2010, "B"}}));
    EXPECT_TRUE(WizardPeriods("913").empty());
}

TEST_F(CycleConfig, AnUnreadableFileIsKept)
{
    // The tag is cut off before its end, so the file cannot be parsed.
    const std::string broken = "<Cycle Name=\"A\" Times=\"5\"";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // dialog starts. SetUp has already loaded the configuration without it.
    std::ofstream(PeriodFile(), std::ios::binary) << broken;
    ASSERT_EQ(Run([&](CycleDlg& d) {
                  Add(d, L"B", L"5");
                  Press(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"周期设置文件SelfPeriod.xml无法读取，未增加周期。"});
    // The file must be unchanged byte for byte: saving B over it would lose whatever the user
    // could still rescue. B gets no command either.
    EXPECT_EQ(ReadAll(PeriodFile()), broken);
    EXPECT_EQ(GetUserCycleCmdId({1005, "B"}), 0);
}

}  // namespace
}  // namespace editor_test
