/*
 * Checks the formula settings panel without the editor around it: which groups it offers for a
 * type path, how a formula's record fills its fields, and what GatherSettings writes back.
 * WithPanel creates the panel as the child of a bare popup window, runs the checks while both
 * exist, and then destroys them. GatherSettings fills a record passed in by the test, so values
 * put there beforehand reveal what it overwrites and what it leaves alone.
 */
#include "app/formulas/dialogs/formula_setting_dlg.h"
#include "editor_world.h"
#include "platform/winui/stdctrls.h"

namespace editor_test {
namespace {

class FormulaPanel : public EditorWorld {
protected:
    // Opens the panel alone as the editor would, and hands it to `check`.
    void WithPanel(const TAF_StudyPtr& study, const std::string& path, const std::function<void(CFormulaSettingDlg&)>& check)
    {
        CWnd parent;
        // A failed ASSERT leaves only this helper; the calling test goes on without `check` having
        // run.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"editor", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
        CFormulaSettingDlg panel;
        // Study and path go in before Create, because `check` reads the filled fields right after
        // it with no further call.
        panel.SetStudy(study);
        panel.SetTypePath(path);
        ASSERT_TRUE(panel.Create(CFormulaSettingDlg::kTemplate, &parent));
        check(panel);
        // The child goes first, since destroying the parent would destroy the panel's window along
        // with it.
        panel.DestroyWindow();
        parent.DestroyWindow();
    }
    static CComboBox* Combo(CFormulaSettingDlg& p, int id) { return static_cast<CComboBox*>(p.GetDlgItem(id)); }
    static std::wstring Selected(CFormulaSettingDlg& p, int id)
    {
        CString text;
        const int sel = Combo(p, id)->GetCurSel();
        // GetCurSel gives a negative index when nothing is selected; the result is then an empty
        // string.
        if (sel >= 0) Combo(p, id)->GetLBText(sel, text);
        return text.GetString();
    }
    static std::vector<std::string> Groups(const char* type)
    {
        std::vector<std::string> groups;
        TAF_Manager::GetGroups(gbk(type), groups);
        return groups;
    }
};

TEST_F(FormulaPanel, TheTypePathChoosesTheGroupListAndItsSelection)
{
    struct Case {
        const char* path;
        const char* type;
        int selected;  // index into the type's groups; -1: the named group
    };
    // Only a path with both a type and a group selects the named group. "技术指标" names no group and
    // takes the first one. "/形态特征" has an empty type, so it falls back to "技术指标" and also takes
    // the first group, although it names another.
    const Case cases[] = {
        {"条件选股指标/形态特征", "条件选股指标", -1},
        {"技术指标", "技术指标", 0},
        {"/形态特征", "技术指标", 0},
    };
    for (const Case& c : cases)
        WithPanel(nullptr, gbk(c.path), [&](CFormulaSettingDlg& p) {
            const auto groups = Groups(c.type);
            ASSERT_EQ(Combo(p, CFormulaSettingDlg::kGroup)->GetCount(), static_cast<int>(groups.size()));
            const std::wstring expected = c.selected < 0 ? L"形态特征" : XStr::ASC2UNC(groups[0]).GetString();
            EXPECT_EQ(Selected(p, CFormulaSettingDlg::kGroup), expected) << c.path;
            EXPECT_EQ(Selected(p, CFormulaSettingDlg::kDrawMode), L"副图指标");
            EXPECT_EQ(Text(p.GetDlgItem(CFormulaSettingDlg::kVersion)), L"0.0.0");
            TAF_StudyInfo gathered;
            EXPECT_TRUE(p.GatherSettings(gathered));
            // The gathered path is put together from the type in use and the selected group, so an
            // incomplete path comes back complete.
            EXPECT_EQ(gathered.typePath, gbk(c.type) + "/" + XStr::UNC2ASC(expected.c_str()));
        });
}

TEST_F(FormulaPanel, RecordFieldsShowAndGatherBack)
{
    // Both chart flags are set on purpose: the main chart must win in the draw mode box.
    auto s = formula_test::study("P", "X:1;", kStudyUser | kStudyMainChart | kStudySubChart);
    s->axisType = 3;
    s->axisLines = {10, 20.5};
    s->decimals = 4;
    WithPanel(s, "", [&](CFormulaSettingDlg& p) {
        EXPECT_EQ(Selected(p, CFormulaSettingDlg::kDrawMode), L"主图指标");
        // Axis lines are shown with two decimals whatever the record's own `decimals` says, here
        // 4.
        EXPECT_EQ(Text(p.GetDlgItem(CFormulaSettingDlg::kAxisLines)), L"10.00,20.50");
        EXPECT_TRUE(p.GetDlgItem(CFormulaSettingDlg::kAxisLines)->IsWindowEnabled());
        EXPECT_FALSE(p.GetDlgItem(CFormulaSettingDlg::kPassword)->IsWindowEnabled());
        // Filling the fields from the record must not count as a change by the user.
        EXPECT_FALSE(p.IsModified());
        struct Case {
            const wchar_t* text;
            std::vector<double> lines;
        };
        // Blanks around a number and empty pieces are skipped, so "10, 20,,80" gives three lines.
        // Text that is no number counts as 0, an empty box gives no lines, and seven entries are
        // all kept.
        const Case cases[] = {{L"10, 20,,80", {10, 20, 80}}, {L"abc", {0}}, {L"1,2,3,4,5,6,7", {1, 2, 3, 4, 5, 6, 7}}, {L"", {}}};
        for (const Case& c : cases) {
            p.GetDlgItem(CFormulaSettingDlg::kAxisLines)->SetWindowText(c.text);
            TAF_StudyInfo gathered;
            // These flags lack the sub-chart bit. Gathering in main-chart mode must keep the user
            // bit and bring in no other.
            gathered.flags = kStudyUser | kStudyMainChart;
            ASSERT_TRUE(p.GatherSettings(gathered));
            EXPECT_EQ(gathered.axisLines, c.lines);
            EXPECT_EQ(gathered.flags, static_cast<uint32_t>(kStudyUser | kStudyMainChart));
            EXPECT_EQ(gathered.decimals, 4);
        }
        EXPECT_TRUE(p.IsModified());
    });
}

TEST_F(FormulaPanel, PasswordsAreCheckedAndAClearedBoxRemovesThePassword)
{
    auto s = formula_test::study("P", "X:1;");
    s->password = "old";
    WithPanel(s, "", [&](CFormulaSettingDlg& p) {
        EXPECT_EQ(p.IsDlgButtonChecked(CFormulaSettingDlg::kProtect), static_cast<UINT>(BST_CHECKED));
        struct Case {
            const wchar_t *first, *second, *box;
            bool passes;
            std::string password;
        };
        const Case cases[] = {
            {L"", L"", L"请输入密码！", false, "unchanged"},
            {L"a1", L"a2", L"两次输入密码不一致，请重新输入！", false, "unchanged"},
            {L"new", L"new", nullptr, true, "new"},
        };
        for (const Case& c : cases) {
            messages.clear();
            p.GetDlgItem(CFormulaSettingDlg::kPassword)->SetWindowText(c.first);
            p.GetDlgItem(CFormulaSettingDlg::kPasswordAgain)->SetWindowText(c.second);
            TAF_StudyInfo gathered;
            // The marker shows whether GatherSettings touched the password: a refused gather must
            // leave it in place.
            gathered.password = "unchanged";
            EXPECT_EQ(p.GatherSettings(gathered), c.passes);
            EXPECT_EQ(gathered.password, c.password);
            EXPECT_EQ(messages, c.box ? std::vector<std::wstring>{c.box} : std::vector<std::wstring>{});
            // After a refusal the second box is emptied, so the password has to be repeated.
            if (!c.passes) EXPECT_EQ(Text(p.GetDlgItem(CFormulaSettingDlg::kPasswordAgain)), L"");
        }
        p.CheckDlgButton(CFormulaSettingDlg::kProtect, BST_UNCHECKED);
        // CheckDlgButton changes the mark without sending BN_CLICKED, so the notification is sent
        // by hand to let the panel react as to a real click.
        p.SendMessage(WM_COMMAND, MAKEWPARAM(CFormulaSettingDlg::kProtect, BN_CLICKED), 0);
        TAF_StudyInfo gathered;
        gathered.password = "unchanged";
        EXPECT_TRUE(p.GatherSettings(gathered));
        // The first box held "new" from the last case, yet unprotecting must store an empty
        // password and not that text.
        EXPECT_EQ(gathered.password, "");
    });
}

}  // namespace
}  // namespace editor_test
