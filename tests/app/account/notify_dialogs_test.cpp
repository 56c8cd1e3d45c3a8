/*
 * Checks how long a notification tip stays, what the tip window does with its buttons, and how the
 * list dialog orders and shows notifications. Both fixtures build on notify_world, which empties
 * the shared store and resets the window hooks, so one test's leftovers do not reach the next.
 * Tests that depend on time install the fixture's manual clock before they open a window; from
 * then on they advance that clock and pump messages to let due timers run. List tests also fill
 * the store before opening the dialog, since it reads its first rows from there.
 */
#include "app/account/notify_ids.h"
#include "app/account/notify_list_dlg.h"
#include "app/account/notify_text.h"
#include "app/account/notify_tip_dlg.h"
#include "app/pages/controls/list_ctrl_ex.h"
#include "app/shell/xmessage.h"
#include "base/clock.h"
#include "platform/browser/web_browser.h"
#include "platform/winui/app.h"
#include "platform/winui/richedit.h"
#include "platform/winui/testing_timers.h"
#include "tests/app/account/notify_world.h"

using namespace account_test;
using namespace qen::winui::testing;
using namespace std::chrono_literals;

namespace {

TEST(NotifyText, ATipStaysForItsDurationFrom60To180SecondsElse60)
{
    // Both ends, 60 and 180, are inclusive. A value outside is not moved to the nearer end: 181
    // gives 60, not 180.
    const std::pair<uint32_t, int> cases[] = {{0, 60}, {59, 60}, {60, 60}, {121, 121}, {180, 180}, {181, 60}, {0xFFFFFFFF, 60}};
    for (const auto& [duration, seconds] : cases) EXPECT_EQ(NotifyTipSeconds(duration), seconds) << duration;
}

// The editor's text ("\r\n" breaks) and whether the character at `at` is blue.
std::wstring EditorText(CRichEditCtrl& editor)
{
    CString text;
    editor.GetWindowText(text);
    return text.GetString();
}
bool BlueAt(CRichEditCtrl& editor, long at)
{
    // The format can only be asked for a selection, so this call moves the editor's selection to
    // the one character tested.
    editor.SetSel(at, at + 1);
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    editor.GetSelectionCharFormat(cf);
    // crTextColor counts only when the mask reports a colour and CFE_AUTOCOLOR is off; with
    // automatic colour the field has no meaning.
    return (cf.dwMask & CFM_COLOR) && !(cf.dwEffects & CFE_AUTOCOLOR) && cf.crTextColor == RGB(0, 0, 255);
}

class NotifyTip : public notify_world {
protected:
    qen::manual_clock clock;
    CNotifyTipDlg tip{nullptr};

    void TearDown() override
    {
        // The base class pumps messages once more, so the window goes first. A test that destroyed
        // the window itself leaves a null handle here.
        if (tip.GetSafeHwnd()) tip.DestroyWindow();
        notify_world::TearDown();
    }
    void Open(std::shared_ptr<notify_data> notify)
    {
        // The notification is set before the window exists, so the first showing already has its
        // texts. The ASSERT below leaves only this helper; the calling test runs on.
        tip.SetNotify(std::move(notify));
        ASSERT_TRUE(tip.Create(notify_ids::kTipTemplate, nullptr));
        tip.ShowWindow(SW_SHOW);
        Pump();
    }
    std::wstring Text(int id)
    {
        CString text;
        tip.GetDlgItemText(id, text);
        return text.GetString();
    }
};

TEST_F(NotifyTip, ShowsAtTheLowerRightForItsTimeAndANewNotificationStartsTheTimeAfresh)
{
    qen::scoped_clock installed(clock);
    Open(make_notify(15, 9, 30, "停牌", "明日停牌一天", "", 0, 120));
    EXPECT_EQ(Text(notify_ids::kTipTitle), L"停牌");
    EXPECT_EQ(Text(notify_ids::kTipContent), L"明日停牌一天");
    CRect work, shown;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    tip.GetWindowRect(&shown);
    EXPECT_EQ(shown.right, work.right - 20);
    EXPECT_EQ(shown.bottom, work.bottom);
    // 120 lies within 60 to 180 and is kept: 120 s * 1000 = 120000 ms.
    EXPECT_EQ(TimerPeriod(&tip, 1), 120000);

    // 100 of the 120 seconds are used up, so the tip would have 20 left if no new notification
    // came.
    clock.advance(100s);
    Pump();
    ASSERT_TRUE(tip.IsWindowVisible());
    // The next notification, shown in the open window, stays where the user moved it, for its own time.
    tip.SetWindowPos(nullptr, 10, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    tip.SetNotify(make_notify(15, 9, 40, "复牌", "", "", 0, 181));
    tip.ShowNotify();
    EXPECT_EQ(Text(notify_ids::kTipTitle), L"复牌");
    // The duration 181 is out of range and falls back to 60 seconds.
    EXPECT_EQ(TimerPeriod(&tip, 1), 60000);
    // Now 159 seconds after the first showing, past its 120, but only 59 into the new 60.
    clock.advance(59s);
    Pump();
    EXPECT_TRUE(tip.IsWindowVisible()) << "the first notification's time no longer counts";
    clock.advance(1s);
    Pump();
    EXPECT_FALSE(tip.IsWindowVisible());
    EXPECT_EQ(TimerPeriod(&tip, 1), 0);
    // The window is hidden, not destroyed, so its place can still be read.
    tip.GetWindowRect(&shown);
    EXPECT_EQ(shown.TopLeft(), CPoint(10, 10));
}

TEST_F(NotifyTip, ViewOpensTheTextOrTheWebPageAndNothingElse)
{
    struct Case {
        const char* url;
        bool text_window;
        bool browser;
    };
    // The scheme is matched without regard to case. An empty address opens the text window, while
    // an address that is neither http nor https opens nothing at all, not even the text.
    for (const Case& c : {Case{"", true, false}, Case{"https://127.0.0.1/a?b=1", false, true}, Case{"HTTP://127.0.0.1/", false, true},
                          Case{"file:///etc/passwd", false, false}, Case{"javascript:alert(1)", false, false},
                          Case{"notice.exe", false, false}}) {
        SCOPED_TRACE(c.url);
        std::vector<ShellCall> shell;
        CatchShellCalls([&](const ShellCall& call) { shell.push_back(call); });
        std::wstring shown_text;
        // Both flags start at the value that fails the checks, so a callback that finds no editor
        // cannot pass for a correct one.
        bool title_blue = false, content_blue = true;
        int modal = 0;
        OnModalLoop([&](CWnd* dialog) {
            ++modal;
            auto* editor = dynamic_cast<CRichEditCtrl*>(dialog->GetDlgItem(notify_ids::kText));
            if (editor) {
                shown_text = EditorText(*editor);
                // The title fills positions 0 and 1. In editor positions each of the two breaks
                // counts as one character, so the content starts at 4, although the text read back
                // has "\r\n" for each.
                title_blue = BlueAt(*editor, 0) && BlueAt(*editor, 1);
                content_blue = BlueAt(*editor, 4);
            }
            // Ending the dialog here lets the SendMessage that opened it return.
            static_cast<CDialog*>(dialog)->EndDialog(IDOK);
        });
        Open(make_notify(15, 9, 30, "停牌", "明日停牌", c.url));
        tip.SendMessage(WM_COMMAND, notify_ids::kTipView, 0);
        EXPECT_EQ(modal, c.text_window ? 1 : 0);
        if (c.text_window) {
            EXPECT_EQ(shown_text, L"停牌\r\n\r\n明日停牌");
            EXPECT_TRUE(title_blue);
            EXPECT_FALSE(content_blue);
        }
        ASSERT_EQ(shell.size(), c.browser ? 1u : 0u);
        if (c.browser) {
            EXPECT_EQ(shell[0].operation, L"open");
            EXPECT_EQ(shell[0].file, std::wstring(c.url, c.url + std::strlen(c.url)));
        }
        // The next case creates the same tip object again, so its window must be gone. The hooks
        // hold references to locals of this pass and must be dropped before those end.
        tip.DestroyWindow();
        ResetHooks();
        OnModalLoop({});
    }
}

TEST_F(NotifyTip, MoreAsksTheMainWindowForTheList)
{
    struct MainWindow : CWnd {
        std::vector<std::pair<WPARAM, LPARAM>> commands;
        LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override
        {
            if (m == WM_COMMAND) commands.emplace_back(wp, lp);
            return CWnd::WindowProc(m, wp, lp);
        }
    } main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, L"main", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
    CWinApp app;
    app.m_pMainWnd = &main;
    Open(make_notify(15, 9, 30, "停牌"));
    tip.SendMessage(WM_COMMAND, notify_ids::kTipMore, 0);
    ASSERT_EQ(main.commands.size(), 1u);
    EXPECT_EQ(main.commands[0].first, notify_ids::kOpenListCommand);
    EXPECT_EQ(main.commands[0].second, reinterpret_cast<LPARAM>(tip.GetSafeHwnd()));
    // The application must not keep a pointer to a window that is about to be destroyed.
    app.m_pMainWnd = nullptr;
    main.DestroyWindow();
}

class NotifyList : public notify_world {
protected:
    qen::manual_clock clock;
    page_server pages;
    std::unique_ptr<CNotifyListDlg> dlg;

    void TearDown() override
    {
        // The dialog goes before the fixture's members are destroyed, so the page server is still
        // running while the browser closes.
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        notify_world::TearDown();
    }
    void Open()
    {
        dlg = std::make_unique<CNotifyListDlg>(nullptr, nullptr);
        ASSERT_TRUE(dlg->Create());
        Pump();
    }
    void Advance(std::chrono::milliseconds d)
    {
        clock.advance(d);
        Pump();
    }
    // Each row as "time title".
    std::vector<std::wstring> Rows()
    {
        std::vector<std::wstring> out;
        CListCtrlEx& list = dlg->GetList();
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.push_back(std::wstring(list.GetItemText(i, 0).GetString()) + L" " + list.GetItemText(i, 1).GetString());
        return out;
    }
    void ClickRow(int row)
    {
        CRect r;
        dlg->GetList().GetItemRect(row, &r, LVIR_BOUNDS);
        // A real click, 20 pixels in from the row's left edge, makes the dialog react to the
        // selection as it does for a user.
        Click(&dlg->GetList(), CPoint(r.left + 20, r.CenterPoint().y));
    }
};

TEST_F(NotifyList, NewestFirstLaterBatchesBelowMarkedRowsBlue)
{
    qen::scoped_clock installed(clock);
    auto store = notify_store();
    store->add_notify(make_notify(15, 9, 30, "甲", "甲的内容"));
    store->add_notify(make_notify(15, 10, 0, "乙", "", pages.url("/notice.html")));
    store->add_notify(make_notify(16, 8, 5, "丙", "丙的内容"));
    Open();
    // Opening runs a chain of timers: timer 1 after 300 ms, then timer 2 after 200 ms, which
    // brings the rows, then timer 3 for the refresh every 3000 ms.
    EXPECT_EQ(TimerPeriod(dlg.get(), 1), 300);
    EXPECT_EQ(dlg->GetRowCount(), 0);
    Advance(300ms);
    EXPECT_EQ(dlg->GetRowCount(), 0) << "the rows appear at the refresh";
    EXPECT_EQ(TimerPeriod(dlg.get(), 2), 200);
    Advance(200ms);
    EXPECT_EQ(TimerPeriod(dlg.get(), 3), 3000);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"03-16 08:05 丙", L"03-15 10:00 乙", L"03-15 09:30 甲"}));
    // Only row 1 has a web address, so only it is marked.
    EXPECT_EQ(dlg->GetList().GetMarkedRows(), std::vector<int>{1});
    EXPECT_EQ(dlg->GetList().GetNextItem(-1, LVNI_SELECTED), 0);

    // Row 0 has no address: its text, the title in blue.
    EXPECT_TRUE(dlg->GetTextView().IsWindowVisible());
    EXPECT_FALSE(dlg->GetBrowser().IsWindowVisible());
    EXPECT_EQ(EditorText(dlg->GetTextView()), L"丙\r\n\r\n丙的内容");
    EXPECT_TRUE(BlueAt(dlg->GetTextView(), 0));
    // One title character and two breaks take positions 0 to 2; 3 is the first of the content.
    EXPECT_FALSE(BlueAt(dlg->GetTextView(), 3));

    // Row 1 has one: its page.
    ClickRow(1);
    EXPECT_FALSE(dlg->GetTextView().IsWindowVisible());
    ASSERT_TRUE(dlg->GetBrowser().IsWindowVisible());
    EXPECT_EQ(dlg->GetBrowser().GetLocationURL(), qen::text::utf8_to_wide(pages.url("/notice.html")));
    // The page comes from the server's own thread, which the manual clock does not drive, so the
    // test waits for the browser to finish.
    ASSERT_TRUE(PumpUntil([&] { return !dlg->GetBrowser().GetBusy(); }, 60000));
    EXPECT_EQ(dlg->GetBrowser().GetShownText(), L"公告\n\n停牌一天");

    // A later batch: below the rows, newest first, at the next refresh. An address that is no web page is
    // shown as text and not marked.
    store->add_notify(make_notify(16, 9, 0, "丁", "丁的内容", "javascript:alert(1)"));
    store->add_notify(make_notify(16, 9, 10, "戊", "", pages.url("/notice.html")));
    ASSERT_TRUE(XMsgSender(dlg.get()).PostCommand(notify_ids::kNewNotifiesCommand));
    Pump();
    EXPECT_EQ(dlg->GetRowCount(), 3);
    Advance(3000ms);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"03-16 08:05 丙", L"03-15 10:00 乙", L"03-15 09:30 甲", L"03-16 09:10 戊",
                                                 L"03-16 09:00 丁"}));
    EXPECT_EQ(dlg->GetList().GetMarkedRows(), (std::vector<int>{1, 3}));
    // Row 1 was clicked before, yet after the refresh the selection is on row 0 again.
    EXPECT_EQ(dlg->GetList().GetNextItem(-1, LVNI_SELECTED), 0);
    ClickRow(4);
    EXPECT_TRUE(dlg->GetTextView().IsWindowVisible());
    EXPECT_EQ(EditorText(dlg->GetTextView()), L"丁\r\n\r\n丁的内容");

    // Other commands are no news.
    store->add_notify(make_notify(16, 9, 20, "己"));
    ASSERT_TRUE(XMsgSender(dlg.get()).PostCommand(6902));
    Advance(3000ms);
    EXPECT_EQ(dlg->GetRowCount(), 5);
}

TEST_F(NotifyList, AReloadStartsAfreshUnlessTheStoreIsEmpty)
{
    qen::scoped_clock installed(clock);
    auto store = notify_store();
    store->add_notify(make_notify(15, 9, 30, "甲", "", pages.url("/notice.html")));
    store->add_notify(make_notify(15, 10, 0, "乙"));
    Open();
    Advance(300ms);
    Advance(200ms);
    ASSERT_EQ(dlg->GetRowCount(), 2);

    // An empty store leaves the rows as they are, even after a full refresh period.
    store->clear();
    dlg->Reload();
    Advance(3000ms);
    EXPECT_EQ(Rows(), (std::vector<std::wstring>{L"03-15 10:00 乙", L"03-15 09:30 甲"}));

    store->add_notify(make_notify(17, 8, 0, "丙"));
    dlg->Reload();
    // Reload itself blanks the browser and drops the marks, before any time passes; the new row
    // waits for the refresh.
    EXPECT_EQ(dlg->GetBrowser().GetLocationURL(), L"about:blank");
    EXPECT_TRUE(dlg->GetList().GetMarkedRows().empty());
    Advance(3000ms);
    EXPECT_EQ(Rows(), std::vector<std::wstring>{L"03-17 08:00 丙"});
}

}  // namespace
