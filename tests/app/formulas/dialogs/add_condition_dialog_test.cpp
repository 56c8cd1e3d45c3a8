/*
 * Drives the dialog that builds one condition from a formula or a data field, and checks both what
 * its tree offers and the condition that OK leaves behind. The fixture stores five small formulas
 * whose flags and group paths decide where they appear in the tree. A test passes a lambda to Run,
 * which acts in the open dialog by tree path, combo index and grid cell. Run then copies the built
 * condition into the fixture, where the test casts it to the expected type. A dialog that OK did
 * not close comes back as kStillOpen with no condition.
 */
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/formulas/dialogs/add_sel_study_dlg.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xpath.h"
#include "condition_world.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/treectrl.h"

#include <filesystem>

namespace editor_test {
namespace {

using AddDlg = CAddSelStucyDlg;

// Texts of the direct children in tree order; a null parent means the root level. Since Item
// answers null for a path it cannot find, a wrong path lists the roots here and the comparison
// fails on those names.
std::vector<std::wstring> Children(CTreeCtrl& tree, HTREEITEM parent)
{
    std::vector<std::wstring> out;
    for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i; i = tree.GetNextSiblingItem(i))
        out.push_back(tree.GetItemText(i).GetString());
    return out;
}

// The item reached by `path`: each step names an item by its whole text or by the formula name
// that starts it.
HTREEITEM Item(CTreeCtrl& tree, const std::vector<std::wstring>& path)
{
    // The null start makes the first step search the roots, and each item found becomes the parent
    // for the next step. An empty path therefore answers null.
    HTREEITEM parent = nullptr;
    for (const std::wstring& step : path) {
        HTREEITEM found = nullptr;
        for (HTREEITEM i = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); i && !found; i = tree.GetNextSiblingItem(i)) {
            const std::wstring text = tree.GetItemText(i).GetString();
            // The space after the step keeps a name from matching a longer one: "BOTH" finds "BOTH
            // 双用", while "缠论" does not take "缠论旧版" by its first characters.
            if (text == step || text.rfind(step + L" ", 0) == 0) found = i;
        }
        // One missing step ends the search, so a later step is not looked up among the roots by
        // mistake.
        if (!found) return nullptr;
        parent = found;
    }
    return parent;
}

// Reads the entries of a combo box in index order, the same indices that Choose takes.
std::vector<std::wstring> Entries(CWnd& dlg, int id)
{
    auto* box = static_cast<CComboBox*>(dlg.GetDlgItem(id));
    std::vector<std::wstring> out;
    for (int i = 0; i < box->GetCount(); ++i) {
        CString text;
        box->GetLBText(i, text);
        out.push_back(text.GetString());
    }
    return out;
}

// In Win32, CB_SETCURSEL sends the parent no CBN_SELCHANGE, so a choice made this way counts
// through what the dialog reads from the box later, not through a change handler.
void Choose(CWnd& dlg, int id, int entry) { dlg.GetDlgItem(id)->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(entry), 0); }

// The formulas differ in one respect each, so that a wrong place in the tree points to the flag or
// path that was misread.
class AddCondition : public ConditionWorld {
protected:
    void SetUp() override
    {
        // The empty list of user periods leaves the period box with its eleven built-in entries,
        // whatever an earlier test registered.
        ConditionWorld::SetUp();
        BuildUserCycleCmdIds({});
        // Each source compiles to the flags given, as building a formula condition compiles it.
        auto both = formula_test::study("BOTH", "SELECT(C>N);ALERT(C>N,'UP');", kStudyUser | kStudySelect | kStudyAlert, {{"N", 1, 100, 10}});
        // The description becomes the second half of the tree text, "BOTH 双用". With both the
        // select and the alert flag, this formula is listed under two roots, and the chosen root
        // later decides the kind of condition.
        both->description = gbk("双用");
        store().AddStudy(both);
        auto old_chan = formula_test::study("OLDC", "SELECT(C>O);", kStudyUser | kStudySelect);
        old_chan->typePath = gbk("缠论旧版/笔");
        store().AddStudy(old_chan);
        auto chan = formula_test::study("NEWC", "SELECT(C>O);", kStudyUser | kStudySelect);
        chan->typePath = gbk("缠论/笔");
        store().AddStudy(chan);
        store().AddStudy(formula_test::study("TRD", "BUY(1);SELL(0);", kStudyUser | kStudyTrade));
        store().AddStudy(formula_test::study("PLAIN", "X:1;", kStudyUser));
    }

    // Runs the dialog over `groups`; answers the run's end and the condition built.
    int Run(uint32_t groups, bool fields, const std::function<void(AddDlg&)>& drive)
    {
        // Groups and fields are set before the dialog runs, since the tree is filled from them.
        // The mask 0x20 brings the selection formulas alone, and 0x1A0 contains that bit and adds
        // the alert and trade roots.
        AddDlg dlg;
        dlg.SetGroups(groups);
        dlg.ShowFinanceFields(fields);
        dlg.ShowQuoteFields(fields);
        const int result = RunDialog<AddDlg>(dlg, drive);
        // Taken after each run, also when the dialog built nothing, so a condition from an earlier
        // run in the same test cannot pass for a new one.
        condition = dlg.GetCondition();
        return result;
    }

    // What the last Run built, or null.
    TAS_StudyPtr condition;
};

TEST_F(AddCondition, TreeOffersTheAskedGroupsAndFields)
{
    // Filled inside the lambda, because the tree and the boxes can be read only while the dialog
    // is open; the checks follow once it has closed.
    std::vector<std::wstring> roots, alerts, selects, chan, old_chan, technical, trades, periods;
    Run(0x1A0, false, [&](AddDlg& d) {
        CTreeCtrl& tree = d.GetTree();
        roots = Children(tree, nullptr);
        alerts = Children(tree, Item(tree, {L"预警指标"}));
        selects = Children(tree, Item(tree, {L"选股指标"}));
        chan = Children(tree, Item(tree, {L"选股指标", L"缠论"}));
        old_chan = Children(tree, Item(tree, {L"选股指标", L"缠论旧版"}));
        technical = Children(tree, Item(tree, {L"选股指标", L"技术指标"}));
        trades = Children(tree, Item(tree, {L"交易指标"}));
        periods = Entries(d, AddDlg::kPeriod);
    });
    // PLAIN has none of the select, alert or trade flags and so appears in none of the lists
    // below.
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"预警指标", L"选股指标", L"交易指标"}));
    EXPECT_EQ(alerts, std::vector<std::wstring>{L"BOTH 双用"});
    // The part of the path before the slash names the group: "缠论/笔" goes under 缠论. BOTH is given
    // no path here and lands in 技术指标. The old group was stored first, yet it is listed second.
    EXPECT_EQ(selects, (std::vector<std::wstring>{L"缠论", L"缠论旧版", L"技术指标"}));
    // The text is name, space, description, so a formula without a description keeps the trailing
    // space.
    EXPECT_EQ(chan, std::vector<std::wstring>{L"NEWC "});
    EXPECT_EQ(old_chan, std::vector<std::wstring>{L"OLDC "});
    EXPECT_EQ(technical, std::vector<std::wstring>{L"BOTH 双用"});
    EXPECT_EQ(trades, std::vector<std::wstring>{L"TRD "});
    EXPECT_EQ(periods, (std::vector<std::wstring>{L"1分钟", L"5分钟", L"15分钟", L"30分钟", L"60分钟", L"120分钟", L"日线", L"周线",
                                                  L"月线", L"季线", L"年线"}));

    // Selection formulas with both field kinds; a user period joins the period box.
    BuildUserCycleCmdIds({{"2003", gbk("3日")}});
    std::vector<size_t> counts;
    Run(0x20, true, [&](AddDlg& d) {
        CTreeCtrl& tree = d.GetTree();
        roots = Children(tree, nullptr);
        // A field root that was not found would count the three roots instead, so 10 and 11 also
        // show that both were there.
        counts = {Children(tree, Item(tree, {L"财务数据"})).size(), Children(tree, Item(tree, {L"即时行情"})).size()};
        periods = Entries(d, AddDlg::kPeriod);
    });
    EXPECT_EQ(roots, (std::vector<std::wstring>{L"选股指标", L"财务数据", L"即时行情"}));
    EXPECT_EQ(counts, (std::vector<size_t>{10, 11}));
    // Stops the test before back() could be called on an empty list.
    ASSERT_EQ(periods.size(), 12u);
    EXPECT_EQ(periods.back(), L"3日");
}

TEST_F(AddCondition, FormulaConditionTakesKindPeriodWindowAndCheckedParameters)
{
    // The expected boxes decide which half of the loop runs, not the parameters: the TRD case has
    // an empty list too, as its formula takes no parameters, and still builds a condition.
    struct Case {
        std::vector<std::wstring> path;
        std::wstring value;
        std::vector<std::wstring> boxes;
        std::vector<double> params;  // empty: nothing built
        int kind;
    };
    const std::wstring range = L"参数值超出有效范围, 请重新设置";
    // N runs from 1 to 100. The cases take the values just outside, 0 and 101, both limits
    // themselves, and 12.7, which is accepted and cut to 12. For TRD the value is not typed.
    const Case cases[] = {
        {{L"选股指标", L"技术指标", L"BOTH"}, L"0", {range}, {}, 0},
        {{L"选股指标", L"技术指标", L"BOTH"}, L"101", {range}, {}, 0},
        {{L"选股指标", L"技术指标", L"BOTH"}, L"1", {}, {1}, kCalcSelect},
        {{L"预警指标", L"BOTH"}, L"100", {}, {100}, kCalcAlert},
        {{L"预警指标", L"BOTH"}, L"12.7", {}, {12}, kCalcAlert},
        {{L"交易指标", L"TRD"}, L"", {}, {}, kCalcTrade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.value));
        messages.clear();
        const bool params = c.path.back() == L"BOTH";
        const int result = Run(0x1A0, false, [&](AddDlg& d) {
            d.GetTree().SelectItem(Item(d.GetTree(), c.path));
            // Counted from zero, entry 7 follows six minute periods and the day, and comes back as
            // history type 102. Entry 2 of the match box comes back as 3 days.
            Choose(d, AddDlg::kPeriod, 7);  // 周线
            Choose(d, AddDlg::kMatch, 2);   // 近3周期内
            // Row 1 holds the first parameter, with name, minimum, maximum and value in columns 0
            // to 3. TRD has no such row to fill.
            if (params) d.GetGrid().SetItemText(1, 3, c.value.c_str());
            Press(&d, IDOK);
        });
        EXPECT_EQ(messages, c.boxes);
        if (!c.boxes.empty()) {
            // A refused value leaves the dialog open, and RunDialog then ends it with this result.
            EXPECT_EQ(result, kStillOpen);
            EXPECT_FALSE(condition);
            continue;
        }
        ASSERT_EQ(result, IDOK);
        // The cast gives null for a condition of another class, which the next line catches before
        // any use.
        auto built = std::dynamic_pointer_cast<TAS_TAStudy>(condition);
        ASSERT_TRUE(built);
        EXPECT_EQ(built->GetType(), kStudyKindFormula);
        EXPECT_EQ(built->GetName(), params ? "BOTH" : "TRD");
        EXPECT_EQ(built->GetCalcType(), c.kind);
        EXPECT_EQ(built->GetHisType(), 102);
        EXPECT_EQ(built->GetDays(), 3);
        EXPECT_EQ(built->GetParams(), c.params);
    }
}

TEST_F(AddCondition, FieldConditionComparesTheFieldsItem)
{
    // Visibility must be read while the dialog is on screen, hence the flag set in the lambda.
    bool formula_controls_hidden = false;
    ASSERT_EQ(Run(0x20, true,
                  [&](AddDlg& d) {
                      // Item compares whole texts, so the brackets count: this field has ASCII
                      // ones, the finance field below has full-width ones.
                      d.GetTree().SelectItem(Item(d.GetTree(), {L"即时行情", L"换手率(%)"}));
                      formula_controls_hidden = !d.GetDlgItem(AddDlg::kPeriod)->IsWindowVisible() && d.GetDlgItem(AddDlg::kValue)->IsWindowVisible();
                      Choose(d, AddDlg::kOperator, 1);
                      d.GetDlgItem(AddDlg::kValue)->SetWindowText(L"5");
                      Press(&d, IDOK);
                  }),
              IDOK);
    EXPECT_TRUE(formula_controls_hidden);
    auto built = std::dynamic_pointer_cast<TAS_Memory>(condition);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetType(), kStudyKindQuote);
    EXPECT_EQ(built->GetName(), gbk("换手率(%)"));
    EXPECT_EQ(built->GetItem(), 203);
    EXPECT_EQ(built->GetOp(), kStudyOpLess);
    EXPECT_EQ(built->GetValue(), 5.0);

    // Nothing but the field is chosen this time, which shows the defaults: operator greater and
    // value 0.
    ASSERT_EQ(Run(0x20, true,
                  [&](AddDlg& d) {
                      d.GetTree().SelectItem(Item(d.GetTree(), {L"财务数据", L"净资产收益率（%）"}));
                      Press(&d, IDOK);
                  }),
              IDOK);
    built = std::dynamic_pointer_cast<TAS_Memory>(condition);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetType(), kStudyKindFinance);
    EXPECT_EQ(built->GetItem(), 292);
    EXPECT_EQ(built->GetOp(), kStudyOpGreater);
    EXPECT_EQ(built->GetValue(), 0.0);
}

TEST_F(AddCondition, OkWithoutAFieldOrFormulaBuildsNothing)
{
    // In each case OK must leave the dialog open without a condition; the cases differ in whether
    // a message tells the user why.
    struct Case {
        std::vector<std::wstring> path;  // empty: nothing selected
        std::vector<std::wstring> boxes;
    };
    const Case cases[] = {
        {{}, {L"请选择指标"}},
        {{L"财务数据"}, {L"请选择指标"}},  // a category, not a field
        {{L"选股指标"}, {L"请选择指标"}},
        {{L"选股指标", L"缠论"}, {}},  // a group: the dialog just stays
    };
    for (const Case& c : cases) {
        messages.clear();
        EXPECT_EQ(Run(0x20, true,
                      [&](AddDlg& d) {
                          // With an empty path the tree is left as it opened, rather than being
                          // told to select a null item.
                          if (!c.path.empty()) d.GetTree().SelectItem(Item(d.GetTree(), c.path));
                          Press(&d, IDOK);
                      }),
                  kStillOpen);
        EXPECT_EQ(messages, c.boxes);
        EXPECT_FALSE(condition);
    }
}

TEST_F(AddCondition, SelectedFormulaShowsTheDefaultThumbnail)
{
    const std::string sys = XPath::GetSysPath(0);
    std::filesystem::create_directories(sys + "/Res/study_thumb");
    // Copies a file from the source tree to the same relative place in the system folder;
    // overwriting lets a copy left by an earlier run stay without an error.
    auto ship = [&](const std::string& relative) {
        std::filesystem::copy_file(std::string(QEN_SOURCE_DIR) + "/app/install/Sys/" + relative, sys + "/" + relative,
                                   std::filesystem::copy_options::overwrite_existing);
    };
    bool before = true, after = false;
    Run(0x20, false, [&](AddDlg& d) {
        d.GetTree().SelectItem(Item(d.GetTree(), {L"选股指标", L"技术指标", L"BOTH"}));
        before = d.HasThumbnail();  // no table yet
    });
    // The files arrive between two runs. Each run makes a new dialog, so the second one meets them
    // from its start.
    ship("StudyThumb.xml");
    ship("Res/study_thumb/default.png");
    Run(0x20, false, [&](AddDlg& d) {
        d.GetTree().SelectItem(Item(d.GetTree(), {L"选股指标", L"技术指标", L"BOTH"}));
        after = d.HasThumbnail();
    });
    // The first half relies on the table being absent, so it is removed again for whatever next
    // uses this folder.
    std::filesystem::remove(sys + "/StudyThumb.xml");
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
}

TEST_F(AddCondition, OpenedFormulaRefillsTheGridItIsCheckedAgainst)
{
    // The editor widens N to 1..500; the grid follows, so 300 passes.
    nested = [&](CWnd* w) {
        // RunDialog passes here the modal dialogs that are not the one under test; the cast picks
        // out the formula editor and lets others go by.
        auto* e = dynamic_cast<CFormulaEditDlg*>(w);
        if (!e) return;
        SetRow(*e, 1, {L"N", L"1", L"500", L"20"});
        Press(e, IDOK);
    };
    std::vector<std::wstring> row;
    ASSERT_EQ(Run(0x20, false,
                  [&](AddDlg& d) {
                      d.GetTree().SelectItem(Item(d.GetTree(), {L"选股指标", L"技术指标", L"BOTH"}));
                      // The editor runs modally inside this press and is closed by the nested
                      // handler, so the row read next is already the refilled one.
                      Press(&d, AddDlg::kOpen);
                      for (int c = 0; c < 4; ++c) row.push_back(d.GetGrid().GetItemText(1, c).GetString());
                      // 300 lies above the old maximum of 100, so OK accepts it only if the check
                      // uses the new range.
                      d.GetGrid().SetItemText(1, 3, L"300");
                      Press(&d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(row, (std::vector<std::wstring>{L"N", L"1", L"500", L"20"}));
    auto built = std::dynamic_pointer_cast<TAS_TAStudy>(condition);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetParams(), std::vector<double>{300});
}

}  // namespace
}  // namespace editor_test
