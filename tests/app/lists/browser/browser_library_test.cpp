// The browser library shipped beside the program: child browsers over the web engine in their parent's window.
#include "app/lists/chrome_browser.h"
#include "tests/platform/winui/gui_fixture.h"
#include "tests/support/page_server.h"

using namespace qen::winui::testing;

namespace {

// Counts the reports instead of setting a flag, so a browser reported twice would be noticed.
struct CountingCallback : ChromeCallback {
    int created = 0;
    void OnBrowserCreated() override { ++created; }
};

class BrowserLibrary : public GuiTest {
protected:
    ChromeBrowser chrome;
    CWnd parent;

    void SetUp() override {
        // Widened character by character, which is right only for a plain ASCII path.
        const std::string folder = ENGINE_LIBRARY_FOLDER;
        ASSERT_TRUE(chrome.Load(std::wstring(folder.begin(), folder.end())));
        EXPECT_TRUE(chrome.Initialize(nullptr));
        ASSERT_TRUE(parent.CreateEx(0, nullptr, L"parent", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    }
    void TearDown() override {
        parent.DestroyWindow();
        // Lets the events caused by the parent's destruction run before the fixture is taken down.
        Pump(50);
        GuiTest::TearDown();
    }
};

// Ids are written during the creating call, but the created report comes only once events are
// pumped. That gap is what lets an owner clear its callback in time.
TEST_F(BrowserLibrary, MakesChildBrowsersInTheParentAndReportsThemLater) {
    const page_server pages(std::map<std::string, std::string>{{"/a.html", "<body>甲</body>"}});
    CountingCallback first, second;
    int id_first = 0, id_second = 0;
    const std::string url = pages.url("/a.html");
    chrome.CreateChildBrowser(parent.GetSafeHwnd(), std::wstring(url.begin(), url.end()), CRect(0, 0, 100, 100), &id_first, &first);
    chrome.CreateChildBrowser(parent.GetSafeHwnd(), L"", CRect(0, 0, 100, 100), &id_second, &second);
    ASSERT_NE(id_first, 0);
    ASSERT_NE(id_second, 0);
    EXPECT_NE(id_first, id_second);
    EXPECT_EQ(first.created, 0) << "reported from the event loop, not inside the creating call";

    // The second owner goes before its browser is reported: cleared, it is never called.
    chrome.SetCallback(id_second, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return first.created == 1; }, 30000));
    // Gives a late report for the second browser a chance to arrive, so that the zero below means
    // something.
    Pump(50);
    EXPECT_EQ(second.created, 0);

    // Asked for only after the created report.
    const HWND view = chrome.GetBrowserHWnd(id_first);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(::GetParent(view), parent.GetSafeHwnd());
    // The rectangle is in the parent's client coordinates, so the window's screen rectangle is
    // converted back before comparing.
    EXPECT_TRUE(chrome.MoveWindow(id_first, CRect(10, 20, 210, 120)));
    CRect placed;
    ::GetWindowRect(view, &placed);
    parent.ScreenToClient(&placed);
    EXPECT_EQ(placed, CRect(10, 20, 210, 120));
    EXPECT_FALSE(chrome.MoveWindow(0, CRect(0, 0, 1, 1))) << "no browser has id 0";
    EXPECT_EQ(chrome.GetBrowserHWnd(0), nullptr);

    // A browser goes with its parent.
    parent.DestroyWindow();
    EXPECT_EQ(chrome.GetBrowserHWnd(id_first), nullptr);
}

}  // namespace
