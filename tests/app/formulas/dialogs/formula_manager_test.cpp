/*
 * Drives the formula manager through its tree, buttons and F3, and checks the labels, the message
 * boxes, the store and the saved user file. SetUp gives each test the same four formulas and
 * writes the user file; Run registers the test's action, opens the dialog modally and returns once
 * it has closed. Answers, inputs and steps for a nested dialog have to be queued before the button
 * that opens it is pressed, because the press runs that dialog to its end.
 */
#include "app/formulas/dialogs/formula_manager_dlg.h"
#include "manager_world.h"

namespace manager_test {
namespace {

class FormulaManager : public ManagerWorld {
public:
    void SetUp() override
    {
        ManagerWorld::SetUp();
        Add("MA", kStudySystem | kStudyMainChart, "技术指标/均线型", "均线");
        Add("MYMA", kStudyUser | kStudyMainChart, "技术指标/均线型");
        Add("PICK", kStudyUser, "条件选股指标/指标条件", "选股");
        // This path has no slash and names no listed type, so the tree puts the formula under
        // "技术指标" in the group "其他".
        Add("LOOSE", kStudyUser, "无类型");
        // Saving here gives the delete tests a file to compare with. It holds MYMA, PICK and
        // LOOSE; the system formula MA is not written to it.
        store().SaveUserStudies();
    }
    // Runs the manager; `drive` acts in it once it shows.
    void Run(const std::function<void(CFormulaManagerDlg&)>& drive)
    {
        // The action must be registered before DoModal, which blocks until the dialog is closed.
        Then<CFormulaManagerDlg>(drive);
        CFormulaManagerDlg dlg(&frame, nullptr);
        dlg.DoModal();
        Pump();
    }
    static bool Enabled(CFormulaManagerDlg& d, int id) { return d.GetDlgItem(id)->IsWindowEnabled(); }
    static void PressF3(CFormulaManagerDlg& d)
    {
        // The key message is aimed at the tree and handed straight to PreTranslateMessage, so the
        // test depends neither on keyboard focus nor on a message loop.
        MSG msg{d.GetTree().GetSafeHwnd(), WM_KEYDOWN, VK_F3, 0, 0, {}};
        d.PreTranslateMessage(&msg);
    }
    static std::wstring Selected(CFormulaManagerDlg& d) { return d.GetTree().GetItemText(d.GetTree().GetSelectedItem()).GetString(); }
};

TEST_F(FormulaManager, TabsListFormulasByGroupTypeAndOrigin)
{
    Run([](CFormulaManagerDlg& d) {
        CTreeCtrl& t = d.GetTree();
        // No tab has been chosen yet, so these checks describe the one the dialog opens with:
        // type, then group, then formula.
        EXPECT_EQ(Children(t, nullptr),
                  (std::vector<std::wstring>{L"技术指标", L"条件选股指标", L"量化指标", L"五彩K线指标", L"条件预警指标"}));
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"均线型"})), (std::vector<std::wstring>{L"MA 均线 (系统)", L"MYMA (用户)"}));
        EXPECT_EQ(Children(t, Item(t, {L"条件选股指标", L"指标条件"})), std::vector<std::wstring>{L"PICK 选股 (用户)"});
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"其他"})), std::vector<std::wstring>{L"LOOSE (用户)"});
        EXPECT_EQ(Children(t, Item(t, {L"五彩K线指标"})), (std::vector<std::wstring>{L"缠论", L"缠论旧版", L"走势特征", L"形态特征", L"其他"}));

        // This tab has no group level; formulas hang directly under their type.
        d.ShowTab(CFormulaManagerDlg::kTabAll);
        EXPECT_EQ(Children(t, Item(t, {L"技术指标"})), (std::vector<std::wstring>{L"MA 均线 (系统)", L"MYMA (用户)"}));
        EXPECT_EQ(Children(t, Item(t, {L"条件选股指标"})), std::vector<std::wstring>{L"PICK 选股 (用户)"});

        d.ShowTab(CFormulaManagerDlg::kTabSystem);
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"均线型"})), std::vector<std::wstring>{L"MA 均线 (系统)"});
        // A null item makes Children list the roots, so the empty result shows that the group is
        // still in the tree and has merely lost its formulas.
        EXPECT_EQ(Children(t, Item(t, {L"条件选股指标", L"指标条件"})), std::vector<std::wstring>{});

        d.ShowTab(CFormulaManagerDlg::kTabUser);
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"均线型"})), std::vector<std::wstring>{L"MYMA (用户)"});
    });
}

TEST_F(FormulaManager, ButtonsFollowTheSelectedItem)
{
    struct Case {
        std::initializer_list<std::wstring> item;
        bool modify, remove;
    };
    // Types and groups enable none of the three buttons. A system formula can be opened and
    // previewed but not deleted; a user formula allows all three. Preview is expected to follow
    // Modify, so it has no column of its own.
    const Case cases[] = {
        {{L"技术指标"}, false, false},
        {{L"技术指标", L"均线型"}, false, false},
        {{L"技术指标", L"均线型", L"MA 均线 (系统)"}, true, false},
        {{L"技术指标", L"均线型", L"MYMA (用户)"}, true, true},
    };
    Run([&](CFormulaManagerDlg& d) {
        for (const Case& c : cases) {
            d.GetTree().SelectItem(Item(d.GetTree(), c.item));
            SCOPED_TRACE(XStr::UNC2ASC(CString(Selected(d))));
            EXPECT_EQ(Enabled(d, CFormulaManagerDlg::kModify), c.modify);
            EXPECT_EQ(Enabled(d, CFormulaManagerDlg::kPreview), c.modify);
            EXPECT_EQ(Enabled(d, CFormulaManagerDlg::kDelete), c.remove);
        }
    });
}

TEST_F(FormulaManager, NewTakesTheTypePathOfTheSelection)
{
    std::string on_group, on_listed_formula;
    Run([&](CFormulaManagerDlg& d) {
        CTreeCtrl& t = d.GetTree();
        t.SelectItem(Item(t, {L"技术指标"}));
        Press(&d, CFormulaManagerDlg::kNew);
        // A type without a group is not enough for a new formula: the press only brings up this
        // message, so no step is queued for it.
        EXPECT_EQ(messages, std::vector<std::wstring>{L"请选择指标类型！"});

        t.SelectItem(Item(t, {L"技术指标", L"趋势型"}));
        ThenNewFormula(L"NEWA", &on_group);
        Press(&d, CFormulaManagerDlg::kNew);
        EXPECT_EQ(Selected(d), L"NEWA (用户)");
        // The new item must hang under the group that was selected before, not just be selected
        // somewhere in the tree.
        EXPECT_EQ(t.GetParentItem(t.GetSelectedItem()), Item(t, {L"技术指标", L"趋势型"}));

        // On "全部" a formula hangs straight under its type: its label is no group.
        d.ShowTab(CFormulaManagerDlg::kTabAll);
        t.SelectItem(Item(t, {L"条件选股指标", L"PICK 选股 (用户)"}));
        // PICK was added with the path "条件选股指标/指标条件". The new formula must start with that stored
        // path, even though this tab shows no item for the group.
        ThenNewFormula(L"NEWB", &on_listed_formula);
        Press(&d, CFormulaManagerDlg::kNew);
    });
    EXPECT_EQ(on_group, gbk("技术指标/趋势型"));
    EXPECT_EQ(on_listed_formula, gbk("条件选股指标/指标条件"));
    EXPECT_TRUE(steps.empty());
}

TEST_F(FormulaManager, DeleteAsksThenRemovesFromStoreAndUserFile)
{
    Run([&](CFormulaManagerDlg& d) {
        CTreeCtrl& t = d.GetTree();
        t.SelectItem(Item(t, {L"技术指标", L"均线型", L"MYMA (用户)"}));
        // Only the first question is answered with Cancel. The second press finds the queue empty
        // and the deletion goes through, so an unqueued answer counts as consent.
        answers = {IDCANCEL};
        Press(&d, CFormulaManagerDlg::kDelete);
        EXPECT_NE(Find("MYMA"), nullptr);
        Press(&d, CFormulaManagerDlg::kDelete);
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"均线型"})), std::vector<std::wstring>{L"MA 均线 (系统)"});
    });
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"您确定要删除选中指标吗？", L"您确定要删除选中指标吗？"}));
    EXPECT_EQ(Find("MYMA"), nullptr);
    // The file is rewritten by the deletion itself, without a separate save.
    EXPECT_EQ(FileNames(UserFile()), (std::vector<std::string>{"PICK", "LOOSE"}));
}

TEST_F(FormulaManager, DeleteThatCannotWriteTheUserFileSaysSoAndKeepsTheDeletion)
{
    // A folder in the place of the temporary file: the user file cannot be replaced.
    std::filesystem::create_directories(UserFile() + ".tmp/x");
    Run([&](CFormulaManagerDlg& d) {
        d.GetTree().SelectItem(Item(d.GetTree(), {L"技术指标", L"均线型", L"MYMA (用户)"}));
        Press(&d, CFormulaManagerDlg::kDelete);
    });
    EXPECT_EQ(messages, (std::vector<std::wstring>{L"您确定要删除选中指标吗？", L"保存指标失败！"}));
    // The failed save does not bring the formula back into the store, while the file on disk still
    // lists the three names written by SetUp.
    EXPECT_EQ(Find("MYMA"), nullptr);
    EXPECT_EQ(FileNames(UserFile()), (std::vector<std::string>{"MYMA", "PICK", "LOOSE"}));
}

TEST_F(FormulaManager, SearchFindsLabelsInAnyCaseAndF3MovesOnWithoutWrapping)
{
    Run([&](CFormulaManagerDlg& d) {
        // The keyword is lower case and the labels are upper case. The search runs in tree order,
        // so it meets MA first and F3 goes on to MYMA.
        inputs = {L"ma"};
        Press(&d, CFormulaManagerDlg::kFind);
        EXPECT_EQ(Selected(d), L"MA 均线 (系统)");
        PressF3(d);
        EXPECT_EQ(Selected(d), L"MYMA (用户)");
        PressF3(d);
        // No label after MYMA contains the keyword, so the selection stays where it is instead of
        // returning to MA.
        EXPECT_EQ(Selected(d), L"MYMA (用户)");
    });
    // A single entry shows that both F3 presses reused the keyword from the first search.
    EXPECT_EQ(asked, std::vector<std::wstring>{L"查找"});
}

TEST_F(FormulaManager, F3WithoutKeywordAsksForOne)
{
    Run([&](CFormulaManagerDlg& d) {
        // Nothing has been searched for yet, so F3 has to open the same prompt as the Find button
        // and then search at once with the answer.
        inputs = {L"pick"};
        PressF3(d);
        EXPECT_EQ(Selected(d), L"PICK 选股 (用户)");
    });
    EXPECT_EQ(asked, std::vector<std::wstring>{L"查找"});
}

TEST_F(FormulaManager, ModifyKeepsTheItemAndSaveAsAddsASecondOne)
{
    Run([&](CFormulaManagerDlg& d) {
        CTreeCtrl& t = d.GetTree();
        t.SelectItem(Item(t, {L"技术指标", L"均线型", L"MYMA (用户)"}));
        Then<CFormulaEditDlg>([](CFormulaEditDlg& e) {
            SetText(e, CFormulaEditDlg::kDescription, L"新描述");
            Press(&e, IDOK);
        });
        Press(&d, CFormulaManagerDlg::kModify);
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"均线型"})), (std::vector<std::wstring>{L"MA 均线 (系统)", L"MYMA (用户)"}));
        // Saving under the same name adds no item, and the label stays as it was although the
        // description in the store is new.
        EXPECT_EQ(Selected(d), L"MYMA (用户)");

        inputs = {L"MYMA2"};
        Then<CFormulaEditDlg>([](CFormulaEditDlg& e) { Press(&e, CFormulaEditDlg::kSaveAs); });
        Press(&d, CFormulaManagerDlg::kModify);
        EXPECT_EQ(Children(t, Item(t, {L"技术指标", L"均线型"})),
                  (std::vector<std::wstring>{L"MA 均线 (系统)", L"MYMA (用户)", L"MYMA2 新描述 (用户)"}));
        // The copy is made after the first save, so its label carries the new description, and it
        // becomes the selected item.
        EXPECT_EQ(Selected(d), L"MYMA2 新描述 (用户)");
    });
    EXPECT_EQ(Find("MYMA")->description, gbk("新描述"));
    EXPECT_NE(Find("MYMA2"), nullptr);
}

TEST_F(FormulaManager, PreviewPostsTheFormulaForTheMainChart)
{
    Run([&](CFormulaManagerDlg& d) {
        d.GetTree().SelectItem(Item(d.GetTree(), {L"技术指标", L"均线型", L"MA 均线 (系统)"}));
        Press(&d, CFormulaManagerDlg::kPreview);
    });
    // The request is posted rather than sent, so messages have to be pumped until the frame
    // receives it. The assertion also keeps received[0] from being read while the list is empty.
    ASSERT_TRUE(PumpUntil([&] { return !frame.received.empty(); }, 10000));
    EXPECT_EQ(frame.received[0].code, 7);
    EXPECT_EQ(frame.received[0].formula, "MA");
    EXPECT_EQ(frame.received[0].window, -1);
}

}  // namespace
}  // namespace manager_test
