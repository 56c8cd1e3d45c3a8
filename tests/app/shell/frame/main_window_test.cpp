// The whole start-up as scripts/run does it: the login window, answered by routed input, logs in
// online against the loopback server (every market it announces initialised), then the main
// window. The window is saved as a picture (into $QEN_SCREENSHOT_DIR when set, to be looked at)
// and its bars are probed by pixel.
#include "app/account/login_ids.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/pages/info_control_bar.h"
#include "app/pages/base_view.h"
#include "app/pages/containers/create_page_view.h"
#include "app/pages/editor/cell_dialogs.h"
#include "app/pages/main_control_bar.h"
#include "app/lists/quote/nquote_list_view.h"
#include "app/lists/reports/quote_report_views.h"
#include "app/blocks/key_wizard/key_wizzard_dlg.h"
#include "app/shell/symbol_manager.h"
#include "app/shell/event_man.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "modules/notify/notify_events.h"
#include "platform/codec/pkt/packets.h"
#include "platform/titlebar/custom_title.h"
#include "platform/winui/stdctrls.h"
#include "tests/app/blocks/input_box_answers.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/online_frame_world.h"
#include "tools/quote-server/quote_server.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <set>

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

using MainWindow = online_frame_world;

// Counts the notification-list answers that reach the program (on the dispatcher's thread).
class AnswerCounter : public CEventReceiver {
public:
    AnswerCounter() : CEventReceiver(nullptr) {}
    void OnEvent(const std::shared_ptr<qen::evt::evtbase>& evt) override
    {
        if (evt && evt->kind() == dm_evt_notify_recovery::KIND) ++notifications;
    }
    std::atomic<int> notifications{0};
};

TEST_F(MainWindow, LogsInAndShowsTheMaximisedFrameWithItsBars)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->IsZoomed());
    EXPECT_TRUE(NetApi::IsConnected());
    std::vector<uint8_t> markets;
    QuoApi::GetAllMarkets(markets);
    EXPECT_FALSE(markets.empty());
    Pump(1500);

    CInfoControlBar* info = main->GetInfoBar();
    CMainControlBar* nav = main->GetNavigationBar();
    ASSERT_EQ(nav->FindButton(4401)->state, 2) << "the quote list's button is checked";
    EXPECT_EQ(main->GetTitleBar()->GetToolButtonCount(), 7);
    EXPECT_EQ(::GetMenuItemCount(main->GetFrameMenu()), 10);

    // Pixel probes: the navigation bar's background below its buttons, its head strip, the
    // ticker line's background, the page's view away from its centred text.
    CRect nav_client;
    nav->GetClientRect(&nav_client);
    EXPECT_EQ(BackingPixel(nav, 3, nav_client.bottom - 4), XGetColor(96));
    EXPECT_EQ(BackingPixel(nav, 1, 1), XGetColor(97));
    const CRect ticker = info->GetTickerRect(2);
    EXPECT_EQ(BackingPixel(info, ticker.right + 3, ticker.bottom - 3), XGetColor(111));
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    ASSERT_EQ(views.size(), 1u);
    EXPECT_EQ(BackingPixel(views.front(), 5, 5), XGetColor(1));

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const std::string shot = dir ? std::string(dir) + "/35-main-window.png" : tree / "main-window.png";
    EXPECT_TRUE(SaveScreenshot(main, shot));
}

// Every navigation button shows the grid of its shipped page, each cell a plain view until the
// view of its type is built (the layout file keeps the type): the quote list, the block,
// composite and related-symbol lists, the rankings, the K-line and intraday views, the symbol
// quote tabs and the text company information are. The K-line page is saved as a
// picture, to be looked at.
TEST_F(MainWindow, EveryNavigationButtonShowsTheGridOfItsShippedPage)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    CMainControlBar* nav = main->GetNavigationBar();
    CPageFrame* pages = main->GetPageFrame();
    const struct {
        int id;
        std::vector<int> types;
    } buttons[] = {{4401, {4}},       {4402, {6, 19, 9}}, {4403, {7, 19, 9}}, {4416, {25}},
                   {4419, {27}},      {4420, {23, 24, 43, 60}}, {4423, {32}}};
    const std::set<int> built = {3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 16, 17, 18, 19, 21, 22, 23, 24,
                                  25, 27, 32, 43, 44, 45, 47, 51, 52, 54, 59, 60, 63, 64};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.id);
        const CMainControlBar::_BarButton* button = nav->FindButton(b.id);
        ASSERT_NE(button, nullptr);
        Click(nav, button->rect.CenterPoint());
        Pump(200);
        EXPECT_EQ(pages->GetCurrentPageCmd(), b.id);
        std::list<CWnd*> views;
        pages->GetViews(views);
        std::vector<int> types;
        for (CWnd* v : views) {
            auto* view = dynamic_cast<CBaseView*>(v);
            ASSERT_NE(view, nullptr);
            EXPECT_EQ(view->GetViewType(), built.count(view->GetStoredViewType()) ? view->GetStoredViewType() : 1);
            EXPECT_TRUE(view->IsWindowVisible());
            types.push_back(view->GetStoredViewType());
        }
        EXPECT_EQ(types, b.types);
        if (b.types.size() == 3) {
            // The column beside the chart keeps its 300 pixels, frame lines included.
            CRect column;
            views.back()->GetWindowRect(&column);
            EXPECT_EQ(column.Width(), 299);
        }
    }
    ASSERT_TRUE(pages->ShowPage(XStr::UNC2ASC(L"创建版面")));
    std::list<CWnd*> create;
    pages->GetViews(create);
    ASSERT_EQ(create.size(), 1u);
    EXPECT_EQ(dynamic_cast<CBaseView*>(create.front())->GetStoredViewType(), 26);

    Click(nav, nav->FindButton(4403)->rect.CenterPoint());
    Pump(500);
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/45-kline-page.png" : tree / "kline-page.png"));
}

// The built-in page "创建版面" shows the shipped picture with its caption; a click on the picture
// asks a page name and makes the new page in the layout edit mode, where the cell menu splits
// its cell and the page is saved at once. Both windows are saved as pictures, to be looked at.
TEST_F(MainWindow, TheCreatePageShowsItsPictureAndMakesAPageWhoseCellTheEditorSplits)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    CPageFrame* pages = main->GetPageFrame();
    ASSERT_TRUE(pages->ShowPage(XStr::UNC2ASC(L"创建版面")));
    Pump(300);
    std::list<CWnd*> views;
    pages->GetViews(views);
    ASSERT_EQ(views.size(), 1u);
    auto* create = dynamic_cast<CCreatePageView*>(views.front());
    ASSERT_NE(create, nullptr);
    ASSERT_TRUE(create->HasPicture()) << "the shipped picture";
    const CRect picture = create->GetPictureRect();
    EXPECT_EQ(BackingPixel(create, 5, 5), XGetColor(1));
    EXPECT_NE(BackingPixel(create, picture.left + 8, picture.top + 8), XGetColor(1)) << "the picture shows";
    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/46-create-page.png" : tree / "create-page.png"));

    std::vector<std::wstring> asked;
    input_box_test::AnswerInputBoxes([&asked](const input_box_test::Question& q, std::wstring& typed) {
        asked.push_back(q.caption);
        typed = L"我的版面";
        return true;
    });
    Click(create, picture.CenterPoint());
    Pump(300);
    EXPECT_EQ(asked, std::vector<std::wstring>{L"创建新版面"});
    EXPECT_TRUE(pages->GetEditMode());
    ASSERT_EQ(pages->GetCurrentPageName(), XStr::UNC2ASC(L"我的版面"));

    views.clear();
    pages->GetViews(views);
    ASSERT_EQ(views.size(), 1u);
    AnswerPopupMenus([](HMENU, UINT, POINT) { return 3725u; });
    OnModalLoop([](CWnd* dialog) {
        dialog->SetDlgItemText(CSplitGridDlg::kColumns, L"2");
        dialog->SetDlgItemText(CSplitGridDlg::kRows, L"1");
        dialog->SendMessage(WM_COMMAND, IDOK);
    });
    CRect cell;
    views.front()->GetClientRect(&cell);
    Click(views.front(), cell.CenterPoint(), MouseButton::Right);
    Pump(300);
    OnModalLoop({});
    AnswerPopupMenus({});
    views.clear();
    pages->GetViews(views);
    EXPECT_EQ(views.size(), 2u);
    std::ifstream saved(pages->GetPageFilePath(*pages->GetCurrentPage()));
    const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Rows=\"1\" Cols=\"2\""), std::string::npos) << text;
    EXPECT_TRUE(SaveScreenshot(main, dir ? std::string(dir) + "/46-split-page.png" : tree / "split-page.png"));
}

// The five index tickers carry the server's prices once it pushes them (previous close, last
// price, the change computed from both, a rising amount), and follow the pushes after.
TEST_F(MainWindow, TheIndexTickersCarryThePushedPricesAndFollowThem)
{
    // A clock that stands still keeps the third slot from rotating: the five slots show the five records.
    qen::manual_clock clock(qen::clock::wall_now());
    qen::scoped_clock installed(clock);
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    const CInfoControlBar* info = main->GetInfoBar();
    auto record = [info](int slot) { return *info->GetShownRecord(slot); };

    server->push_now();
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (int slot = 0; slot < 5; ++slot)
                if (record(slot).last == 0 || record(slot).prevClose == 0 || record(slot).amount <= 0) return false;
            return true;
        },
        20000));
    std::array<double, 5> amounts{};
    for (int slot = 0; slot < 5; ++slot) {
        const CInfoControlBar::IndexRecord r = record(slot);
        SCOPED_TRACE(r.symbol.code);
        EXPECT_NEAR(r.change, r.last - r.prevClose, 0.01);
        EXPECT_NEAR(r.changeRatio, r.change / r.prevClose * 100, 0.01);
        amounts[static_cast<size_t>(slot)] = r.amount;
    }

    for (int round = 0; round < 2; ++round) server->push_now();
    EXPECT_TRUE(PumpUntil(
        [&] {
            for (int slot = 0; slot < 5; ++slot)
                if (record(slot).amount <= amounts[static_cast<size_t>(slot)]) return false;
            return true;
        },
        20000))
        << "every ticker follows the next pushes";
}

// The frame's task timer, on the test's clock: the notification list is asked for one second
// after the main frame is made, and only once; the answer coming back through the dispatcher
// shows the request went out.
TEST_F(MainWindow, TheNotificationListIsAskedOnceOneSecondAfterTheFrameIsMade)
{
    // The server made its data for today: the test's clock starts now and stands still.
    qen::manual_clock clock(qen::clock::wall_now());
    qen::scoped_clock installed(clock);
    AnswerCounter answers;
    single<CEventMan>().AddReceiver(&answers);
    struct Registered {
        AnswerCounter& answers;
        ~Registered() { single<CEventMan>().RemoveReceiver(&answers); }
    } registered{answers};
    ASSERT_NE(start_online(), nullptr);
    Pump(300);
    const int before = answers.notifications;

    // The window timers take a desktop tick up to a quarter period early as due, so the check
    // before the first second stays clear of that margin.
    clock.advance(std::chrono::milliseconds(700));
    Pump(300);
    EXPECT_EQ(answers.notifications, before) << "nothing is asked before the first second";

    clock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(PumpUntil([&] { return answers.notifications == before + 1; }, 20000));

    for (int second = 0; second < 3; ++second) {
        clock.advance(std::chrono::seconds(1));
        Pump(200);
    }
    EXPECT_EQ(answers.notifications, before + 1) << "asked once";
}

// The signal list, the timer's second task, is asked for a second after the notification list:
// the loopback server holds no signals to answer with, so the test counts the request there.
TEST_F(MainWindow, TheSignalListIsAskedOnceTwoSecondsAfterTheFrameIsMade)
{
    qen::manual_clock clock(qen::clock::wall_now());
    qen::scoped_clock installed(clock);
    ASSERT_NE(start_online(), nullptr);
    Pump(300);
    const uint64_t before = server->requests_seen(ta_signal_request_pkt2::ID);

    // As above, the check before the due time stays clear of the timers' early quarter.
    clock.advance(std::chrono::milliseconds(1000));
    Pump(300);
    clock.advance(std::chrono::milliseconds(700));
    Pump(300);
    EXPECT_EQ(server->requests_seen(ta_signal_request_pkt2::ID), before) << "nothing is asked before the second second";

    clock.advance(std::chrono::milliseconds(300));
    EXPECT_TRUE(PumpUntil([&] { return server->requests_seen(ta_signal_request_pkt2::ID) == before + 1; }, 20000));

    for (int second = 0; second < 3; ++second) {
        clock.advance(std::chrono::seconds(1));
        Pump(200);
    }
    EXPECT_EQ(server->requests_seen(ta_signal_request_pkt2::ID), before + 1) << "asked once";
}

// Types the text into a view of the shown page, as after a click into it, and answers the
// wizard's result list once it has rows (null when it gets none). (The page frame itself hands
// its key-downs on to the frame as posted messages, which bring their characters again.)
CListBox* TypeIntoThePage(CMainFrame* main, const std::wstring& text)
{
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    if (views.empty()) return nullptr;
    views.front()->SetFocus();
    // Keys come apart as a user types them: the first one, handed on to the wizard, is in
    // its edit before the next.
    for (wchar_t c : text) {
        KeyPress(c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c, std::wstring(1, c));
        Pump();
    }
    CKeyWizzardDlg* wizard = main->GetKeyWizard();
    if (!wizard) return nullptr;
    auto* list = static_cast<CListBox*>(wizard->GetDlgItem(CKeyWizzardDlg::kResults));
    return PumpUntil([list] { return list->GetCount() > 0; }, 20000) ? list : nullptr;
}

// Typing a code into the main window opens the keyboard wizard at the frame's bottom right with
// the matching symbol; Enter makes it the current symbol of screen 0 and hides the wizard.
TEST_F(MainWindow, TypingACodeOpensTheKeyboardWizardAndEnterShowsTheSymbol)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    CListBox* list = TypeIntoThePage(main, L"000002");
    ASSERT_NE(list, nullptr);
    CKeyWizzardDlg* wizard = main->GetKeyWizard();
    EXPECT_TRUE(wizard->IsWindowVisible());
    CString typed, first_row;
    wizard->GetDlgItem(CKeyWizzardDlg::kInput)->GetWindowText(typed);
    EXPECT_EQ(std::wstring(typed.GetString()), L"000002");
    list->GetText(0, first_row);
    EXPECT_EQ(std::wstring(first_row.GetString()).substr(0, 8), L"000002  ");
    CRect client, window;
    main->GetClientRect(&client);
    main->ClientToScreen(&client);
    wizard->GetWindowRect(&window);
    EXPECT_EQ(window.BottomRight(), client.BottomRight());

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const std::string shot = dir ? std::string(dir) + "/46-key-wizard.png" : tree / "key-wizard.png";
    EXPECT_TRUE(SaveScreenshot(main, shot));
    // The wizard is a window of its own over the frame.
    EXPECT_TRUE(SaveScreenshot(wizard, shot.substr(0, shot.size() - 4) + "-window.png"));

    KeyPress(VK_RETURN, L"\r");
    EXPECT_TRUE(PumpUntil([] { return single<CSymbolManager>().GetCurrentSymbol(0).code == "000002"; }, 20000));
    EXPECT_FALSE(wizard->IsWindowVisible());
}

// The system formulas are installed and loaded at the start: typing a formula's name on the
// quote page lists it in the wizard with its description.
TEST_F(MainWindow, TypingAFormulaNameListsTheSystemFormulaWithItsDescription)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    CListBox* list = TypeIntoThePage(main, L"MACD");
    ASSERT_NE(list, nullptr);
    std::vector<std::wstring> rows;
    for (int i = 0; i < list->GetCount(); ++i) {
        CString row;
        list->GetText(i, row);
        rows.emplace_back(row.GetString());
    }
    const auto macd = std::find_if(rows.begin(), rows.end(), [](const std::wstring& row) {
        return row.rfind(L"MACD ", 0) == 0 && row.find_first_not_of(L' ', 4) != std::wstring::npos;
    });
    EXPECT_NE(macd, rows.end()) << "a row of MACD with its description";

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const std::string shot = dir ? std::string(dir) + "/51-macd-wizard.png" : tree / "macd-wizard.png";
    EXPECT_TRUE(SaveScreenshot(main->GetKeyWizard(), shot));
}

// The quote page is the market report, which lists the A shares (沪深A股, 1204) with live values
// after the login; a click on the header of 涨幅% sorts the list descending. The page is saved
// as a picture, to be looked at.
TEST_F(MainWindow, TheMarketReportListsTheASharesAfterTheLoginAndSortsOnAHeaderClick)
{
    CMainFrame* main = start_online();
    ASSERT_NE(main, nullptr);
    Pump(500);
    std::list<CWnd*> views;
    main->GetPageFrame()->GetViews(views);
    ASSERT_EQ(views.size(), 1u);
    auto* report = dynamic_cast<CQuoteReportView*>(views.front());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->GetCurrentPage(), 1204);
    const int shown_tab = report->GetStrip().GetSelectedIndex();
    ASSERT_GE(shown_tab, 0);
    EXPECT_EQ(report->GetTabs()[static_cast<size_t>(shown_tab)].caption, XStr::UNC2ASC(L"沪深A股"));
    auto* list = dynamic_cast<CNQuoteListView*>(report->GetCurrentChild());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetCurrentPage(), 1204);
    std::vector<symbol_info> a_shares;
    single<CSymbolManager>().GetSymbolList(1204, a_shares);
    ASSERT_FALSE(a_shares.empty());

    CVRSheetWnd& sheet = list->GetSheet();
    EXPECT_EQ(sheet.GetItemCount(), static_cast<int>(a_shares.size())) << "every A share is listed";
    const auto cell_text = [&](int row, DWORD item) {
        VRSheetCell cell;
        return list->GetCell(CNQuoteListView::kSheetId, row, 0, item, &cell) ? std::wstring(cell.text.GetString()) : std::wstring();
    };
    EXPECT_TRUE(PumpUntil([&] { const std::wstring price = cell_text(0, 103); return !price.empty() && price != L"0.00" && price != L"--"; }, 60000))
        << "row 0's price";
    EXPECT_FALSE(list->GetRegisteredSymbols().empty());

    int change = -1;
    for (int c = 0; c < sheet.GetColumnCount(); ++c)
        if (sheet.GetColumnParam(c) == 202) change = c;
    CRect header;
    ASSERT_TRUE(sheet.GetColumnVisibleRect(change, header));
    Click(&sheet, CPoint(header.CenterPoint().x, header.top + 5));
    Pump(300);
    EXPECT_EQ(list->GetSortItem(), 202);
    EXPECT_EQ(list->GetSortDirection(), 2);
    EXPECT_EQ(sheet.GetSortDirection(), 2);
    Pump(1500);

    const char* dir = std::getenv("QEN_SCREENSHOT_DIR");
    const std::string shot = dir ? std::string(dir) + "/61-quote-report.png" : tree / "quote-report.png";
    EXPECT_TRUE(SaveScreenshot(main, shot));
}

}  // namespace
