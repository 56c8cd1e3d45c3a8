// The web company-information view end to end, in embedded mode (the browser library's child browser) and in
// control mode (the browser control): it shows the page the loopback web server makes for the current symbol,
// and after PgDn in the page the next symbol's. The page is saved as a picture (into $QEN_SCREENSHOT_DIR when set,
// to be looked at).
#include "app/lists/web/web_f10_view.h"
#include "app/shell/symbol_manager.h"
#include "base/common/text_codec.h"
#include "platform/browser/web_browser.h"
#include "tests/app/lists/web/web_world.h"
#include "tools/web-server/web_pages.h"
#include "tools/web-server/web_server.h"

#include <QtCore/qnamespace.h>

#include <cstdlib>

namespace web_test {
namespace {

using qen::winui::testing::Pump;
using qen::winui::testing::PumpUntil;

constexpr int kLoadWaitMs = 60000;  // the engine starts slowly on a loaded machine

class BothModes : public WebWorld, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        WebWorld::SetUp();
        ASSERT_TRUE(server.start());
        SetUpWeb(server.base_url(), ENGINE_LIBRARY_FOLDER);
        single<CConfig>().GetInterfaceConfig().UseChrome = GetParam();
        frame = MakeFrame(CSize(800, 600));
        ASSERT_NE(frame, nullptr);
    }

    void TearDown() override
    {
        ForgetBoard();
        WebWorld::TearDown();
        server.stop();
    }

    // The title of the page the view shows.
    std::wstring ShownTitle(CWebF10View& view)
    {
        if (!GetParam()) {
            const std::wstring text = view.GetControl().GetShownText();
            return text.substr(0, text.find(L'\n'));
        }
        const HWND browser = single<ChromeBrowser>().GetBrowserHWnd(view.GetBrowserId());
        if (!browser) return L"";
        wchar_t title[256] = {};
        ::GetWindowText(browser, title, 255);
        return title;
    }

    bool Shows(CWebF10View& view, const std::string& code)
    {
        const std::wstring expected = qen::text::utf8_to_wide(web_server::f10_title(code));
        return PumpUntil([&] { return ShownTitle(view) == expected; }, kLoadWaitMs);
    }

    web_server::web_server server{web_server::server_options{}};
    page_test::TestFrame* frame = nullptr;
};

TEST_P(BothModes, WebF10EndToEnd)
{
    const symbol_info stock{1, "000001"};
    ShowBoard(stock);
    symbol_info next;
    ASSERT_TRUE(single<CSymbolManager>().GetNextSymbol(stock, next, 0));

    auto* view = CreateViewOf<CWebF10View>(frame, CRect(0, 0, 700, 500));
    ASSERT_NE(view, nullptr);
    view->ChangeSymbol(stock);
    view->RequestData(false);
    ASSERT_TRUE(Shows(*view, stock.code)) << "shown: " << qen::text::wide_to_utf8(ShownTitle(*view));
    const char* pictures = std::getenv("QEN_SCREENSHOT_DIR");
    const std::string picture = std::string(GetParam() ? "web_f10_embedded" : "web_f10_control") + ".png";
    EXPECT_TRUE(qen::winui::testing::SaveScreenshot(frame, pictures ? std::string(pictures) + "/" + picture : tree / picture));

    // PgDn in the page: the library hands the browser's keys to the view; the control's go through its parent.
    frame->Forget();
    if (GetParam()) {
        MSG key{};
        key.message = WM_KEYDOWN;
        key.wParam = VK_NEXT;
        view->OnKeyEvent(&key);
    } else {
        view->GetControl().PostMessage(WM_KEYDOWN, VK_NEXT, 0);
    }
    const auto stepped = [&] {
        for (const page_test::Delivered& d : frame->delivered)
            if (d.code == 3) return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(stepped, 10000));
    const auto it = std::find_if(frame->delivered.begin(), frame->delivered.end(), [](const auto& d) { return d.code == 3; });
    EXPECT_EQ(it->first, "1:" + next.code);
    // The group hands the symbol to its views, as the page frame does.
    view->ChangeSymbol(next);
    view->RequestData(false);
    EXPECT_TRUE(Shows(*view, next.code)) << "shown: " << qen::text::wide_to_utf8(ShownTitle(*view));
}

// The web view counting the characters 6 that pass on their way to the page or to the view itself,
// as the main frame's keyboard wizard takes them.
class CountingWebF10View : public CWebF10View {
public:
    int sixes = 0;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        if (msg->message == WM_CHAR && msg->wParam == '6') ++sixes;
        return CWebF10View::PreTranslateMessage(msg);
    }
};

using EmbeddedBrowser = BothModes;

TEST_P(EmbeddedBrowser, ACharacterTypedIntoThePageReachesTheOwnerOnce)
{
    const symbol_info stock{1, "000001"};
    ShowBoard(stock);
    auto* view = CreateViewOf<CountingWebF10View>(frame, CRect(0, 0, 700, 500));
    ASSERT_NE(view, nullptr);
    view->ChangeSymbol(stock);
    view->RequestData(false);
    ASSERT_TRUE(Shows(*view, stock.code)) << "shown: " << qen::text::wide_to_utf8(ShownTitle(*view));

    // A digit typed as the desktop types it, into the page, which leaves it.
    ::SetFocus(single<ChromeBrowser>().GetBrowserHWnd(view->GetBrowserId()));
    Pump();
    qen::winui::testing::DesktopKeyPress(Qt::Key_6, 0, L"6");
    ASSERT_TRUE(PumpUntil([&] { return view->sixes >= 1; }, 10000));
    // A second one is the fault: handed on to the view as well, or handed back by the engine, whose time
    // for that is its own; this bound sees it come round on this machine within milliseconds.
    PumpUntil([&] { return view->sixes >= 2; }, 3000);
    EXPECT_EQ(view->sixes, 1);
}

INSTANTIATE_TEST_SUITE_P(WebViews, EmbeddedBrowser, ::testing::Values(true),
                         [](const ::testing::TestParamInfo<bool>&) { return "Embedded"; });

INSTANTIATE_TEST_SUITE_P(WebViews, BothModes, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Embedded" : "Control"; });

}  // namespace
}  // namespace web_test
