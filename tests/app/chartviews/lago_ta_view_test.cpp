// The past-years K-line view: its year buttons and settings in the page tests' world, and in the
// running program its page "往年K线", filled from the long-ago bars that the loopback server's
// export folder holds, one year or all of them, and its import command.
#include "app/account/import_processor.h"
#include "app/chartviews/lago_ta_view.h"
#include "app/charts/pane_quick_bar.h"
#include "app/shell/event_man.h"
#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_events.h"
#include "tests/app/chartviews/ta_view_world.h"
#include "tests/app/shell/frame/online_frame_world.h"
#include "tools/quote-server/long_ago_exports.h"

#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <list>
#include <set>

namespace {

using namespace qen::winui::testing;

// IndexOf gives a negative number for an id that is not on the bar. That is tested before the cast
// to size_t, which would turn it into a huge index.
bool checked(const XWQuickBar& bar, int id)
{
    const int index = bar.IndexOf(id);
    return index >= 0 && bar.GetItems()[static_cast<size_t>(index)].state == XWQuickBar::kChecked;
}

// ---- in the page tests' world ----

class PastYearsView : public ta_view_test::TAViewWorld {};

// The year buttons are command ids: 123 is 2005, 125 is 2007 and 126 is 2008. The saved YEAR
// attribute holds the command, 125, and not the year itself.
TEST_F(PastYearsView, StartsOn2005AndKeepsTheChosenYearWithThePage)
{
    auto* past = MakeViewOf<CLAgoTAView>(0);
    ASSERT_TRUE(past);
    EXPECT_EQ(past->GetViewType(), 46);
    EXPECT_TRUE(checked(*past->GetCommandBar(), 123));
    std::vector<int> ids;
    for (const XQuickBarItem& item : past->GetCommandBar()->GetItems()) ids.push_back(item.id);
    EXPECT_EQ(ids, (std::vector<int>{127, 123, 124, 125, 126, 128, 116, 112, 117, 113, 118, 115}));

    past->OnQuickBarCommand(125);
    boost::property_tree::ptree saved;
    ASSERT_TRUE(past->SaveSettings(saved));
    EXPECT_EQ(saved.get<int>("<xmlattr>.YEAR"), 125);

    // A new view starts with 123 checked, so loading has to move the check mark as well as the
    // stored command.
    auto* again = MakeViewOf<CLAgoTAView>(0);
    ASSERT_TRUE(again && again->LoadSettings(saved));
    EXPECT_EQ(again->GetYearCommand(), 125);
    EXPECT_TRUE(checked(*again->GetCommandBar(), 125));
    EXPECT_FALSE(checked(*again->GetCommandBar(), 123));
    // A value that is no year command reads every year.
    EXPECT_EQ(CLAgoTAView::YearOfCommand(99), 0u);
    EXPECT_EQ(CLAgoTAView::YearOfCommand(126), 2008u);
}

TEST_F(PastYearsView, TakesNoLiveEvents)
{
    auto* past = MakeViewOf<CLAgoTAView>(0);
    ASSERT_TRUE(past);
    // Creating the view may already have queued events. Emptying the queue first makes the final
    // count of 0 speak only for the two events sent here.
    past->GetReceiver().ClearQueue();
    auto history = std::make_shared<dm_evt_history_recovery>();
    history->symbol = symbol_info{1, "600000"};
    history->type = 101;
    past->GetReceiver().OnEvent(history);
    auto memory = std::make_shared<dm_evt_new_memory>();
    memory->symbol = history->symbol;
    past->GetReceiver().OnEvent(memory);
    EXPECT_EQ(past->GetReceiver().GetCount(), 0);
}

TEST_F(PastYearsView, ImportAsksTheOwnerFrameForItsImportDialog)
{
    auto* past = MakeViewOf<CLAgoTAView>(0);
    ASSERT_TRUE(past);
    // Drops the commands the frame recorded while the view was being made, so that the list below
    // holds the import command alone.
    frame->Forget();
    past->OnQuickBarCommand(CLAgoTAView::kImportCommand);
    EXPECT_EQ(frame->commands, (std::vector<UINT>{1023}));
}

// ---- in the running program ----

class PastYearsJourney : public frame_test::online_frame_world {
protected:
    CLAgoTAView* PastYearsOfPage(CMainFrame* main)
    {
        std::list<CWnd*> views;
        main->GetPageFrame()->GetViews(views);
        for (CWnd* v : views)
            if (auto* past = dynamic_cast<CLAgoTAView*>(v)) return past;
        return nullptr;
    }

    // The years of the view's bars.
    static std::set<int> Years(const CTAView& view)
    {
        std::set<int> years;
        const auto& data = view.GetTAData();
        for (int i = 0; i < data->GetSize(); ++i) years.insert(data->GetHisDatetime(i).get_date().get_year());
        return years;
    }

    void Screenshot(CWnd* wnd, const char* name)
    {
        // Without the variable no picture is written and the test runs the same.
        if (const char* dir = std::getenv("QEN_SCREENSHOT_DIR")) SaveScreenshot(wnd, std::string(dir) + "/" + name);
    }
};

TEST_F(PastYearsJourney, ThePageShowsOneYearOrAllOfTheExportedLongAgoBars)
{
    CMainFrame* main = start_online();
    ASSERT_TRUE(main);
    // The server's export folder holds the long-ago day bars; the first stock's go in.
    const std::string folder = quote_server::long_ago_exports::folder(server_tree.path());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    ASSERT_EQ(files.size(), static_cast<size_t>(quote_server::long_ago_exports::kSymbols));
    // A directory iterator gives no fixed order, so sorting makes the first file, and with it the
    // symbol under test, the same in each run.
    std::sort(files.begin(), files.end());
    // The symbol and the period come from the file name and are handed to the import along with
    // the bars.
    const auto name = ParseImportFileName(files.front().filename().string());
    ASSERT_TRUE(name);
    qen::rs::recordset bars;
    ASSERT_TRUE(bars.load(files.front().string().c_str()));
    // The import answers with a number, and the test takes anything below 100 as success. It runs
    // before the page is opened, so the bars are there when the view asks for them.
    ASSERT_LT(QuoApi::ImportLongAgoHistory(name->symbol, bars, name->period), 100);

    main->OnPageCommand(4434);
    Pump();
    CLAgoTAView* past = PastYearsOfPage(main);
    ASSERT_TRUE(past) << "the page 往年K线 holds the past-years view";
    EXPECT_TRUE(checked(*past->GetCommandBar(), 123));
    // Both messages are posted, not sent, so the view acts on them only while Pump runs; its bars
    // may be read only after that.
    XMsgSender(past).PostSymbol(name->symbol, 0);
    XMsgSender(past).PostForce(1);
    Pump();
    EXPECT_EQ(Years(*past), (std::set<int>{2005}));
    const int in2005 = past->GetDataSize();
    EXPECT_GT(in2005, 200);
    Screenshot(main, "past-years.png");

    // Choosing a year button is enough to reload the bars: no symbol or force message is posted
    // again. Four years have to give more than three times the bars of 2005.
    past->OnQuickBarCommand(CLAgoTAView::kAllYearsCommand);
    Pump();
    EXPECT_EQ(Years(*past), (std::set<int>{2005, 2006, 2007, 2008}));
    EXPECT_GT(past->GetDataSize(), 3 * in2005);
    past->OnQuickBarCommand(125);
    Pump();
    EXPECT_EQ(Years(*past), (std::set<int>{2007}));

    // The right-button menu opens the ex-rights table and the go-to-date dialog.
    for (const wchar_t* item : {L"权息资料", L"跳转到"}) {
        std::vector<std::wstring> dialogs;
        // The handler closes each dialog with IDCANCEL after noting its title. Without that the
        // modal loop would wait for a user and the test would hang.
        OnModalLoop([&](CWnd* wnd) {
            CString text;
            wnd->GetWindowText(text);
            dialogs.push_back(text.GetString());
            wnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
        });
        bool chosen = false;
        // The menu handler has to be set before the right click that opens the menu. `chosen` then
        // tells a missing menu item apart from an item that opened no dialog.
        WhenMenuShows([&] {
            if (std::wstring(item) == L"权息资料") Screenshot(main, "context-menu.png");
            chosen = ChooseShownMenuItem(item);
        });
        const CRect plot = past->GetPaneRects().front();
        Click(past, CPoint(plot.left + 100, plot.top + 120), MouseButton::Right);
        Pump();
        // The handler refers to `dialogs`, which ends with this round of the loop, so it is
        // removed before the vector goes away.
        OnModalLoop({});
        EXPECT_TRUE(chosen) << "no item " << XStr::GBK2UTF8(XStr::UNC2ASC(item));
        EXPECT_EQ(dialogs.size(), 1u) << XStr::GBK2UTF8(XStr::UNC2ASC(item));
    }

    // "导入" opens the frame's import dialog of long-ago history.
    std::wstring title;
    // Set before the command, because the dialog opens and runs its own loop while the command is
    // being handled. The title is copied out, as the window is gone by the time it is compared.
    OnModalLoop([&](CWnd* wnd) {
        CString text;
        wnd->GetWindowText(text);
        title = text.GetString();
        wnd->SendMessage(WM_COMMAND, IDCANCEL, 0);
    });
    past->OnQuickBarCommand(CLAgoTAView::kImportCommand);
    OnModalLoop({});
    EXPECT_EQ(title, L"导入0508历史数据");
}

}  // namespace
