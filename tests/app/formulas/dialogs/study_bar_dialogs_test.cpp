// The K-line view's indicator bar dialogs: the user's formula-bar buttons, the output-line
// show/hide dialog and its schemes, and the template manager, over a real formula store,
// quick-bar files and template file in a temporary folder.
#include "app/config/config.h"
#include "app/formulas/dialogs/study_bar_dialogs.h"
#include "app/formulas/dialogs/study_set_dlg.h"
#include "app/formulas/dialogs/ta_showhide_dlg.h"
#include "app/formulas/dialogs/ta_showhide_scheme_dlg.h"
#include "app/formulas/dialogs/ta_template_dlg.h"
#include "app/formulas/dialogs/templates_changed.h"
#include "editor_world.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/treectrl.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <fstream>

namespace editor_test {
namespace {

namespace fs = std::filesystem;

// One bar configuration serves the whole process, so a row loaded by one test is still there when
// the next begins. Tests that look at the bar therefore call WriteQuickBar first.
CQuickBarConfig& QuickBar() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetQuickBarConfig(); }
// Shared by the whole process in the same way; TemplateDialog::SetUp gives it a path and reloads
// it before adding its own templates.
TAF_TemplateManager& Templates() { return boost::serialization::singleton<TAF_TemplateManager>::get_mutable_instance(); }

// Column texts from top to bottom, so comparing the result checks the order of the rows as well as
// their contents.
std::vector<std::wstring> Rows(const CListCtrl& list, int column = 0)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetItemCount(); ++i) out.push_back(list.GetItemText(i, column).GetString());
    return out;
}

// Makes `rows` the whole selection. The first loop has to clear the old state, because setting a
// row's state does not deselect the others in a multiple-selection list. With {0, 2} both rows end
// up selected and row 2, set last, has the focus. An empty list of rows just deselects.
void Select(CListCtrl& list, std::initializer_list<int> rows)
{
    for (int i = 0; i < list.GetItemCount(); ++i) list.SetItemState(i, 0, LVIS_SELECTED | LVIS_FOCUSED);
    for (int row : rows) list.SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    Pump();
}

// Fixture for the bar dialogs over the editor world's store. Formulas go in through Add and
// buttons through WriteQuickBar; RunModal then opens a dialog and acts in it from inside its modal
// loop. Results are read back from the configuration in memory, from the file on disk, or from the
// store.
class StudyBarDialogs : public EditorWorld {
protected:
    void SetUp() override
    {
        EditorWorld::SetUp();
        // The handler holds `this`, so it must not outlive the fixture; TearDown takes it out
        // again.
        SetTemplatesChangedHandler([this] { ++broadcasts; });
    }
    void TearDown() override
    {
        SetTemplatesChangedHandler(nullptr);
        EditorWorld::TearDown();
    }

    // Runs `dlg` modally; every dialog that shows, nested ones too, goes to `drive`. A dialog
    // the drive leaves open ends with kStillOpen.
    int RunModal(CDialog& dlg, const std::function<void(CWnd*)>& drive)
    {
        // The callback refers to `drive` in the caller's frame, so it is good for the DoModal call
        // below and no longer. A test that opens another dialog later installs its own callback
        // first, by RunModal or OnModalLoop.
        OnModalLoop([&](CWnd* d) {
            drive(d);
            // A result of -1 means nobody has ended the dialog yet. Ending it here keeps DoModal
            // from waiting for input that never comes, also when a failed ASSERT has left the
            // drive early. A test that expects IDOK or IDCANCEL then sees kStillOpen and fails
            // instead of hanging.
            if (auto* shown = dynamic_cast<CDialog*>(d); shown && shown->m_nModalResult == -1) shown->EndDialog(kStillOpen);
        });
        return static_cast<int>(dlg.DoModal());
    }

    TAF_StudyPtr Add(const char* name, const char* type_path, uint32_t flags, const std::string& source = "X:C;")
    {
        // Goes in as a user formula whatever `flags` says; SYS and PAINT become system formulas
        // only when the flags are replaced below.
        auto s = formula_test::study(name, source, kStudyUser);
        // The description is part of the tree label, which is why the tests look for "MINE d" and
        // not "MINE".
        s->description = "d";
        s->typePath = gbk(type_path);
        EXPECT_TRUE(store().AddStudy(s));
        // Asks the store for the formula again, so that the flags land on the object it keeps
        // under this name, which need not be `s`.
        TAF_StudyPtr stored = Find(name);
        stored->flags = flags;  // the flags a compile would have found
        return stored;
    }

    // Row 0 from a shipped file with two system buttons and, when given, a user file.
    static void WriteQuickBar(const std::vector<std::string>& user_names)
    {
        // Turns (command, name) pairs into file text: {1, "MA"} gives Cmd="1" Name="MA" Group="0",
        // and a command from 1000 up gets group 5. Names are put in as they are, so they must not
        // contain XML special characters.
        auto bars = [](const std::vector<std::pair<int, std::string>>& items) {
            std::string doc = "<?xml version=\"1.0\" encoding=\"utf-8\"?>";
            for (const auto& [cmd, name] : items)
                doc += "<QBar Cmd=\"" + std::to_string(cmd) + "\" Name=\"" + name + "\" Group=\"" + (cmd >= 1000 ? "5" : "0") + "\"/>";
            return doc;
        };
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before LoadRow reads it.
        std::ofstream(CQuickBarConfig::GetSysFileName(0)) << bars({{1, "MA"}, {2, "VOL"}});
        const std::string user = CQuickBarConfig::GetUserFileName(0);
        // remove_all accepts a missing path and also takes away a directory, which the failed-save
        // test puts in this place. With no names given, no user file exists afterwards.
        fs::remove_all(user);
        std::vector<std::pair<int, std::string>> items;
        // User commands count up from 1000: "A", "B", "C" become 1000, 1001, 1002. UserButtons and
        // FileButtons tell user buttons from system ones by the same limit.
        for (size_t i = 0; i < user_names.size(); ++i) items.emplace_back(1000 + static_cast<int>(i), user_names[i]);
        if (!items.empty()) std::ofstream(user) << bars(items);
        // Loading comes last, so the shared configuration matches the files just written and not
        // the row of an earlier test or case.
        ASSERT_TRUE(QuickBar().LoadRow(0));
    }
    // The user's buttons of row 0 as held in memory. Compare with FileButtons, which goes to the
    // disk: the two differ when a save has failed.
    static std::vector<std::string> UserButtons(const CQuickBarConfig& bar)
    {
        std::vector<std::string> out;
        for (int i = 0; i < bar.GetItemCount(0); ++i)
            if (bar.GetItemCmd(i, 0) >= 1000) out.push_back(bar.GetItemName(i, 0));
        return out;
    }
    // Reads the user file afresh, past the loaded configuration, so it shows what a save really
    // wrote.
    static std::vector<std::string> FileButtons()
    {
        std::vector<QuickBarItem> items;
        CQuickBarConfig::ReadFile(items, CQuickBarConfig::GetUserFileName(0));
        std::vector<std::string> out;
        for (const auto& item : items)
            if (item.Cmd >= 1000) out.push_back(item.Name);
        return out;
    }

    // Depth-first search, each item before its children, giving the first item whose whole label
    // matches, or null. TVI_ROOT stands for the top level; the recursion passes a real item and so
    // starts at that item's first child. Groups are found as well as formulas.
    static HTREEITEM FindItem(const CTreeCtrl& tree, const std::wstring& label, HTREEITEM parent = TVI_ROOT)
    {
        for (HTREEITEM item = parent == TVI_ROOT ? tree.GetRootItem() : tree.GetChildItem(parent); item;
             item = tree.GetNextSiblingItem(item)) {
            if (tree.GetItemText(item).GetString() == label) return item;
            if (HTREEITEM inner = tree.ItemHasChildren(item) ? FindItem(tree, label, item) : nullptr) return inner;
        }
        return nullptr;
    }
    // Adds as the user does, by selecting the item and pressing the button, so a group label can
    // be tried too. A missing label fails the test but returns from this helper only; the caller's
    // drive carries on.
    static void AddFromTree(CStudySetDlg& d, const std::wstring& label)
    {
        HTREEITEM item = FindItem(d.GetTree(), label);
        ASSERT_NE(item, nullptr) << std::string(label.begin(), label.end());
        d.GetTree().SelectItem(item);
        Press(&d, CStudySetDlg::kAdd);
    }

    // Calls of the templates-changed handler in this test; each test has its own fixture object,
    // so the count starts at 0.
    int broadcasts = 0;
};

// ---- "设置指标" ----

TEST_F(StudyBarDialogs, TreeHangsFormulasUnderTheGroupAfterTheFirstSlash)
{
    // The five paths cover the grouping rule. "技术指标/趋势型" goes under 趋势型, the text after the slash.
    // A path without a slash, one that begins with a slash and one naming an unknown group are all
    // expected under 其他.
    Add("TREND", "技术指标/趋势型", kStudyMainChart);
    Add("BARE", "趋势型", kStudySubChart);
    Add("LEAD", "/趋势型", kStudySubChart);
    Add("ALIEN", "技术指标/无此组", kStudySubChart);
    Add("SYS", "技术指标/趋势型", kStudySubChart | kStudySystem);
    Add("PAINT", "五彩K线指标/其他", kStudyColorKLine | kStudySystem);
    WriteQuickBar({});
    struct Case {
        int mode;
        std::wstring caption;
        std::wstring label;
        std::wstring parent;  // empty: not in the tree
    };
    // Each formula's flags decide in which modes it appears. BARE is a sub-chart formula, so it is
    // missing in mode 0 but present in modes 1 and 4; TREND, a main-chart one, is missing in mode
    // 2. PAINT is listed in mode 2 and not in mode 3.
    const Case cases[] = {
        {4, L"选择指标", L"TREND d", L"趋势型"},
        {4, L"选择指标", L"BARE d", L"其他"},
        {4, L"选择指标", L"LEAD d", L"其他"},
        {4, L"选择指标", L"ALIEN d", L"其他"},
        {4, L"选择指标", L"SYS d(系统)", L"趋势型"},
        {0, L"选择主图指标", L"TREND d", L"趋势型"},
        {0, L"选择主图指标", L"BARE d", L""},
        {1, L"选择副图指标", L"BARE d", L"其他"},
        {2, L"选择五彩K线指标", L"PAINT d", L"五彩K线指标"},  // a single root, without the system mark
        {2, L"选择五彩K线指标", L"TREND d", L""},
        {3, L"选择量化线指标", L"PAINT d", L""},
    };
    for (const Case& c : cases) {
        CStudySetDlg dlg(c.mode);
        RunModal(dlg, [&](CWnd* d) {
            auto& set = dynamic_cast<CStudySetDlg&>(*d);
            EXPECT_EQ(Text(&set), c.caption);
            const CTreeCtrl& tree = set.GetTree();
            HTREEITEM item = FindItem(tree, c.label);
            // A formula that must be absent has no parent to look at, so the case ends here.
            if (c.parent.empty()) {
                EXPECT_EQ(item, nullptr) << c.mode;
                return;
            }
            // Leaves the drive, not the test: RunModal closes the dialog and the loop goes on to
            // the next case, with the mode printed to tell which one failed.
            ASSERT_NE(item, nullptr) << c.mode;
            HTREEITEM parent = tree.GetParentItem(item);
            EXPECT_EQ(tree.GetItemText(parent).GetString(), c.parent) << c.mode;
            EXPECT_TRUE(tree.GetItemState(parent, TVIS_EXPANDED) & TVIS_EXPANDED);
        });
    }
}

// The chosen list accepts the same formula twice, and the duplicate is dropped when OK stores the
// row: OLD, MINE, MINE in the list becomes OLD, MINE in the configuration and in the file.
TEST_F(StudyBarDialogs, AddedTwiceIsListedTwiceAndSavedOnceAtOk)
{
    Add("MINE", "技术指标/趋势型", kStudyMainChart);
    WriteQuickBar({"OLD"});
    CStudySetDlg dlg(4);
    EXPECT_EQ(RunModal(dlg,
                       [&](CWnd* d) {
                           auto& set = dynamic_cast<CStudySetDlg&>(*d);
                           EXPECT_EQ(Rows(set.GetChosen()), std::vector<std::wstring>{L"OLD"});
                           AddFromTree(set, L"MINE d");
                           AddFromTree(set, L"MINE d");
                           AddFromTree(set, L"趋势型");  // a group: nothing
                           EXPECT_EQ(Rows(set.GetChosen()), (std::vector<std::wstring>{L"OLD", L"MINE", L"MINE"}));
                           Press(&set, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(UserButtons(QuickBar()), (std::vector<std::string>{"OLD", "MINE"}));
    EXPECT_EQ(FileButtons(), (std::vector<std::string>{"OLD", "MINE"}));
    // Two system buttons from the shipped file plus OLD and MINE.
    EXPECT_EQ(QuickBar().GetItemCount(0), 4) << "the system buttons stay";
    EXPECT_TRUE(messages.empty());
}

// Additions live in the dialog's list until OK, so Cancel has nothing to undo in the
// configuration.
TEST_F(StudyBarDialogs, CancelAfterAddLeavesTheRowAsItWas)
{
    Add("MINE", "技术指标/趋势型", kStudyMainChart);
    WriteQuickBar({"OLD"});
    CStudySetDlg dlg(4);
    EXPECT_EQ(RunModal(dlg,
                       [&](CWnd* d) {
                           auto& set = dynamic_cast<CStudySetDlg&>(*d);
                           AddFromTree(set, L"MINE d");
                           Press(&set, IDCANCEL);
                       }),
              IDCANCEL);
    EXPECT_EQ(UserButtons(QuickBar()), std::vector<std::string>{"OLD"});
    // A second dialog shows that the next opening starts from the stored row and not from the
    // abandoned list.
    CStudySetDlg again(4);
    RunModal(again, [&](CWnd* d) {
        EXPECT_EQ(Rows(dynamic_cast<CStudySetDlg&>(*d).GetChosen()), std::vector<std::wstring>{L"OLD"});
    });
}

TEST_F(StudyBarDialogs, MovesStopAtTheEndsAndRemovingAllKeepsTheSystemButtons)
{
    struct Case {
        int selected;
        int button;
        std::vector<std::wstring> rows;
        int selected_after;
    };
    // A move takes the selection with it: row 1 moved up turns A, B, C into B, A, C and leaves row
    // 0 selected. At either end, or with nothing selected (-1), the button changes nothing.
    // Removing a row leaves no selection.
    const Case cases[] = {
        {0, CStudySetDlg::kUp, {L"A", L"B", L"C"}, 0},
        {2, CStudySetDlg::kDown, {L"A", L"B", L"C"}, 2},
        {1, CStudySetDlg::kUp, {L"B", L"A", L"C"}, 0},
        {1, CStudySetDlg::kDown, {L"A", L"C", L"B"}, 2},
        {-1, CStudySetDlg::kDown, {L"A", L"B", L"C"}, -1},
        {1, CStudySetDlg::kRemove, {L"A", L"C"}, -1},
    };
    for (const Case& c : cases) {
        // Written anew for each case, so that every one begins with A, B, C.
        WriteQuickBar({"A", "B", "C"});
        CStudySetDlg dlg(4);
        RunModal(dlg, [&](CWnd* d) {
            auto& set = dynamic_cast<CStudySetDlg&>(*d);
            CListCtrl& list = set.GetChosen();
            if (c.selected >= 0) Select(list, {c.selected});
            Press(&set, c.button);
            EXPECT_EQ(Rows(list), c.rows) << c.selected << " " << c.button;
            // GetNextItem from -1 gives the first selected row, or -1 when there is none, which
            // matches the table's use of -1.
            EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), c.selected_after) << c.selected << " " << c.button;
            Press(&set, IDCANCEL);
        });
    }
    // The cases above ended with Cancel, so the row still holds A, B, C for this dialog.
    CStudySetDlg dlg(4);
    RunModal(dlg, [&](CWnd* d) {
        auto& set = dynamic_cast<CStudySetDlg&>(*d);
        for (int i = 0; i < 3; ++i) {
            // The rows below move up after a removal, so the next one to remove is at 0 again. It
            // must be selected each time because a removal clears the selection.
            Select(set.GetChosen(), {0});
            Press(&set, CStudySetDlg::kRemove);
        }
        Press(&set, IDOK);
    });
    EXPECT_TRUE(UserButtons(QuickBar()).empty());
    EXPECT_EQ(QuickBar().GetItemCount(0), 2);
}

TEST_F(StudyBarDialogs, AFailedSaveIsToldAndTheRowKeepsTheButtonsForTheRun)
{
    Add("MINE", "技术指标/趋势型", kStudyMainChart);
    WriteQuickBar({});
    // A directory under the file's name makes the write fail. WriteQuickBar({}) has to come first,
    // as it clears that path.
    fs::create_directories(CQuickBarConfig::GetUserFileName(0));  // the file cannot be replaced
    CStudySetDlg dlg(4);
    // The dialog still closes with IDOK: the failure is reported in a message and the new row
    // stays in use in memory.
    EXPECT_EQ(RunModal(dlg,
                       [&](CWnd* d) {
                           auto& set = dynamic_cast<CStudySetDlg&>(*d);
                           AddFromTree(set, L"MINE d");
                           Press(&set, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"选用指标保存失败，本次运行中仍然有效。"});
    EXPECT_EQ(UserButtons(QuickBar()), std::vector<std::string>{"MINE"});
    // Takes the directory away again, so that it cannot make a later save to this path fail.
    fs::remove_all(CQuickBarConfig::GetUserFileName(0));
}

// ---- "设置指标显示" and "显示方案管理" ----

TEST_F(StudyBarDialogs, SideOutputsAreNotListedAndRowsKeepTheirLineNumbers)
{
    Add("SIG", "技术指标/其他", kStudySubChart, "BUY(1);A:C;B:O;");
    TAF_ShowScheme scheme;
    scheme.name = "S";
    scheme.lines = {2};
    // An owner of 1 marks a user's scheme; 0 marks a shipped one.
    scheme.owner = 1;
    CTAShowHideDlg dlg("SIG");
    dlg.SetScheme(scheme);
    EXPECT_EQ(RunModal(dlg,
                       [&](CWnd* d) {
                           auto& show = dynamic_cast<CTAShowHideDlg&>(*d);
                           CListCtrl& list = show.GetOutputs();
                           ASSERT_EQ(Rows(list), (std::vector<std::wstring>{L"A", L"B"}));
                           EXPECT_EQ(Rows(list, 1), (std::vector<std::wstring>{L"曲线", L"曲线"}));
                           EXPECT_TRUE(list.GetCheck(0));
                           EXPECT_FALSE(list.GetCheck(1));
                           // One row is unchecked, so "select all" must not start out checked.
                           EXPECT_EQ(show.IsDlgButtonChecked(CTAShowHideDlg::kSelectAll), static_cast<UINT>(BST_UNCHECKED));
                           list.SetCheck(0, FALSE);
                           list.SetCheck(1, TRUE);
                           show.GetDlgItem(CTAShowHideDlg::kName)->SetWindowText(L"新名");
                           Press(&show, IDOK);
                       }),
              IDOK);
    EXPECT_EQ(dlg.GetScheme().lines, std::vector<int32_t>{1});
    // The name typed as wide text is kept in the scheme as GBK bytes.
    EXPECT_EQ(dlg.GetScheme().name, gbk("新名"));
}

TEST_F(StudyBarDialogs, SelectAllChecksEveryRowAndAnUnknownFormulaListsNothing)
{
    Add("TWO", "技术指标/其他", kStudySubChart, "A:C;B:O;");
    TAF_ShowScheme scheme;
    // Both lines start hidden, so the empty result after OK can come only from the select-all box.
    scheme.lines = {0, 1};
    scheme.owner = 1;
    CTAShowHideDlg dlg("TWO");
    dlg.SetScheme(scheme);
    RunModal(dlg, [&](CWnd* d) {
        auto& show = dynamic_cast<CTAShowHideDlg&>(*d);
        // CheckDlgButton sets the mark without sending a command, so Press has to follow for the
        // dialog to act on it.
        show.CheckDlgButton(CTAShowHideDlg::kSelectAll, BST_CHECKED);
        Press(&show, CTAShowHideDlg::kSelectAll);
        Press(&show, IDOK);
    });
    EXPECT_TRUE(dlg.GetScheme().lines.empty());

    // With no such formula there are no rows, and OK returns no hidden lines, although {0, 1} was
    // passed in.
    CTAShowHideDlg unknown("NOSUCH");
    unknown.SetScheme(scheme);
    RunModal(unknown, [&](CWnd* d) {
        EXPECT_EQ(dynamic_cast<CTAShowHideDlg&>(*d).GetOutputs().GetItemCount(), 0);
        Press(d, IDOK);
    });
    EXPECT_TRUE(unknown.GetScheme().lines.empty());
}

TEST_F(StudyBarDialogs, DisplaySettingsHideTheNameAndKeepItAndStoreTheHiddenLines)
{
    Add("TWO", "技术指标/其他", kStudySubChart, "A:C;B:O;");
    // Hides B. With no side output here, rows and lines agree: A is 0 and B is 1, and swapping the
    // checks must store {0}.
    store().SetDrawHide("TWO", {1});
    // The expectations in the callback run only if a dialog opens; this flag keeps the test from
    // passing without one.
    bool shown = false;
    // EditOutputDisplay makes its own dialog, so RunModal cannot be used. This callback has no
    // fallback that ends an open dialog and must press OK itself.
    OnModalLoop([&](CWnd* d) {
        auto& show = dynamic_cast<CTAShowHideDlg&>(*d);
        shown = true;
        EXPECT_FALSE(show.GetDlgItem(CTAShowHideDlg::kName)->IsWindowVisible());
        EXPECT_FALSE(show.GetDlgItem(CTAShowHideDlg::kShortcut)->IsWindowVisible());
        EXPECT_EQ(Text(show.GetDlgItem(CTAShowHideDlg::kNameLabel)), L"当前指标[TWO]显示设置：");
        EXPECT_FALSE(show.GetOutputs().GetCheck(1));
        show.GetOutputs().SetCheck(0, FALSE);
        show.GetOutputs().SetCheck(1, TRUE);
        Press(&show, IDOK);
        // The scheme carries the heading text as its name, even though the name box is hidden.
        EXPECT_EQ(show.GetScheme().name, gbk("当前指标[TWO]显示设置："));
    });
    EXPECT_TRUE(EditOutputDisplay("TWO", nullptr));
    EXPECT_TRUE(shown);
    std::vector<int32_t> hidden;
    ASSERT_TRUE(store().GetDrawHide("TWO", hidden));
    EXPECT_EQ(hidden, std::vector<int32_t>{0});
}

// Fixture for the scheme dialog on formula TWO. Run opens it with one shipped and two user schemes
// and hands each dialog that shows to the callback for its type.
class SchemeDialog : public StudyBarDialogs {
protected:
    // A scheme that hides no lines; an owner of 0 is listed as 系统 and 1 as 用户.
    static TAF_ShowScheme Scheme(const char* name, int32_t owner)
    {
        TAF_ShowScheme s;
        s.name = name;
        s.owner = owner;
        return s;
    }
    static std::vector<std::string> Names(const std::vector<TAF_ShowScheme>& schemes)
    {
        std::vector<std::string> out;
        for (const auto& s : schemes) out.push_back(s.name);
        return out;
    }
    static bool Enabled(CWnd* d, int id) { return d->GetDlgItem(id)->IsWindowEnabled() != FALSE; }

    // Opens the scheme dialog on SYS (shipped), U1 and U2 (the user's); `drive` acts in it and
    // `editor` in the show/hide dialog it opens.
    int Run(const std::function<void(CTAShowhideSchemeDlg&)>& drive, const std::function<void(CTAShowHideDlg&)>& editor = {})
    {
        // Held in a member so that a test can read GetSchemes after Run has returned; another Run
        // replaces it.
        dlg = std::make_unique<CTAShowhideSchemeDlg>("TWO");
        dlg->SetSchemes({Scheme("SYS", 0), Scheme("U1", 1), Scheme("U2", 1)});
        // The show/hide dialog opens while `drive` is still inside its Press call, so `editor`
        // runs nested and has finished when Press returns. Without an `editor`, the nested dialog
        // is ended as still open.
        return RunModal(*dlg, [&](CWnd* d) {
            if (auto* schemes = dynamic_cast<CTAShowhideSchemeDlg*>(d)) drive(*schemes);
            if (auto* show = dynamic_cast<CTAShowHideDlg*>(d); show && editor) editor(*show);
        });
    }
    std::unique_ptr<CTAShowhideSchemeDlg> dlg;
};

TEST_F(SchemeDialog, ShippedSchemesCanBeNeitherChangedNorDeleted)
{
    Add("TWO", "技术指标/其他", kStudySubChart, "A:C;B:O;");
    EXPECT_EQ(Run([&](CTAShowhideSchemeDlg& d) {
                  CListCtrl& list = d.GetList();
                  EXPECT_EQ(Rows(list, 1), (std::vector<std::wstring>{L"系统", L"用户", L"用户"}));
                  // The dialog opens with its first row selected, here the shipped SYS, so both
                  // buttons are disabled from the start.
                  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
                  EXPECT_FALSE(Enabled(&d, CTAShowhideSchemeDlg::kModify));
                  EXPECT_FALSE(Enabled(&d, CTAShowhideSchemeDlg::kDelete));
                  Press(&d, CTAShowhideSchemeDlg::kDelete);  // a command that slips through does nothing
                  EXPECT_EQ(list.GetItemCount(), 3);
                  Select(list, {1});
                  EXPECT_TRUE(Enabled(&d, CTAShowhideSchemeDlg::kModify));
                  EXPECT_TRUE(Enabled(&d, CTAShowhideSchemeDlg::kDelete));
                  Press(&d, IDCANCEL);  // nothing changed: no question
              }),
              IDCANCEL);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SchemeDialog, DeletingTheLastRowSelectsTheOneBeforeAndOkDropsIt)
{
    Add("TWO", "技术指标/其他", kStudySubChart, "A:C;B:O;");
    EXPECT_EQ(Run([&](CTAShowhideSchemeDlg& d) {
                  Select(d.GetList(), {2});
                  // Deleting U2 at row 2 selects U1 at row 1. The second delete relies on that
                  // selection and moves it on to SYS at row 0.
                  Press(&d, CTAShowhideSchemeDlg::kDelete);
                  EXPECT_EQ(Rows(d.GetList()), (std::vector<std::wstring>{L"SYS", L"U1"}));
                  EXPECT_EQ(d.GetList().GetNextItem(-1, LVNI_SELECTED), 1);
                  Press(&d, CTAShowhideSchemeDlg::kDelete);
                  EXPECT_EQ(d.GetList().GetNextItem(-1, LVNI_SELECTED), 0);
                  Press(&d, IDOK);
              }),
              IDOK);
    EXPECT_EQ(Names(dlg->GetSchemes()), std::vector<std::string>{"SYS"}) << "the shipped scheme stays";
}

TEST_F(SchemeDialog, NewAndModifyGoThroughTheEditorAndCancelAsksAfterAChange)
{
    Add("TWO", "技术指标/其他", kStudySubChart, "A:C;B:O;");
    // " 新建" cancelled in the editor adds nothing, and Cancel then closes without asking.
    EXPECT_EQ(Run([&](CTAShowhideSchemeDlg& d) {
                  Press(&d, CTAShowhideSchemeDlg::kNew);
                  EXPECT_EQ(d.GetList().GetItemCount(), 3);
                  Press(&d, IDCANCEL);
              },
                  [](CTAShowHideDlg& e) { Press(&e, IDCANCEL); }),
              IDCANCEL);
    EXPECT_TRUE(messages.empty());

    // A new scheme and a renamed one; the first Cancel is refused by the question.
    answers = {IDCANCEL, IDOK};
    // Counts editor openings: the first belongs to the new scheme, which keeps its default name
    // 新方案, and the second to the modified one, which is renamed.
    int editors = 0;
    EXPECT_EQ(Run(
                  [&](CTAShowhideSchemeDlg& d) {
                      Press(&d, CTAShowhideSchemeDlg::kNew);
                      // The new scheme is added at the end, after rows 0 to 2, and selected.
                      EXPECT_EQ(d.GetList().GetNextItem(-1, LVNI_SELECTED), 3);
                      Select(d.GetList(), {1});
                      Press(&d, CTAShowhideSchemeDlg::kModify);
                      EXPECT_EQ(Rows(d.GetList()), (std::vector<std::wstring>{L"SYS", L"改名", L"U2", L"新方案"}));
                      Press(&d, IDCANCEL);
                      // The first answer, IDCANCEL, refuses to give up the changes; the second,
                      // IDOK, lets the next Cancel close the dialog.
                      EXPECT_EQ(d.m_nModalResult, -1) << "still open after the refused question";
                      // Copied between the two Cancels, to show that the refused one left both
                      // edits in place.
                      const std::vector<TAF_ShowScheme> before = d.GetSchemes();
                      Press(&d, IDCANCEL);
                      EXPECT_EQ(Names(before), (std::vector<std::string>{"SYS", gbk("改名"), "U2", gbk("新方案")}));
                  },
                  [&](CTAShowHideDlg& e) {
                      if (++editors == 2) e.GetDlgItem(CTAShowHideDlg::kName)->SetWindowText(L"改名");
                      Press(&e, IDOK);
                  }),
              IDCANCEL);
    // One question for each Cancel of the second run; the first run, which changed nothing, added
    // none.
    EXPECT_EQ(messages, (std::vector<std::wstring>(2, L"您确定要放弃对方案所做的修改么?")));
}

TEST_F(SchemeDialog, ManagingSchemesReplacesTheStoredListAndSavesTheUserOnes)
{
    Add("TWO", "技术指标/其他", kStudySubChart, "A:C;B:O;");
    store().SetShowSchemes("TWO", {Scheme("SYS", 0), Scheme("U1", 1)}, false);
    OnModalLoop([&](CWnd* d) {
        // ManageShowSchemes creates the dialog itself, so the callback goes in directly and closes
        // it with OK.
        if (auto* schemes = dynamic_cast<CTAShowhideSchemeDlg*>(d)) {
            Select(schemes->GetList(), {1});
            Press(schemes, CTAShowhideSchemeDlg::kDelete);
            Press(schemes, IDOK);
        }
    });
    EXPECT_TRUE(ManageShowSchemes("TWO", nullptr));
    std::vector<TAF_ShowScheme> stored;
    ASSERT_TRUE(store().GetShowSchemes("TWO", stored));
    EXPECT_EQ(Names(stored), std::vector<std::string>{"SYS"});
    // The only user scheme was deleted, and the user file is still expected to exist.
    EXPECT_TRUE(fs::exists(folder.path() + "/TADrawHideSchemeU.xml"));
}

// ---- "指标模板管理" ----

class TemplateDialog : public StudyBarDialogs {
protected:
    // Starts each test with exactly T1, T2 and T3. The base SetUp must run first, because the path
    // lies in its folder, and the reload must come before AddTemplate, because the manager is
    // shared between tests.
    void SetUp() override
    {
        StudyBarDialogs::SetUp();
        path = folder.path() + "/TA_Template.xml";
        Templates().SetPath(path);
        Templates().Load();
        // The period types appear in the list's second column: 0 as 未绑定, 102 as 周 and 101 as 日.
        for (const auto& [name, his_type] : std::vector<std::pair<std::string, uint16_t>>{{"T1", 0}, {"T2", 102}, {"T3", 101}}) {
            auto t = boost::make_shared<TAF_Template>();
            t->name = name;
            t->hisType = his_type;
            t->windowFormulas = {"MA", "VOL"};
            Templates().AddTemplate(t);
        }
    }
    // Names held by the manager in memory; to see what the file holds, call Load first.
    static std::vector<std::string> Stored()
    {
        std::vector<TAF_TemplatePtr> all;
        Templates().GetTemplates(all);
        std::vector<std::string> out;
        for (const auto& t : all) out.push_back(t->name);
        return out;
    }
    // The template file of this test; the failed-write test puts a directory here.
    std::string path;
};

TEST_F(TemplateDialog, RowsShowThePeriodOrUnboundAndTheFormulas)
{
    CTATemplateDlg dlg;
    RunModal(dlg, [&](CWnd* d) {
        const CListCtrl& list = dynamic_cast<CTATemplateDlg&>(*d).GetList();
        EXPECT_EQ(Rows(list), (std::vector<std::wstring>{L"T1", L"T2", L"T3"}));
        EXPECT_EQ(Rows(list, 1), (std::vector<std::wstring>{L"未绑定", L"周", L"日"}));
        EXPECT_EQ(Rows(list, 2), std::vector<std::wstring>(3, L"MA,VOL"));
        Press(d, IDCANCEL);
    });
}

TEST_F(TemplateDialog, OneDeleteRemovesEverySelectedRowWritesTheFileAndBroadcastsEvenOnCancel)
{
    CTATemplateDlg dlg;
    EXPECT_EQ(RunModal(dlg,
                       [&](CWnd* d) {
                           auto& t = dynamic_cast<CTATemplateDlg&>(*d);
                           Press(&t, CTATemplateDlg::kDelete);  // no selection: nothing
                           EXPECT_EQ(broadcasts, 0);
                           // Rows 0 and 2 are T1 and T3, with a row between them that must
                           // survive, so one press has to handle a selection with a gap.
                           Select(t.GetList(), {0, 2});
                           Press(&t, CTATemplateDlg::kDelete);
                           EXPECT_EQ(Rows(t.GetList()), std::vector<std::wstring>{L"T2"});
                           Press(&t, IDCANCEL);
                       }),
              IDCANCEL);
    // One broadcast for the press, not one for each removed row; the Cancel that follows neither
    // adds one nor brings the templates back.
    EXPECT_EQ(broadcasts, 1);
    EXPECT_EQ(Stored(), std::vector<std::string>{"T2"});
    // Replaces the list in memory with the file's contents, so the next check tests what was
    // written.
    ASSERT_TRUE(Templates().Load());
    EXPECT_EQ(Stored(), std::vector<std::string>{"T2"}) << "the file holds the deletion";
    EXPECT_TRUE(messages.empty());
}

TEST_F(TemplateDialog, OpenGivesTheSelectedNameOrNone)
{
    struct Case {
        int row;
        bool double_click;
        std::wstring name;
    };
    // A selected row gives its name, no selection gives an empty name, and a double click closes
    // the dialog with IDOK just as the button does.
    for (const Case& c : {Case{1, false, L"T2"}, Case{-1, false, L""}, Case{2, true, L"T3"}}) {
        CTATemplateDlg dlg;
        EXPECT_EQ(RunModal(dlg,
                           [&](CWnd* d) {
                               auto& t = dynamic_cast<CTATemplateDlg&>(*d);
                               if (c.row >= 0) Select(t.GetList(), {c.row});
                               if (!c.double_click) {
                                   Press(&t, IDOK);
                                   return;
                               }
                               // Builds the notification that the list control sends to its parent
                               // on a double click, with the clicked row in iItem, and sends it
                               // straight to the dialog.
                               NMITEMACTIVATE click{};
                               click.hdr.hwndFrom = t.GetList().GetSafeHwnd();
                               click.hdr.idFrom = CTATemplateDlg::kList;
                               click.hdr.code = NM_DBLCLK;
                               click.iItem = c.row;
                               t.SendMessage(WM_NOTIFY, CTATemplateDlg::kList, reinterpret_cast<LPARAM>(&click));
                           }),
                  IDOK);
        EXPECT_EQ(dlg.GetSelectedName().GetString(), c.name);
    }
    // No row is selected when the dialog opens, so this OK chooses nothing and ChooseTemplate must
    // return false despite the IDOK.
    OnModalLoop([](CWnd* d) { Press(d, IDOK); });
    TAF_TemplatePtr chosen;
    EXPECT_FALSE(ChooseTemplate(nullptr, chosen)) << "nothing opened: the view does nothing";
}

TEST_F(TemplateDialog, AFailedWriteIsToldAndTheDeletionHoldsForTheRun)
{
    fs::create_directories(path);  // the file cannot be replaced
    CTATemplateDlg dlg;
    RunModal(dlg, [&](CWnd* d) {
        auto& t = dynamic_cast<CTATemplateDlg&>(*d);
        Select(t.GetList(), {0});
        Press(&t, CTATemplateDlg::kDelete);
        Press(&t, IDOK);
    });
    EXPECT_EQ(messages, std::vector<std::wstring>{L"指标模板文件保存失败，删除只在本次运行中有效。"});
    // T1 is gone from memory although the write failed, and the change is still broadcast once.
    EXPECT_EQ(Stored(), (std::vector<std::string>{"T2", "T3"}));
    EXPECT_EQ(broadcasts, 1);
}

}  // namespace
}  // namespace editor_test
