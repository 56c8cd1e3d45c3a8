// The six web views in embedded mode against a recording browser library: when and where each makes its browser,
// what it loads later, which take the browser's keys, and that a view which goes takes its callback back.
#include "app/lists/info/f10_quick_commands.h"
#include "app/lists/web/fund_flow_view.h"
#include "app/lists/web/plain_web_views.h"
#include "app/lists/web/web_f10_view.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "tests/app/lists/browser/recording/recorded.h"
#include "tests/app/lists/web/web_world.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace web_test {
namespace {

using qen::winui::testing::Pump;

constexpr const char* kBase = "http://127.0.0.1:9";

// Gets the record out of the browser library itself, through its exported function. Loading a
// library that is already in the process gives the same module again, so the tests read the very
// object the views' calls are written to.
Recorded& Recording()
{
    // The empty wide literal in front turns the folder macro, a narrow literal, into a wide one
    // when the two are joined.
    const std::wstring path = std::wstring(L"" RECORDING_LIBRARY_FOLDER) + L"/" + ChromeBrowser::LibraryName();
    auto entry = reinterpret_cast<Recorded* (*)()>(GetProcAddress(LoadLibrary(path.c_str()), "Recording"));
    return *entry();
}

// Turns each byte into one wide character, which is right for ASCII only; the addresses compared
// through it hold nothing else.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

class WebViewsTest : public WebWorld {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        SetUpWeb(kBase, RECORDING_LIBRARY_FOLDER);
        frame = MakeFrame(CSize(800, 500));
        ASSERT_NE(frame, nullptr);
        // Cleared last, so that a test's record starts empty whatever the set-up or an earlier
        // test left in it.
        recorded = {};
    }

    void TearDown() override
    {
        // The symbol list goes while the world it belongs to still stands; for a test that showed
        // no board this does nothing.
        ForgetBoard();
        WebWorld::TearDown();
    }

    template <class View>
    View* Make(const CRect& rect = CRect(0, 0, 600, 400))
    {
        View* view = CreateViewOf<View>(frame, rect);
        return view;
    }

    // The first call the library got since the last look, and how many browsers it made.
    std::string FirstCall(int* created = nullptr)
    {
        // Takes the whole list and so empties it: the calls after the first are counted for
        // `created` but cannot be asked for again.
        const std::vector<std::string> calls = Calls();
        if (created) *created = static_cast<int>(std::count(calls.begin(), calls.end(), "CreateChildBrowser"));
        return calls.empty() ? "" : calls.front();
    }

    // The calls the library got since the last look.
    std::vector<std::string> Calls()
    {
        // Copied before the clearing, so each look sees only what happened since the one before.
        // This lets the tests compare whole lists of calls.
        std::vector<std::string> calls = recorded.calls;
        recorded.calls.clear();
        return calls;
    }

    page_test::TestFrame* frame = nullptr;
    // Bound when the fixture is constructed, which is before SetUp. It refers to one record shared
    // by all tests of the run.
    Recorded& recorded = Recording();
    const symbol_info stock{1, "000001"}, stock2{1, "000002"};
};

TEST_F(WebViewsTest, FundFlowAndWebF10MakeTheirBrowserWithTheWindowThePlainViewsWithTheFirstRequest)
{
    int made = 0;
    auto* flow = Make<CFundFlowView>();
    EXPECT_EQ(FirstCall(&made), "CreateChildBrowser");
    EXPECT_EQ(made, 1);
    EXPECT_EQ(CRect(recorded.created), CRect(0, 0, 600, 400));
    // No symbol is set yet, so the address carries an empty code and market 0.
    EXPECT_EQ(recorded.url, Wide(std::string(kBase) + "/FUNFLOW/fundFlow/?symId=&svcId=0")) << "without the theme";
    EXPECT_EQ(recorded.callback, static_cast<ChromeCallback*>(flow));
    EXPECT_EQ(flow->GetBrowserId(), 7);

    Make<CWebF10View>();
    EXPECT_EQ(FirstCall(&made), "CreateChildBrowser");
    EXPECT_EQ(made, 1);
    // The browser starts at 800 by 600 although the view is 600 by 400, and with an empty address,
    // since there is no symbol to show a page for.
    EXPECT_EQ(CRect(recorded.created), CRect(0, 0, 800, 600));
    EXPECT_EQ(recorded.url, L"");

    auto* investment = Make<CInvestmentView>(CRect(0, 0, 300, 200));
    EXPECT_TRUE(Calls().empty()) << "the plain views make their browser on the first request";
    investment->RequestData(true);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CreateChildBrowser"});
    // A provisional size, not the view's 300 by 200; the real one follows when the browser reports
    // that it exists.
    EXPECT_EQ(CRect(recorded.created), CRect(0, 0, 100, 100));
    EXPECT_EQ(recorded.url, Wide(std::string(kBase) + "/INVESTMENTVIEW"));
    // Once told of its browser, the view gives it the client area and does not load the same page again.
    investment->OnBrowserCreated();
    EXPECT_EQ(Calls(), std::vector<std::string>{"MoveWindow"});
    EXPECT_EQ(CRect(recorded.moved), CRect(0, 0, 300, 200));
}

TEST_F(WebViewsTest, AViewThatGoesIsNoLongerTheLibrarysCallback)
{
    auto* view = Make<CWebF10View>();
    ASSERT_EQ(recorded.callback, static_cast<ChromeCallback*>(view));
    // Drops the calls of the creation, so that the count below covers the destruction alone.
    Calls();
    view->DestroyWindow();
    const std::vector<std::string> calls = Calls();
    // Counted instead of comparing the whole list, as other calls may come with the destruction.
    // The null callback matters because the library would otherwise keep a pointer to a view that
    // is gone.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "SetCallback"), 1);
    EXPECT_EQ(recorded.callback_id, 7);
    EXPECT_EQ(recorded.set_callback, nullptr);
}

TEST_F(WebViewsTest, KeysInTheBrowserReachTheKeyTableOfFundFlowAndWebF10Only)
{
    // Gives the key something to do: with a symbol list on the screen, PgDn has a next symbol to
    // step to.
    ShowBoard(stock);
    symbol_info next;
    ASSERT_TRUE(single<CSymbolManager>().GetNextSymbol(stock, next, 0));
    const struct {
        uint16_t type;
        bool steps;
    } cases[] = {{52, true}, {25, true}, {54, false}, {51, false}, {63, false}, {64, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CBaseView* view = MakeView(c.type, frame, frame);
        ASSERT_NE(view, nullptr);
        view->MoveWindow(0, 0, 400, 300);
        // The plain views have no browser, and hence no callback, before their first request.
        view->RequestData(true);
        // The view is known only as a CBaseView here, so its callback side has to be found at run
        // time by a cross cast.
        ASSERT_EQ(recorded.callback, dynamic_cast<ChromeCallback*>(view));
        frame->Forget();
        // PgDn typed in the page, as the library reports it.
        MSG key{};
        key.message = WM_KEYDOWN;
        key.wParam = VK_NEXT;
        // False is the answer in every row, for the views that step as well as for those that do
        // not, and a null message is taken too.
        EXPECT_FALSE(recorded.callback->OnKeyEvent(&key));
        EXPECT_FALSE(recorded.callback->OnKeyEvent(nullptr));
        // The step reaches the frame through the message queue, so nothing can be read before the
        // queue has run.
        Pump();
        std::vector<std::string> symbols;
        for (const page_test::Delivered& d : frame->delivered)
            if (d.code == 3) symbols.push_back(d.first);
        if (c.steps) EXPECT_EQ(symbols, std::vector<std::string>{"1:" + next.code});
        else EXPECT_TRUE(symbols.empty());
        // The view goes before the record is cleared, or the calls of its destruction would count
        // for the next type.
        view->DestroyWindow();
        recorded = {};
    }
}

TEST_F(WebViewsTest, TheFundFlowPageLoadsAgainOnlyForAnotherSymbolUnderEveryScheme)
{
    for (const char* scheme : {"WHITE", "BLACK"}) {
        SCOPED_TRACE(scheme);
        // Set before the view is made, so its addresses carry the theme from the start: WHITE adds
        // theme=1, BLACK adds nothing.
        single<ColorScheme>().SetScheme(scheme);
        const std::string theme = std::string(scheme) == "WHITE" ? "&theme=1" : "";
        auto* view = Make<CFundFlowView>();
        view->ChangeSymbol(stock);
        view->OnBrowserCreated();  // loads the page with its theme into the new browser
        EXPECT_EQ(recorded.url, Wide(std::string(kBase) + "/FUNFLOW/fundFlow/?symId=000001&svcId=1" + theme));
        Calls();
        // The flag does not force a load: with symbol and scheme unchanged, two requests in a row
        // reach the library with no call.
        view->RequestData(true);
        view->RequestData(true);
        EXPECT_TRUE(Calls().empty()) << "the same page is not loaded again";
        view->ChangeSymbol(stock2);
        view->RequestData(false);
        EXPECT_EQ(Calls(), std::vector<std::string>{"LoadBrowserURL"});
        EXPECT_EQ(recorded.url, Wide(std::string(kBase) + "/FUNFLOW/fundFlow/?symId=000002&svcId=1" + theme));
        // A changed scheme loads the page again, with its theme.
        view->Redraw();
        // Redraw goes past the check for the same page: symbol and scheme are as they were at the
        // last load, and still one load is recorded.
        EXPECT_EQ(Calls(), std::vector<std::string>{"LoadBrowserURL"});
        view->DestroyWindow();
        recorded = {};
    }
}

TEST_F(WebViewsTest, TheCloudPageFollowsTheSymbolOnlyWhenItsLayoutSaysSoAndKeepsItsSettings)
{
    // The address carries the time and a key made from it, so the test moves the time itself.
    qen::manual_clock clock;
    qen::clock* was = qen::clock::install(&clock);
    auto* cloud = Make<CCloudWebView>();
    boost::property_tree::ptree node;
    // Saving first gives a node with the view's attributes at their starting values; the next two
    // lines then replace two of them.
    ASSERT_TRUE(cloud->SaveSettings(node));
    node.put("<xmlattr>.TargetPath", "选股/index.html");
    // A 2 counts as set, but the view keeps only yes or no: it is written back as 1.
    node.put("<xmlattr>.ChangeSymbol", "2");
    ASSERT_TRUE(cloud->LoadSettings(node));
    // The file holds the path in UTF-8 and the view holds it in GBK. Saving has to turn it back,
    // which the comparison with the saved node checks.
    EXPECT_EQ(cloud->GetTargetPath(), info_test::gbk("选股/index.html"));
    EXPECT_TRUE(cloud->FollowsSymbol());
    EXPECT_FALSE(cloud->HasTimeStamp());
    boost::property_tree::ptree saved;
    ASSERT_TRUE(cloud->SaveSettings(saved));
    EXPECT_EQ(saved.get<std::string>("<xmlattr>.TargetPath"), "选股/index.html");
    EXPECT_EQ(saved.get<std::string>("<xmlattr>.ChangeSymbol"), "1");
    EXPECT_EQ(saved.get<std::string>("<xmlattr>.TimeStamp"), "0");

    cloud->ChangeSymbol(stock);
    cloud->RequestData(false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"CreateChildBrowser"});
    EXPECT_NE(recorded.url.find(L"&SvcId=1&SymId=000001"), std::wstring::npos);
    // A second later the signature differs, the page does not: nothing is loaded.
    clock.advance(std::chrono::seconds(1));
    cloud->OnBrowserCreated();
    EXPECT_EQ(Calls(), std::vector<std::string>{"MoveWindow"});
    cloud->ChangeSymbol(stock2);
    cloud->RequestData(false);
    // Another symbol does make another page, and it is loaded into the browser that is there, with
    // no second one made.
    EXPECT_EQ(Calls(), std::vector<std::string>{"LoadBrowserURL"});
    EXPECT_NE(recorded.url.find(L"&SvcId=1&SymId=000002"), std::wstring::npos);
    // An empty symbol is no symbol.
    cloud->ChangeSymbol(symbol_info{0, ""});
    EXPECT_FALSE(cloud->IsDataRequested());

    // Without the flag the symbol is not followed.
    auto* still = Make<CCloudWebView>();
    // This view has no settings loaded, so the symbol is dropped and its own stays empty.
    still->ChangeSymbol(stock);
    EXPECT_TRUE(still->GetCurrentSymbol().code.empty());
    // The manual clock is a local of this test, so the earlier clock is put back before it dies.
    qen::clock::install(was);
}

TEST_F(WebViewsTest, TheLiveViewShowsTheSchoolInWorkModeOne)
{
    auto* live = Make<CLiveWebView>();
    const struct {
        int mode;
        const char* page;
    } cases[] = {{0, "/LIVE"}, {1, "/LIVESCHOOL"}, {2, "/LIVE"}};
    // One view goes through all the modes, so the last row also shows that leaving mode 1 brings
    // the ordinary page back.
    for (const auto& c : cases) {
        live->SetWorkMode(c.mode);
        EXPECT_EQ(live->BuildAddress(), std::string(kBase) + c.page) << c.mode;
    }
}

TEST_F(WebViewsTest, TheWebCompanyPageLoadsNothingOutsideItsMarketsAndSwitchesToText)
{
    auto* view = Make<CWebF10View>();
    Calls();
    view->ChangeSymbol(stock);
    view->RequestData(false);
    EXPECT_EQ(Calls(), std::vector<std::string>{"LoadBrowserURL"});
    EXPECT_EQ(recorded.url, Wide(std::string(kBase) + "/F10/sz000001/cpbdhome.shtml"));
    // The same symbol again is loaded again; a market without pages leaves the page shown.
    view->ChangeSymbol(stock);
    view->RequestData(false);
    // Unlike the fund-flow view, this one does not compare with the page it shows: each request
    // with a valid symbol is a load.
    EXPECT_EQ(Calls(), std::vector<std::string>{"LoadBrowserURL"});
    for (const uint8_t market : {0, 12}) {
        view->ChangeSymbol(symbol_info{market, "000001"});
        // Even a request with the flag set loads nothing, since these two markets have no address.
        view->RequestData(true);
        EXPECT_TRUE(Calls().empty()) << int(market);
    }

    // The strip of 16 pixels on top holds the quick bar; the browser takes the rest.
    view->MoveWindow(0, 0, 500, 300);
    // The 16 pixels come off the top only: of 300 pixels in height the browser gets 284, at the
    // full width.
    view->RecalcLayout();
    EXPECT_EQ(view->GetBrowserArea(), CRect(0, 16, 500, 300));
    EXPECT_EQ(CRect(recorded.moved), CRect(0, 16, 500, 300));

    // The wheel is the page's: it does not step through the symbol list.
    ShowBoard(stock);
    frame->Forget();
    CPoint centre(250, 150);
    view->ClientToScreen(&centre);
    // The wheel message carries screen coordinates, hence the conversion above. The cast keeps the
    // bits of the negative turn, one notch down, in the upper word.
    view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), MAKELPARAM(centre.x, centre.y));
    Pump();
    EXPECT_TRUE(frame->delivered.empty());

    CInterfaceConfig& ui = single<CConfig>().GetInterfaceConfig();
    ui.F10Mode = 0;
    view->OnQuickBarCommand(f10_commands::kOtherMode);
    Pump();
    // The command both changes the stored mode from 0 to 1 and posts a command to the frame. The
    // last delivery is looked at, so others may come before it.
    EXPECT_EQ(ui.F10Mode, 1);
    ASSERT_FALSE(frame->delivered.empty());
    EXPECT_EQ(frame->delivered.back().code, 1);
    EXPECT_EQ(frame->delivered.back().first, "4435");
}

}  // namespace
}  // namespace web_test
