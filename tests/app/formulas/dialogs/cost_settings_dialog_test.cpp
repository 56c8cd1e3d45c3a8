/*
 * Checks the dialog that edits two lists of cost periods, a ratio and a choice of algorithm. Run
 * hands the settings to the dialog, lets a lambda work its tabs, pages and buttons, and copies the
 * settings back into the fixture. The tests compare those results, the rows shown meanwhile and
 * the messages raised.
 */
#include "app/formulas/dialogs/cost_set_dlg.h"
#include "condition_world.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/stdctrls.h"

namespace editor_test {
namespace {

// The rows as the user sees them, from top to bottom.
std::vector<std::wstring> Rows(CListBox& list)
{
    std::vector<std::wstring> out;
    for (int i = 0; i < list.GetCount(); ++i) {
        CString text;
        list.GetText(i, text);
        out.push_back(text.GetString());
    }
    return out;
}

// The results live in the fixture because Run already returns how the dialog ended; each call
// overwrites those of the call before.
class CostSettings : public ConditionWorld {
protected:
    // Runs the dialog on these settings; after OK the dialog's results are in the members.
    int Run(const std::vector<int32_t>& far_list, const std::vector<int32_t>& near_list, int calc, double ratio,
            const std::function<void(CCostSetDlg&)>& drive)
    {
        // The settings go in before the modal run and are read after it, while the dialog object
        // still exists.
        CCostSetDlg dlg;
        dlg.SetFarCycles(far_list);
        dlg.SetNearCycles(near_list);
        dlg.SetCalcType(calc);
        dlg.SetRatio(ratio);
        const int result = RunDialog<CCostSetDlg>(dlg, drive);
        far = dlg.GetFarCycles();
        near = dlg.GetNearCycles();
        calcType = dlg.GetCalcType();
        // The parameter hides the member of the same name, so the member needs this->.
        this->ratio = dlg.GetRatio();
        return result;
    }
    static void SelectTab(CCostSetDlg& d, int tab)
    {
        // In Win32, setting the current tab from code sends no TCN_SELCHANGE. The notification is
        // therefore sent by hand, after the new tab is set, so that the dialog swaps its pages.
        d.GetTabs().SetCurSel(tab);
        NMHDR hdr{d.GetTabs().GetSafeHwnd(), static_cast<UINT_PTR>(CCostSetDlg::kTabs), TCN_SELCHANGE};
        d.SendMessage(WM_NOTIFY, CCostSetDlg::kTabs, reinterpret_cast<LPARAM>(&hdr));
    }
    static void Add(CCostPageDlg& page, const wchar_t* number)
    {
        page.GetDlgItem(CCostPageDlg::kNumber)->SetWindowText(number);
        Press(&page, CCostPageDlg::kAdd);
    }
    static void Delete(CCostPageDlg& page, int row)
    {
        // Delete acts on the selected row, so the row is selected first. Rows count from 0 and
        // leave out a leading zero of the list.
        page.GetList().SetCurSel(row);
        Press(&page, CCostPageDlg::kDelete);
    }

    std::vector<int32_t> far, near;
    // Starts outside the values 0 and 1 that the tests expect, so a result that was not copied
    // shows.
    int calcType = -1;
    double ratio = 0;
};

TEST_F(CostSettings, APageHoldsSixPeriodsAfterItsLeadingZero)
{
    std::vector<std::wstring> shown, refused_rows;
    // Seven numbers go in but six rows show, as the leading 0 has no row. The page is thus full,
    // and the first 40 is refused until a row is deleted.
    ASSERT_EQ(Run({0, 5, 10, 20, 30, 60, 100}, {0, 5}, 0, 1.0,
                  [&](CCostSetDlg& d) {
                      CCostPageDlg& page = d.GetFarPage();
                      shown = Rows(page.GetList());
                      Add(page, L"40");
                      refused_rows = Rows(page.GetList());
                      Delete(page, 1);  // the row of 10
                      Add(page, L"40");
                      Press(&d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"5周期前成本", L"10周期前成本", L"20周期前成本", L"30周期前成本", L"60周期前成本",
                                                L"100周期前成本"}));
    EXPECT_EQ(refused_rows, shown);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"每种类型最多只能6个"});
    // The accepted 40 goes to the end and is not sorted in between 30 and 60. The leading zero
    // survives the edits.
    EXPECT_EQ(far, (std::vector<int32_t>{0, 5, 20, 30, 60, 100, 40}));
    EXPECT_EQ(near, (std::vector<int32_t>{0, 5}));
}

TEST_F(CostSettings, DeleteAndAddEditTheShownRows)
{
    // The expected list is what the far page returns after OK, including a leading zero if one was
    // given.
    struct Case {
        std::vector<int32_t> given;
        int row;  // deleted row, -1: none selected
        const wchar_t* added;  // nullptr: nothing added
        std::vector<int32_t> result;
        std::vector<std::wstring> boxes;
    };
    // In the first case row 0 is the 5, because the zero is not shown, which leaves {0, 10}. The
    // third list has no leading zero, so row 1 is the 10; it goes, and 7 is appended to give {5,
    // 7}.
    const Case cases[] = {
        {{0, 5, 10}, 0, nullptr, {0, 10}, {}},
        {{0, 5, 10}, -1, nullptr, {0, 5, 10}, {}},
        {{5, 10}, 1, L"7", {5, 7}, {}},
        // An empty number adds nothing, rather than the number read before.
        {{0, 5}, -1, L"", {0, 5}, {L"请输入一个整数。"}},
    };
    for (const Case& c : cases) {
        messages.clear();
        ASSERT_EQ(Run(c.given, {}, 0, 1.0,
                      [&](CCostSetDlg& d) {
                          // A row of -1 skips the delete button altogether.
                          if (c.row >= 0) Delete(d.GetFarPage(), c.row);
                          // This tests the pointer, not the text: an empty string still presses
                          // Add and brings the message, while nullptr leaves the button alone.
                          if (c.added) Add(d.GetFarPage(), c.added);
                          Press(&d, IDOK);
                      }),
                  IDOK);
        EXPECT_EQ(far, c.result);
        EXPECT_EQ(messages, c.boxes);
    }
}

TEST_F(CostSettings, TabsKeepEachPageAndTheNearPageReadsWithin)
{
    bool far_shown_first = false, near_shown_after = false;
    std::vector<std::wstring> near_rows;
    ASSERT_EQ(Run({0, 5}, {0, 3}, 1, 1.0,
                  [&](CCostSetDlg& d) {
                      // Page visibility is sampled before and after the tab change, since both
                      // windows are gone once Run returns.
                      far_shown_first = d.GetFarPage().IsWindowVisible() && !d.GetNearPage().IsWindowVisible();
                      Add(d.GetFarPage(), L"8");
                      SelectTab(d, 1);
                      near_shown_after = !d.GetFarPage().IsWindowVisible() && d.GetNearPage().IsWindowVisible();
                      Add(d.GetNearPage(), L"9");
                      near_rows = Rows(d.GetNearPage().GetList());
                      // The near page is hidden again when OK is pressed, so its 9 must be kept
                      // although the page is not in front.
                      SelectTab(d, 0);
                      Press(&d, IDOK);
                  }),
              IDOK);
    EXPECT_TRUE(far_shown_first);
    EXPECT_TRUE(near_shown_after);
    // The near page words its rows 周期内, where the far page has 周期前.
    EXPECT_EQ(near_rows, (std::vector<std::wstring>{L"3周期内成本", L"9周期内成本"}));
    EXPECT_EQ(far, (std::vector<int32_t>{0, 5, 8}));
    EXPECT_EQ(near, (std::vector<int32_t>{0, 3, 9}));
}

TEST_F(CostSettings, RatioShowsOneDecimalAndAlgorithmFollowsTheRadios)
{
    std::wstring shown;
    bool triangle_checked = false;
    // 1.26 is shown as 1.3, and OK takes the ratio from the box, so the rounded 1.3 comes back
    // even though nobody typed.
    ASSERT_EQ(Run({}, {}, 1, 1.26,
                  [&](CCostSetDlg& d) {
                      shown = Text(d.GetDlgItem(CCostSetDlg::kRatio));
                      triangle_checked = d.IsDlgButtonChecked(CCostSetDlg::kTriangle) == BST_CHECKED;
                      Press(&d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(shown, L"1.3");
    EXPECT_TRUE(triangle_checked);
    EXPECT_DOUBLE_EQ(ratio, 1.3);
    EXPECT_EQ(calcType, 1);

    // Starts from algorithm 1 again, so the 0 that comes back is due to the press of the average
    // button.
    ASSERT_EQ(Run({}, {}, 1, 1.0,
                  [&](CCostSetDlg& d) {
                      Press(&d, CCostSetDlg::kAverage);
                      d.GetDlgItem(CCostSetDlg::kRatio)->SetWindowText(L"0.8");
                      Press(&d, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(calcType, 0);
    EXPECT_DOUBLE_EQ(ratio, 0.8);

    // Drops messages of the runs above, so the comparison below sees this run's alone.
    messages.clear();
    // Text that is no number keeps the dialog open instead of ending it with some default ratio.
    EXPECT_EQ(Run({}, {}, 0, 1.0,
                  [&](CCostSetDlg& d) {
                      d.GetDlgItem(CCostSetDlg::kRatio)->SetWindowText(L"abc");
                      Press(&d, IDOK);
                  }),
              kStillOpen);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"请输入一个数字。"});
}

}  // namespace
}  // namespace editor_test
