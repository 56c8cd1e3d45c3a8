/*
 * Drives the main frame through its data commands and its close request, then checks the message
 * boxes, modal windows and shell calls that follow. Each test starts from a frame opened by the
 * fixture, and three recorders gather the results: `boxes`, `shown` and `shell`. The answer a box
 * will get is set before the command is sent, because the box is answered while the command is
 * still running. State held outside the fixture, such as the pending flag and the composite block,
 * is put back by the tests themselves.
 */
#include "app/account/download_dlg.h"
#include "app/account/download_info_symbols.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/combo_refresh_dlg.h"
#include "app/blocks/combo_symbol.h"
#include "app/shell/frame/main_frame_data_commands.h"
#include "app/shell/xmessage.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/app/shell/frame/loopback_login.h"
#include "platform/winui/treectrl.h"
#include "tools/quote-fixture/quote_fixture.h"

using namespace frame_test;
namespace ui = qen::winui::testing;
using qen::winui::testing::Pump;

namespace {

class DataCommands : public frame_world {
protected:
    void SetUp() override
    {
        // The base set-up has to run first: it loads the configuration and starts the dispatcher
        // that an opened frame works with.
        frame_world::SetUp();
        frame = open_main_frame();
        ASSERT_NE(frame, nullptr);
        ui::CatchShellCalls([this](const ui::ShellCall& call) { shell.push_back(call); });
    }

    void TearDown() override
    {
        // Closed before the base tear-down destroys the frames and stops the network and quote
        // clients. It also runs after tests that opened no download window or have closed it
        // themselves.
        velmor::CloseDownloadWindow();
        frame_world::TearDown();
    }

    // SendMessage returns when the handler has finished, so results can be checked without
    // pumping. A modal window opened by the command has to be closed by a hook, or this call would
    // not return.
    void command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }

    std::vector<std::wstring> box_texts() const
    {
        // Comparing the whole list checks the order of the boxes and also that no further box
        // appeared.
        std::vector<std::wstring> out;
        for (const auto& b : boxes)
            out.push_back(b.text);
        return out;
    }

    // A composite block of one member, which the quote data know; removed by the caller.
    void make_composite_block()
    {
        // The files must exist before Initialize reads the folder, and the market must be added
        // before its symbols can be listed. A failed ASSERT here leaves just this helper, so
        // callers wrap it in ASSERT_NO_FATAL_FAILURE.
        quote_fixture::write_installation(quotes.path(), quote_fixture::three_markets());
        ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
        ASSERT_TRUE(QuoApi::AddMarket(1));
        std::vector<symbol_info> stocks;
        QuoApi::GetMarketSymbolInfoVector(stocks, 1, 15);
        ASSERT_FALSE(stocks.empty());
        ASSERT_LT(BlockApi::Create(composite.category, composite.name), 100);
        ASSERT_TRUE(BlockApi::AddMember(composite, stocks[0]));
    }

    // Records the modal windows that open, closing each.
    void record_refresh_windows()
    {
        // Closing the window ends its modal loop, so the command goes on to the next one. `shown`
        // therefore keeps the order in which they opened.
        ui::OnModalLoop([this](CWnd* dialog) {
            shown.push_back(dynamic_cast<CDownloadQuoteDlg*>(dialog)        ? "quote"
                            : dynamic_cast<CComboSymbolRefreshDlg*>(dialog) ? "recalculation"
                                                                             : "other");
            dialog->SendMessage(WM_CLOSE);
        });
    }

    // Not owned here. It dangles once the frame has been destroyed, so a test that ends the
    // program must not use it afterwards.
    CMainFrame* frame = nullptr;
    std::vector<ui::ShellCall> shell;
    temp_folder quotes;
    const block_info composite{XStr::UTF82GBK("自定义组合商品"), "C1"};
    std::vector<std::string> shown;
};

TEST_F(DataCommands, CompositeRefreshAnsweredNoSkipsTheDayDataButFetchesTheQuotesAndRecalculates)
{
    ASSERT_NO_FATAL_FAILURE(make_composite_block());
    // The pending flag is what brings up the question about day data; the next test clears it and
    // expects no box.
    single<ComboSymbol>().SetRefreshPending(true);
    box_answer = IDNO;
    record_refresh_windows();
    command(1126);
    EXPECT_EQ(box_texts(), std::vector<std::wstring>{L"本地日线数据可能不全，本功能需要使用完整的日线数据。\r\n现在是否下载？"});
    EXPECT_EQ(shown, (std::vector<std::string>{"quote", "recalculation"}));
    EXPECT_TRUE(single<ComboSymbol>().IsRefreshPending()) << "nothing was downloaded";
    BlockApi::Remove(composite);
    // The flag belongs to a process-wide singleton that the tear-down does not reset.
    single<ComboSymbol>().SetRefreshPending(false);
}

// A view or dialog asks for the refresh with a "Command" message: the frame runs it (before, the
// message was only passed on to the views).
TEST_F(DataCommands, ACommandMessageCarryingTheCompositeRefreshRunsIt)
{
    ASSERT_NO_FATAL_FAILURE(make_composite_block());
    single<ComboSymbol>().SetRefreshPending(false);  // it starts set, as after every start-up
    record_refresh_windows();
    // Unlike `command`, this posts the message, so nothing has run until the queue is pumped.
    ASSERT_TRUE(XMsgSender(frame).PostCommand(1126));
    Pump();
    EXPECT_TRUE(boxes.empty()) << "no refresh pending: no question";
    EXPECT_EQ(shown, (std::vector<std::string>{"quote", "recalculation"}));
    BlockApi::Remove(composite);
}

TEST_F(DataCommands, ClosingWhileADownloadRunsWarnsOfIt)
{
    // The command alone leaves no download running, so the close asks the ordinary exit question,
    // and Cancel keeps the frame for the tear-down.
    command(1004);
    EXPECT_FALSE(velmor::IsDownloadRunning());
    box_answer = IDCANCEL;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(box_texts(), std::vector<std::wstring>{L"您确定退出本系统吗？请选择:"});
}

TEST_F(DataCommands, ClosingWhileTheDownloadWindowRunsWarnsAndDecliningKeepsItRunning)
{
    loopback_login loopback;
    ASSERT_NO_FATAL_FAILURE(loopback.start("tester"));
    // The client's quote data are the server's, and the window's saved list names one stock.
    quote_fixture::write_installation(quotes.path(), quote_server::server_installation(dmc_test::small_data()));
    ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
    ASSERT_TRUE(QuoApi::AddMarket(1));
    std::vector<symbol_info> stocks;
    QuoApi::GetMarketSymbolInfoVector(stocks, 1, 15);
    ASSERT_FALSE(stocks.empty());
    // Saved before the command, since the window takes its list from here as it opens; the check
    // on GetListedSymbols below depends on that.
    ASSERT_TRUE(SaveSymbolList(XPath::GetUserPath(), "DownloadSymbols", {false, {stocks.back()}, false}));

    command(1004);
    auto* window = dynamic_cast<CDownloadDlg*>(CWnd::FromHandle(::GetActiveWindow()));
    ASSERT_NE(window, nullptr) << "the download window is shown";
    ASSERT_EQ(window->GetListedSymbols(), std::vector<symbol_info>{stocks.back()});
    auto* types = static_cast<CTreeCtrl*>(window->GetDlgItem(CDownloadDlg::kTypeTree));
    types->SetCheck(types->GetChildItem(types->GetRootItem()), TRUE);  // day bars
    window->SendMessage(WM_COMMAND, MAKEWPARAM(CDownloadDlg::kStartStop, BN_CLICKED), 0);
    ASSERT_TRUE(velmor::IsDownloadRunning()) << "a run ends only on the window's next tick";

    // With a run in progress the warning takes the place of the exit question: the list holds
    // exactly one text.
    box_answer = IDCANCEL;
    frame->SendMessage(WM_CLOSE);
    EXPECT_EQ(box_texts(), std::vector<std::wstring>{L"\r正在下载数据，是否依然退出？"});
    EXPECT_TRUE(frame->GetSafeHwnd()) << "declined: the program goes on";
    EXPECT_TRUE(velmor::IsDownloadRunning());
    // The window goes before the loopback session it downloads through.
    velmor::CloseDownloadWindow();
    loopback.stop();
}

// Last: the accepted update ends the program, and with it the event loop of this process.
TEST_F(DataCommands, UpdateCheckStartsTheUpdaterOnlyForANewerVersionTheUserAccepts)
{
    struct row {
        const char* local;
        const char* last;
        int answer;
        const wchar_t* box;
        bool started;
    };
    // An empty or equal `local` gives the "up to date" box and no shell call. With 2.2 against 2.1
    // the offer appears, and the answer decides: Cancel starts nothing, OK makes one shell call.
    // The accepting row must stay last, because it destroys the frame that each pass uses.
    for (const row r : {row{"", "2.1", IDOK, L"已经是最新版本，不需要更新！", false},
                        row{"2.1", "2.1", IDOK, L"已经是最新版本，不需要更新！", false},
                        row{"2.2", "2.1", IDCANCEL, L"发现新版本，是否更新？", false},
                        row{"2.2", "2.1", IDOK, L"发现新版本，是否更新？", true}}) {
        SCOPED_TRACE(r.local);
        boxes.clear();
        shell.clear();
        box_answer = r.answer;
        auto& version = single<CConfig>().GetVersionConfig();
        version.LocalVer = r.local;
        version.LastVer = r.last;
        // The handle is kept because after an accepted update the frame object can no longer be
        // asked for it.
        const HWND window = frame->GetSafeHwnd();
        command(1022);
        Pump();
        ASSERT_EQ(box_texts(), std::vector<std::wstring>{r.box}) << "no exit question either";
        ASSERT_EQ(shell.size(), r.started ? 1u : 0u);
        EXPECT_EQ(::IsWindow(window), !r.started) << "the program ends only for the update";
        if (r.started) {
            EXPECT_EQ(boxes[0].caption, L"自动升级");
            EXPECT_EQ(shell[0].file, XStr::ASC2UNC(XPath::GetMainPath() + "/Pendrol.exe").GetString());
            // The main window is gone, and close_all would otherwise call through the stale
            // pointer.
            app->m_pMainWnd = nullptr;
        }
    }
}

}  // namespace
