/*
 * Runs the download window and the quote download window against a fake client, with no network
 * and no real waiting. open() builds the window on the fixture's services and records; a test then
 * ticks data types, sends the start command and lets answer_run hand the engine one answer per
 * timer tick until the run ends. Time-outs follow the manual clock. The results are read from the
 * window, the recorded message boxes and the files in the temporary installation folder: the
 * download records, the saved symbol list and the trade date in Tip.ini.
 */
#include "app/account/download_dlg.h"
#include "app/account/download_quote_dlg.h"
#include "app/blocks/combo_symbol.h"
#include "base/clock.h"
#include "base/common/text_codec.h"
#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "platform/winui/system.h"
#include "platform/winui/testing.h"
#include "platform/winui/treectrl.h"
#include "tests/app/account/download_fake_services.h"
#include "tests/app/account/pick_whole_range.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-fixture/quote_fixture.h"

#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <filesystem>

namespace account_test {
namespace {

namespace ui = qen::winui::testing;

// An installation folder of its own (the user folder and Tip.ini go there), the fake client,
// the records of the test, message boxes recorded and answered with OK.
class DownloadWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock.set_local(2024, 3, 15, 17, 0, 0);
        ui::EnsureApplication();
        std::filesystem::create_directories(tree / "bin");
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        ui::AnswerMessageBoxes([this](const ui::MessageBoxCall& call) {
            boxes.push_back(call.text);
            return IDOK;
        });
    }

    void TearDown() override
    {
        if (dlg && dlg->GetSafeHwnd())
            dlg->DestroyWindow();
        dlg.reset();
        // The message box hook captures the fixture, so it must be gone before the fixture is.
        ui::ResetHooks();
        XPath::SetProgramFileSource(nullptr);
    }

    // `before` runs between construction and Create, so mode, title, types and symbols are in
    // place when the window initialises itself. EXPECT is used because ASSERT cannot return from a
    // function with a result.
    CDownloadDlg& open(std::function<void(CDownloadDlg&)> before = {})
    {
        dlg = std::make_unique<CDownloadDlg>(nullptr, &services, &records);
        if (before)
            before(*dlg);
        EXPECT_TRUE(dlg->Create(CDownloadDlg::kTemplate, nullptr));
        return *dlg;
    }

    void command(int id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // The timer message is sent directly, so a tick is handled before this returns and no test
    // depends on a real timer.
    void tick() { dlg->SendMessage(WM_TIMER, 1, 0); }

    // The tree's children: their texts, and checks them all.
    std::vector<std::wstring> check_all_types()
    {
        auto* t = static_cast<CTreeCtrl*>(dlg->GetDlgItem(CDownloadDlg::kTypeTree));
        std::vector<std::wstring> texts;
        for (HTREEITEM item = t->GetChildItem(t->GetRootItem()); item; item = t->GetNextSiblingItem(item)) {
            texts.push_back(t->GetItemText(item).GetString());
            t->SetCheck(item, TRUE);
        }
        return texts;
    }

    // Answers every request the run sends, with the one-second ticks between.
    void answer_run()
    {
        std::size_t answered = 0;
        // The guard ends a run that never completes, so the test fails instead of hanging.
        for (int guard = 0; guard < 1000 && dlg->IsDownloading(); ++guard) {
            // An answer can make the engine send more requests, so the list may grow here; an
            // index stays valid where an iterator might not. Counting starts at the first request,
            // even one that has already timed out.
            if (answered < services.requests.size())
                dlg->GetEngine().OnEvent(*fake_download_services::answer(services.requests[answered++]));
            tick();
        }
    }

    std::wstring text_of(int id)
    {
        CString text;
        dlg->GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }

    std::wstring trade_date_mark()
    {
        // A missing file or key gives the empty default, so an empty result means that no mark was
        // written.
        wchar_t buf[32] = {};
        ::GetPrivateProfileString(L"TradeDate", L"Date", L"", buf, 32,
                                  qen::text::utf8_to_wide(XPath::GetMainPath() + "/Tip.ini").c_str());
        return buf;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder tree;
    fake_download_services services;
    _DownloadInfo records{tree / "records.dn"};
    // Declared after the services and records it holds pointers to, so the window is destroyed
    // before them.
    std::unique_ptr<CDownloadDlg> dlg;
    std::vector<std::wstring> boxes;
};

TEST_F(DownloadWindow, MainModeRunsFromTheSavedListAndMarksTheTradeDate)
{
    download_symbol_list saved{false, {{1, "600000"}, {1, "GONE"}, {1, "600001"}}, false};
    // Must be saved before open(), since the window in main mode takes its symbols from this file.
    ASSERT_TRUE(SaveSymbolList(XPath::GetUserPath(), "DownloadSymbols", saved));
    open();
    EXPECT_EQ(text_of(IDCANCEL), L"隐藏");
    EXPECT_EQ(dlg->GetListedSymbols(), (std::vector<symbol_info>{{1, "600000"}, {1, "600001"}}))
        << "a symbol without a name is dropped";
    EXPECT_EQ(check_all_types(),
              (std::vector<std::wstring>{L"日线数据", L"周线数据", L"月线数据", L"1分钟线数据", L"5分钟线数据", L"当日分时"}));
    command(CDownloadDlg::kStartStop);
    ASSERT_TRUE(dlg->IsDownloading());
    EXPECT_EQ(text_of(CDownloadDlg::kStartStop), L"停止");
    // Six ticked types give eight slots, because the snapshot and today's bars are fetched along
    // with them: 8 * 2 = 16 tasks.
    EXPECT_EQ(dlg->GetEngine().GetTotal(), 8 * 2) << "every slot for both symbols";
    answer_run();
    EXPECT_FALSE(dlg->IsDownloading());
    EXPECT_EQ(text_of(CDownloadDlg::kStatus), L"下载完毕");
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"盘后数据下载已经完成！"});
    EXPECT_EQ(trade_date_mark(), L"20240315");
    // The records and the list were saved when the run stopped.
    _DownloadInfo again(records.GetFile());
    // A second object reads the records from the file, which proves they were saved. Type 3 is the
    // week history.
    EXPECT_EQ(again.GetLastDate({1, "600001"}, 3), 20240315u);
    const auto list = LoadSymbolList(XPath::GetUserPath(), "DownloadSymbols");
    // The unnamed symbol is gone from the saved list too, not just from the window.
    EXPECT_EQ(list.list.symbols.size(), 2u);
}

TEST_F(DownloadWindow, ARunWithATimeOutLeavesTheTradeDateMarkAlone)
{
    open([&](CDownloadDlg& d) { d.SetSymbols({{1, "600000"}}); });
    check_all_types();
    command(CDownloadDlg::kStartStop);
    // The snapshot is never answered: after 30 seconds it is dropped and the run goes on.
    for (int i = 0; i < 30; ++i) {
        clock.advance(std::chrono::seconds(1));
        tick();
    }
    EXPECT_EQ(dlg->GetEngine().GetTimeouts(), 1);
    answer_run();
    services.requests.clear();
    EXPECT_FALSE(dlg->IsDownloading());
    EXPECT_EQ(boxes, std::vector<std::wstring>{L"盘后数据下载已经完成！"});
    // The run still ends with the completion message, but the mark is left for a run without
    // time-outs.
    EXPECT_EQ(trade_date_mark(), L"");
}

TEST_F(DownloadWindow, OneOffModeSavesNothingAndClearsTheCompositeRefreshFlag)
{
    ComboSymbol& combos = boost::serialization::singleton<ComboSymbol>::get_mutable_instance();
    // The flag lives in a process-wide singleton and is set before the window opens, so its
    // clearing can be put down to the window.
    combos.SetRefreshPending(true);
    open([&](CDownloadDlg& d) {
        d.SetMainMode(false);
        // The title is passed as GBK bytes, while the caption read back below is wide text.
        d.SetTitle(qen::text::wide_to_gbk(L"下载自定义组合商品成份股历史数据"));
        d.SetDataTypes({2, 3, 4});
        d.SetSymbols({{1, "600000"}, {1, "399001"}});
    });
    CString caption;
    dlg->GetWindowText(caption);
    EXPECT_EQ(std::wstring(caption.GetString()), L"下载自定义组合商品成份股历史数据");
    EXPECT_EQ(text_of(IDCANCEL), L"退出");
    // The asked-for types are offered ticked: starting alone downloads them.
    auto* types = static_cast<CTreeCtrl*>(dlg->GetDlgItem(CDownloadDlg::kTypeTree));
    std::vector<std::wstring> ticked;
    for (HTREEITEM item = types->GetChildItem(types->GetRootItem()); item; item = types->GetNextSiblingItem(item))
        if (types->GetCheck(item))
            ticked.push_back(types->GetItemText(item).GetString());
    EXPECT_EQ(ticked, (std::vector<std::wstring>{L"日线数据", L"周线数据", L"月线数据"}));
    command(CDownloadDlg::kStartStop);
    EXPECT_TRUE(dlg->IsDownloading()) << "no type left to tick";
    answer_run();
    EXPECT_TRUE(combos.IsRefreshPending()) << "until the window closes";
    dlg->DestroyWindow();
    EXPECT_FALSE(combos.IsRefreshPending());
    // A completed run in main mode leaves a records file, a symbol list and a trade date; here
    // none of the three may appear.
    EXPECT_FALSE(std::filesystem::exists(records.GetFile()));
    EXPECT_FALSE(std::filesystem::exists(XPath::GetUserPath() + "/DownloadSymbols.sym"));
    EXPECT_EQ(trade_date_mark(), L"");
}

TEST_F(DownloadWindow, ARunNeedsAConnectionSymbolsAndTypes)
{
    struct row {
        bool connected;
        bool symbols;
        bool types;
        const wchar_t* box;
    };
    // Each row withholds one of the three conditions and expects the message for that one alone.
    for (const row r : {row{false, true, true, L"没有连接到行情主站！"},
                        row{true, false, true, L"没有需要下载的股票，请选择股票范围！"},
                        row{true, true, false, L"没有需要下载的数据类型，请选择下载数据类型！"}}) {
        boxes.clear();
        services.connected = r.connected;
        std::filesystem::remove(XPath::GetUserPath() + "/DownloadSymbols.sym");  // the last row's list
        open([&](CDownloadDlg& d) {
            // The row without symbols sets none, so a list file left by the row before would fill
            // the window and hide the missing condition.
            if (r.symbols)
                d.SetSymbols({{1, "600000"}});
        });
        if (r.types)
            check_all_types();
        command(CDownloadDlg::kStartStop);
        EXPECT_FALSE(dlg->IsDownloading()) << r.box;
        EXPECT_EQ(boxes, std::vector<std::wstring>{r.box});
        dlg->DestroyWindow();
    }
}

// A click on a box of the type tree, as the user makes it.
void ClickBox(CTreeCtrl* tree, HTREEITEM item)
{
    // The item is scrolled into view and pending messages are handled first, so that its rectangle
    // is current.
    tree->EnsureVisible(item);
    ui::Pump();
    CRect r;
    ASSERT_TRUE(tree->GetItemRect(item, &r, FALSE));
    // The box's position depends on indent and image sizes, so the line is scanned from the left
    // until the hit test reports the state icon.
    for (int x = r.left; x < r.right; ++x) {
        UINT flags = 0;
        if (tree->HitTest(CPoint(x, r.CenterPoint().y), &flags) == item && (flags & TVHT_ONITEMSTATEICON)) {
            // Two pixels further right lies inside the box instead of on its edge.
            ui::Click(tree, CPoint(x + 2, r.CenterPoint().y));
            return;
        }
    }
    ADD_FAILURE() << "no check box";
}

TEST_F(DownloadWindow, TheRootBoxChecksEveryTypeAndOneChildLeavesItPartlyChecked)
{
    open([&](CDownloadDlg& d) { d.SetSymbols({{1, "600000"}}); });
    // The simulated clicks need a visible window.
    dlg->ShowWindow(SW_SHOW);
    auto* tree = static_cast<CTreeCtrl*>(dlg->GetDlgItem(CDownloadDlg::kTypeTree));
    const HTREEITEM root = tree->GetRootItem();
    ClickBox(tree, root);
    for (HTREEITEM item = tree->GetChildItem(root); item; item = tree->GetNextSiblingItem(item))
        EXPECT_TRUE(tree->GetCheck(item)) << tree->GetItemText(item).GetString();
    // The first child is the day history; it was just checked through the root, so this click
    // clears it.
    ClickBox(tree, tree->GetChildItem(root));
    // The state image index is held in bits 12 to 15, hence the shift; image 3 shows a partly
    // checked box.
    EXPECT_EQ(tree->GetItemState(root, TVIS_STATEIMAGEMASK) >> 12, 3u) << "partly checked";
    command(CDownloadDlg::kStartStop);
    ASSERT_TRUE(dlg->IsDownloading());
    // One symbol and the eight slots of a full run, less the day history.
    EXPECT_EQ(dlg->GetEngine().GetTotal(), 7) << "snapshot, week, month, both minute types, today's bars, intraday";
}

TEST_F(DownloadWindow, AddTakesThePickedSymbolsThatAreNotListedYet)
{
    temp_folder quotes;
    quote_fixture::write_installation(quotes.path(), quote_fixture::three_markets());
    ASSERT_TRUE(QuoApi::Initialize(quotes.path()));
    ASSERT_TRUE(QuoApi::AddMarket(5));
    std::vector<symbol_info> market;
    QuoApi::GetMarketSymbolInfoVector(market, 5, 15);
    // The expected list below uses market[0], market[1] and everything from the third on.
    ASSERT_GE(market.size(), 2u);

    open([&](CDownloadDlg& d) { d.SetSymbols({market[1]}); });
    dlg->ShowWindow(SW_SHOW);
    const std::wstring caption = AddWholeRange(dlg.get(), L"上海商品");
    QuoApi::Uninitialize();
    EXPECT_EQ(caption, L"添加下载品种");
    // The symbol listed already keeps its first place, and the picked ones follow in market order
    // without it: 1, 0, 2, 3 and so on.
    std::vector<symbol_info> expected{market[1], market[0]};
    expected.insert(expected.end(), market.begin() + 2, market.end());
    EXPECT_EQ(dlg->GetListedSymbols(), expected) << "no symbol twice";
}

TEST_F(DownloadWindow, QuoteDownloadEndsWithOkOnceAnsweredAndCancelWithNothingToFetch)
{
    // The last activity is static and shared between windows, so it is reset before each one and
    // again at the end to carry nothing over.
    CQuoteDownload::SetLastActivity(0);
    CDownloadQuoteDlg quote(nullptr, &services);
    quote.SetSymbols(stock_symbols(3));
    ui::OnModalLoop([&](CWnd* d) {
        auto* q = static_cast<CDownloadQuoteDlg*>(d);
        dm_evt_item_memory_recovery answer;
        // Answers exactly the symbols of the last batch the window sent, so the download counts as
        // complete.
        answer.symbols = services.batches.back();
        // The window exposes its download as const; the cast lets the test deliver the event that
        // would normally come from the client.
        const_cast<CQuoteDownload&>(q->GetDownload()).OnEvent(answer);
        d->SendMessage(WM_TIMER, 1, 0);  // completed: the window closes a moment later
        d->SendMessage(WM_TIMER, 2, 0);
    });
    EXPECT_EQ(quote.DoModal(), IDOK);

    // This window is given no symbols of its own and the client has none either, so there is
    // nothing to fetch and it ends with cancel.
    services.all_symbols.clear();
    CQuoteDownload::SetLastActivity(0);
    CDownloadQuoteDlg nothing(nullptr, &services);
    EXPECT_EQ(nothing.DoModal(), IDCANCEL);
    CQuoteDownload::SetLastActivity(0);
}

}  // namespace
}  // namespace account_test
