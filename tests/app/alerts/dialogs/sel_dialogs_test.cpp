// The selection plan dialog over a plan store of its own, and the condition builder over the
// formula store: system plans never go, a deletion is written even on Cancel, the first of two
// same-named plans goes; parameters within their range as whole numbers, user periods by their
// command ids, and a formula gone from the store changing nothing.
#include "app/alerts/dialogs/sel_plan_dlg.h"
#include "app/alerts/dialogs/sel_study_param.h"
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/shell/cmd_ids.h"
#include "base/common/xpath.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace qen::winui::testing;
using formula_test::gbk;

// Gives each test a formula store in a temporary folder and answers every message box with OK,
// keeping its text in said. Dialogs are driven through Run, and results are read from the
// condition or plan store once the dialog has closed.
class SelDialogs : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }

    void SetUp() override
    {
        formula_test::fresh_store(store_folder.path());
        // The range cases depend on the first parameter, K, accepting 1 to 100.
        ASSERT_TRUE(formula_test::store().AddStudy(
            formula_test::study("CROSSK", "SELECT(C>K);", kStudyUser, {{"K", 1, 100, 12}, {"M", 1, 100, 26}})));
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            said.push_back(call.text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        // The message box hook captures this fixture, so it must not outlive the test.
        ResetHooks();
        // The table of user periods is shared by the process; building it from an empty list keeps
        // one test's periods out of the next.
        BuildUserCycleCmdIds({});
    }

    // Runs `dialog` modally; `act` drives it and answers how it ends (0: it ended itself).
    template <class Dialog>
    static int Run(Dialog& dialog, const std::function<int(Dialog&)>& act)
    {
        // The hook sees each window shown modally, so the cast picks out the dialog under test. A
        // nonzero answer from act is sent as the command that closes it.
        OnModalLoop([&](CWnd* shown) {
            if (auto* d = dynamic_cast<Dialog*>(shown)) {
                if (const int end = act(*d)) d->SendMessage(WM_COMMAND, end, 0);
            }
        });
        const int result = static_cast<int>(dialog.DoModal());
        // The hook refers to act and is removed before that reference ends.
        OnModalLoop({});
        return result;
    }

    // Parameters 12 and 26 and 3 days are the starting values that tests compare with, to tell
    // whether the dialog wrote anything into the condition.
    static std::shared_ptr<TAS_TAStudy> Formula(const char* name, uint16_t his_type)
    {
        auto condition = std::make_shared<TAS_TAStudy>(name, CSelStudyParam::kFormula);
        condition->SetParams({12, 26});
        condition->SetHisType(his_type);
        condition->SetDays(3);
        return condition;
    }

    static std::wstring Text(CWnd& dialog, int id)
    {
        CString text;
        dialog.GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }

    temp_folder store_folder;
    std::vector<std::wstring> said;
};

TEST_F(SelDialogs, OnlyUserPlansGoTheFirstOfTwoNamesakesAndADeletionIsWrittenOnCancel)
{
    TAS_SelectorPlan plans;
    const auto plan = [](const char* name, uint8_t system, uint8_t and_flag) {
        TAS_Plan p;
        p.Name = name;
        p.system = system;
        p.And = and_flag;
        return p;
    };
    // SavePlan overwrites a namesake; a store read from files may hold two.
    for (const TAS_Plan& p : {plan("S", 1, 1), plan("U", 0, 1), plan("V", 0, 1)}) ASSERT_TRUE(plans.SavePlan(p));
    const std::string written = XPath::GetUserPath() + "/" + TAS_SelectorPlan::kUserFile;
    // With 0 the file takes the user plans alone, U and V; S is a system plan and stays out.
    ASSERT_TRUE(plans.WriteFile(written, 0));
    TAS_SelectorPlan twice;
    ASSERT_TRUE(twice.ReadFile(written, 0));
    // The file brought no system plan, so S is added by hand to give the system tab its one entry.
    twice.SavePlan(plan("S", 1, 1));
    ASSERT_TRUE(twice.ReadFile(written, 0));  // U, V, S, U, V

    CSelPlanDlg dialog(twice);
    EXPECT_EQ(Run<CSelPlanDlg>(dialog,
                               [&](CSelPlanDlg& d) {
                                   auto* list = static_cast<CListBox*>(d.GetDlgItem(CSelPlanDlg::kList));
                                   // The dialog opens on the system tab, where S is the single
                                   // plan and deletion is disabled.
                                   EXPECT_EQ(list->GetCount(), 1);
                                   EXPECT_FALSE(d.GetDlgItem(CSelPlanDlg::kDelete)->IsWindowEnabled());
                                   list->SetCurSel(0);
                                   // A direct call passes by the disabled button, so it is the
                                   // handler itself that has to refuse.
                                   d.OnDelete();
                                   EXPECT_EQ(list->GetCount(), 1) << "a system plan never goes";
                                   d.SelectTab(CSelPlanDlg::kUserTab);
                                   EXPECT_TRUE(d.GetDlgItem(CSelPlanDlg::kDelete)->IsWindowEnabled());
                                   // The list sorts by name: U, U, V, V. Store order is U, V, U, V
                                   // once the system plan is left out, so a row has to be mapped
                                   // back to its own plan.
                                   EXPECT_EQ(list->GetCount(), 4);
                                   list->SetCurSel(0);  // U, sorted first
                                   d.OnDelete();
                                   return IDCANCEL;
                               }),
              IDCANCEL);
    // One question for two calls of OnDelete: the attempt on the system plan was turned down
    // without asking.
    EXPECT_EQ(said, (std::vector<std::wstring>{L"您确定要删除选中选股方案吗？"}));
    // A fresh store reads the file, so the names come from disk and not from the memory the dialog
    // changed.
    TAS_SelectorPlan reread;
    ASSERT_TRUE(reread.ReadFile(written, 0));
    std::vector<TAS_Plan> left;
    reread.GetPlans(left);
    std::vector<std::string> names;
    for (const TAS_Plan& p : left) names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"V", "U", "V"})) << "the first U went, and Cancel wrote it";

    CSelPlanDlg choose(twice);
    Run<CSelPlanDlg>(choose, [](CSelPlanDlg& d) {
        d.SelectTab(CSelPlanDlg::kUserTab);
        // After the deletion the sorted rows are U, V, V, so row 1 is a V.
        static_cast<CListBox*>(d.GetDlgItem(CSelPlanDlg::kList))->SetCurSel(1);
        return IDOK;
    });
    EXPECT_EQ(choose.GetPlanName(), "V");
}

TEST_F(SelDialogs, FormulaValuesAreWholeNumbersWithinTheirRange)
{
    // Both ends of the range are accepted and 2.5 loses its fraction. 0 and 101 lie one step
    // outside, and the condition keeps its 12.
    const struct {
        const wchar_t* typed;
        bool accepted;
        double stored;
    } cases[] = {{L"2.5", true, 2}, {L"1", true, 1}, {L"100", true, 100}, {L"0", false, 12}, {L"101", false, 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.typed, c.typed + wcslen(c.typed)));
        said.clear();
        // The dialog writes into the condition it is given, so each case starts from a new one.
        auto condition = Formula("CROSSK", CSelStudyParam::kDay);
        CSelStudyParam dialog;
        dialog.SetCondition(condition);
        Run<CSelStudyParam>(dialog, [&](CSelStudyParam& d) {
            EXPECT_EQ(Text(d, CSelStudyParam::kTitle), L"[指标] CROSSK");
            EXPECT_EQ(d.GetGrid().GetItemText(1, 3), L"12");
            // The box counts from 0: 3 days show as entry 2, and entry 4 chosen below becomes 5
            // days.
            EXPECT_EQ(static_cast<CComboBox*>(d.GetDlgItem(CSelStudyParam::kMatch))->GetCurSel(), 2);
            d.GetGrid().SetItemText(1, 3, c.typed);
            static_cast<CComboBox*>(d.GetDlgItem(CSelStudyParam::kMatch))->SetCurSel(4);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            // An accepted OK has closed the dialog already, hence 0. A refused one leaves it open,
            // and Cancel has to end it or the modal loop would go on.
            return c.accepted ? 0 : IDCANCEL;
        });
        EXPECT_FLOAT_EQ(condition->GetParams()[0], c.stored);
        // The days stay at 3 when the parameter is refused: one bad value holds back the whole
        // edit.
        EXPECT_EQ(condition->GetDays(), c.accepted ? 5 : 3);
        EXPECT_EQ(said.empty(), c.accepted);
        if (!c.accepted) EXPECT_EQ(said, (std::vector<std::wstring>{L"参数值超出有效范围, 请重新设置"}));
    }
}

TEST_F(SelDialogs, AUserPeriodIsOfferedOnlyAtItsCommandIds)
{
    std::vector<UserCycleSource> cycles;
    // The 101 periods run from 1002 to 1102, named P0 to P100.
    for (int i = 0; i < 101; ++i) cycles.push_back({std::to_string(1002 + i), "P" + std::to_string(i)});
    BuildUserCycleCmdIds(cycles);  // the 101st has id 6500
    // 1101 is the hundredth period and the last one offered. 1102 is one too many: the dialog
    // shows the day period in its place, and OK stores that.
    const struct {
        uint16_t his_type;
        const wchar_t* shown;
        uint16_t stored;
    } cases[] = {{1002, L"P0", 1002}, {1101, L"P99", 1101}, {1102, L"日线", CSelStudyParam::kDay}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.his_type);
        auto condition = Formula("CROSSK", c.his_type);
        CSelStudyParam dialog;
        dialog.SetCondition(condition);
        Run<CSelStudyParam>(dialog, [&](CSelStudyParam& d) {
            EXPECT_EQ(Text(d, CSelStudyParam::kPeriod), c.shown);
            // Nothing is edited, so whatever the condition holds afterwards is what the dialog had
            // shown.
            return IDOK;
        });
        EXPECT_EQ(condition->GetHisType(), c.stored);
    }
}

TEST_F(SelDialogs, QuoteConditionsTakeTheOperatorAndAFormulaGoneFromTheStoreChangesNothing)
{
    auto quote = std::make_shared<TAS_Memory>(gbk("换手率(%)"), CSelStudyParam::kQuote);
    // Operator 0 and value 3 both differ from what is entered below, so either one left unwritten
    // would show.
    quote->SetOp(0);
    quote->SetValue(3);
    CSelStudyParam memory;
    memory.SetCondition(quote);
    Run<CSelStudyParam>(memory, [&](CSelStudyParam& d) {
        EXPECT_EQ(Text(d, CSelStudyParam::kTitle), L"[行情] 换手率(%)");
        // A quote condition has no formula parameters, so the grid stays hidden.
        EXPECT_FALSE(d.GetGrid().IsWindowVisible());
        static_cast<CComboBox*>(d.GetDlgItem(CSelStudyParam::kOperator))->SetCurSel(1);
        d.GetDlgItem(CSelStudyParam::kValue)->SetWindowText(L"5");
        return IDOK;
    });
    EXPECT_EQ(quote->GetOp(), 1);
    EXPECT_DOUBLE_EQ(quote->GetValue(), 5);

    // No formula of this name was added to the store, so its parameters and ranges cannot be
    // looked up, though the title can still be shown.
    auto gone = Formula("GONE", 102);
    CSelStudyParam dialog;
    dialog.SetCondition(gone);
    EXPECT_EQ(Run<CSelStudyParam>(dialog,
                                  [&](CSelStudyParam& d) {
                                      EXPECT_EQ(Text(d, CSelStudyParam::kTitle), L"[指标] GONE");
                                      EXPECT_FALSE(d.GetGrid().IsWindowVisible());
                                      EXPECT_FALSE(d.GetDlgItem(CSelStudyParam::kPeriod)->IsWindowVisible());
                                      return IDOK;
                                  }),
              IDOK);
    // OK still closes the dialog, but period, days and parameters keep the values Formula gave
    // them rather than being replaced by defaults.
    EXPECT_EQ(gone->GetHisType(), 102);
    EXPECT_EQ(gone->GetDays(), 3);
    EXPECT_EQ(gone->GetParams(), (std::vector<double>{12, 26}));
}

}  // namespace
