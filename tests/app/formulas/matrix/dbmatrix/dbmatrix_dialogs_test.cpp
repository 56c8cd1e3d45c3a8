// The two-period matrix's dialogs: the period choice refuses a period twice, and the member
// pop-up stays inside the main window and closes once the cursor has left it.
#include "app/formulas/matrix/dbmatrix/dbmatrix_dialogs.h"

#include "base/clock.h"
#include "platform/winui/app.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/platform/winui/gui_fixture.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace ui = qen::winui::testing;
using namespace std::chrono_literals;

// Drives modal dialogs from inside their own loop: a test installs a hook, calls DoModal, and the
// hook reads or operates the open dialog and must see that it closes. Results are captured in the
// test's locals and checked once DoModal has returned. TearDown removes the hooks because they
// refer to those locals.
class DBMatrixDialogsTest : public GuiTest {
protected:
    void SetUp() override { RegisterDBMatrixDialogTemplates(); }
    void TearDown() override
    {
        ui::OnModalLoop(nullptr);
        ui::AnswerMessageBoxes(nullptr);
        GuiTest::TearDown();
    }
};

// A combo box row by its text; -1 for none.
int RowOf(CWnd* dialog, int box, const wchar_t* text)
{
    CWnd* combo = dialog->GetDlgItem(box);
    const int count = static_cast<int>(combo->SendMessage(CB_GETCOUNT));
    for (int i = 0; i < count; ++i) {
        wchar_t buffer[32] = {};
        combo->SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
        // The whole text must match, so 5分 does not find the row 15分.
        if (std::wstring(buffer) == text) return i;
    }
    // The same value clears the selection when passed to CB_SETCURSEL, so a label the box lacks
    // ends up as no selection.
    return -1;
}

TEST_F(DBMatrixDialogsTest, the_period_choice_refuses_a_period_twice)
{
    struct Case {
        const wchar_t* choice[4];  // null: no row selected
        bool accepted;
        uint16_t stored[4];
    };
    // Stored codes follow the labels: 日 is 101, 周 102, 60分 5, 15分 3 and 无 0. The first case shows
    // that 无 may occur twice. The third repeats 日 between a column and a row, so the comparison
    // spans all four boxes. An empty selection is refused with the same message.
    const Case cases[] = {
        {{L"日", L"无", L"60分", L"无"}, true, {101, 0, 5, 0}},
        {{L"周", L"日", L"60分", L"15分"}, true, {102, 101, 5, 3}},
        {{L"日", L"周", L"60分", L"日"}, false, {}},
        {{L"日", L"无", nullptr, L"无"}, false, {}},
        {{L"日", L"5分", L"60分", L"5分"}, false, {}},
    };
    const int boxes[4] = {CDBMatixSetDlg::kColumn1, CDBMatixSetDlg::kColumn2, CDBMatixSetDlg::kRow1, CDBMatixSetDlg::kRow2};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.choice[0]) + L" " + c.choice[1]);
        std::vector<std::wstring> boxes_shown;
        ui::AnswerMessageBoxes([&](const ui::MessageBoxCall& call) {
            boxes_shown.push_back(call.text);
            return IDOK;
        });
        bool still_open = false;
        ui::OnModalLoop([&](CWnd* dialog) {
            for (int i = 0; i < 4; ++i)
                dialog->GetDlgItem(boxes[i])->SendMessage(CB_SETCURSEL, static_cast<WPARAM>(c.choice[i] ? RowOf(dialog, boxes[i], c.choice[i]) : -1));
            // SendMessage returns only after the dialog has handled the button, so a refusal's
            // message box is already recorded on the next line.
            dialog->SendMessage(WM_COMMAND, IDOK, 0);
            still_open = boxes_shown.size() == 1;
            // A refused choice leaves the dialog open: it is cancelled then.
            if (still_open) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        CDBMatixSetDlg dialog;
        // Preset so that a refused choice can be told from a stored one: the array must come back
        // exactly as it went in.
        const uint16_t before[4] = {102, 101, 5, 0};
        std::copy(std::begin(before), std::end(before), dialog.periods);
        const INT_PTR result = dialog.DoModal();
        EXPECT_EQ(result, c.accepted ? IDOK : IDCANCEL);
        if (c.accepted) {
            EXPECT_TRUE(boxes_shown.empty());
            EXPECT_TRUE(std::equal(std::begin(c.stored), std::end(c.stored), dialog.periods));
        } else {
            EXPECT_EQ(boxes_shown, std::vector<std::wstring>{L"数据类型不可重复"});
            EXPECT_TRUE(std::equal(std::begin(before), std::end(before), dialog.periods)) << "nothing stored";
        }
    }
}

TEST_F(DBMatrixDialogsTest, the_period_choice_offers_none_only_for_the_second_periods)
{
    ui::OnModalLoop([&](CWnd* dialog) {
        EXPECT_EQ(RowOf(dialog, CDBMatixSetDlg::kColumn1, L"无"), -1);
        EXPECT_EQ(RowOf(dialog, CDBMatixSetDlg::kRow1, L"无"), -1);
        // 无 is the first row of a second period's box, which is why the held period 0 below is
        // expected at selection 0.
        EXPECT_EQ(RowOf(dialog, CDBMatixSetDlg::kColumn2, L"无"), 0);
        // The held periods are selected.
        EXPECT_EQ(dialog->GetDlgItem(CDBMatixSetDlg::kColumn1)->SendMessage(CB_GETCURSEL),
                  RowOf(dialog, CDBMatixSetDlg::kColumn1, L"周"));
        EXPECT_EQ(dialog->GetDlgItem(CDBMatixSetDlg::kRow2)->SendMessage(CB_GETCURSEL), 0);
        dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CDBMatixSetDlg dialog;
    const uint16_t held[4] = {102, 101, 5, 0};
    std::copy(std::begin(held), std::end(held), dialog.periods);
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// Adds a main window of 800 by 600 at the screen's origin, so screen positions and positions
// within it agree, and a manual clock that moves only when a test advances it.
class DBMatrixPopupTest : public DBMatrixDialogsTest {
protected:
    void SetUp() override
    {
        DBMatrixDialogsTest::SetUp();
        clock.set_local(2024, 3, 15, 10, 0, 0);
        ASSERT_TRUE(CreateTop(main, 0, 0, 800, 600));
        app = std::make_unique<CWinApp>();
        app->m_pMainWnd = &main;
    }
    void TearDown() override
    {
        // The application goes first because it holds a pointer to the main window.
        app.reset();
        main.DestroyWindow();
        DBMatrixDialogsTest::TearDown();
    }
    qen::manual_clock clock;
    // Declared after the clock, so it is destroyed before the clock it refers to.
    qen::scoped_clock installed{clock};
    CWnd main;
    // The application whose main window the pop-up fits into.
    std::unique_ptr<CWinApp> app;
};

TEST_F(DBMatrixPopupTest, the_popup_is_pulled_left_and_up_into_the_main_window_never_right_or_down)
{
    struct Case {
        CPoint asked;
        bool left, up;  // pulled
    };
    // The main window ends at 800 and 600. Asked for x = 790, a pop-up with a client width of 120
    // would reach 910, so it moves left to 680; at x = 100 it fits and stays.
    const Case cases[] = {{{100, 80}, false, false}, {{790, 80}, true, false}, {{100, 590}, false, true}, {{795, 595}, true, true}};
    for (const Case& c : cases) {
        CRect placed, client;
        ui::OnModalLoop([&](CWnd* dialog) {
            // Measured while the dialog is open, since its window is gone once DoModal returns.
            dialog->GetWindowRect(&placed);
            dialog->GetClientRect(&client);
            dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        CDBMatixDetailDlg popup(nullptr);
        popup.SetPosition(c.asked.x, c.asked.y);
        popup.SetMembers({{1, "000001"}, {1, "000002"}});
        popup.DoModal();
        SCOPED_TRACE(c.asked.x);
        EXPECT_LE(placed.left, c.asked.x);
        EXPECT_LE(placed.top, c.asked.y);
        EXPECT_EQ(placed.left == c.asked.x, !c.left);
        EXPECT_EQ(placed.top == c.asked.y, !c.up);
        if (c.left) EXPECT_EQ(placed.left, 800 - client.Width());
        if (c.up) EXPECT_EQ(placed.top, 600 - client.Height());
    }
}

TEST_F(DBMatrixPopupTest, the_cursor_three_pixels_outside_closes_the_popup_on_the_edge_it_stays)
{
    bool open_on_edge = false, closed_outside = false;
    ui::OnModalLoop([&](CWnd* dialog) {
        CRect window;
        dialog->GetWindowRect(&window);
        ::SetCursorPos(window.right - 1, window.bottom - 1);
        // The cursor is on the last pixel inside, right - 1 and bottom - 1. Time has to be
        // advanced and messages pumped before the pop-up can react to it.
        clock.advance(150ms);
        ui::Pump();
        open_on_edge = dialog->IsWindowVisible() != FALSE;
        ::SetCursorPos(window.right - 1 + 3, window.top + 10);
        clock.advance(150ms);
        // Hidden or destroyed both count as closed. If neither happens in time, the cancel below
        // ends the loop so that the test fails instead of hanging.
        closed_outside = ui::PumpUntil([&] { return !::IsWindow(dialog->GetSafeHwnd()) || !dialog->IsWindowVisible(); }, 5000);
        if (!closed_outside) dialog->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    CDBMatixDetailDlg popup(nullptr);
    popup.SetPosition(100, 100);
    popup.SetMembers({{1, "000001"}});
    // IDOK shows that the pop-up closed by itself; the fallback in the hook would give IDCANCEL.
    EXPECT_EQ(popup.DoModal(), IDOK);
    EXPECT_TRUE(open_on_edge);
    EXPECT_TRUE(closed_outside);
}

}  // namespace
