/*
 * Drives the browser control against a web server on the loopback interface and compares the text
 * it shows. Navigate only starts a load, so the tests pump window messages until GetBusy turns
 * false before they read the text. The fixture makes a new server, owner window and browser for
 * each test. A last test checks the address filter alone, without a window.
 */
#include "platform/browser/page_fetch.h"
#include "platform/browser/web_browser.h"
#include "tests/platform/winui/gui_fixture.h"

#include <httplib.h>

#include <thread>

using namespace qen::winui::testing;

namespace {

// A loopback web server with a few pages.
class PageServer {
public:
    PageServer() {
        m_server.Get("/notice.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>停牌公告</title></head><body><p>明日停牌</p><p>一天</p></body></html>",
                            "text/html; charset=utf-8");
        });
        m_server.Get("/gbk.html", [](const httplib::Request&, httplib::Response& res) {
            // "公告" in GBK; the charset is named only in the page.
            res.set_content("<meta charset=\"gb2312\"><body>\xB9\xAB\xB8\xE6</body>", "text/html");
        });
        // The control must treat this target as a failed page, although the first address was a
        // web address.
        m_server.Get("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
        m_server.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // At most 600 waits of 50 ms, about 30 seconds; the flag ends the wait early when the
            // server is being destroyed.
            for (int i = 0; i < 600 && !m_stopping; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            res.set_content("<body>late</body>", "text/html");
        });
        // Binding comes before the thread starts, so the port is known to Url() as soon as the
        // constructor returns.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~PageServer() {
        // The flag is set first so that a running slow handler returns within about 50 ms;
        // otherwise the join could wait for the rest of its 30 seconds.
        m_stopping = true;
        m_server.stop();
        m_thread.join();
    }
    // Widens the path byte by byte, which is right for ASCII paths only.
    std::wstring Url(const std::string& path) const {
        return L"http://127.0.0.1:" + std::to_wstring(m_port) + std::wstring(path.begin(), path.end());
    }

private:
    httplib::Server m_server;
    std::atomic<bool> m_stopping{false};
    int m_port = 0;
    std::thread m_thread;
};

class WebBrowserTest : public GuiTest {
protected:
    // Declared before the browser and so destroyed after it: the server still runs while the
    // browser goes away.
    PageServer server;
    CWnd owner;
    CWebBrowser2 browser;

    void SetUp() override {
        ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
        ASSERT_TRUE(browser.Create(L"Notify", WS_VISIBLE, CRect(0, 0, 400, 300), &owner, 101));
    }
    void TearDown() override {
        owner.DestroyWindow();
        GuiTest::TearDown();
    }
    bool Loaded() { return PumpUntil([&] { return !browser.GetBusy(); }, 60000); }
};

TEST_F(WebBrowserTest, ShowsTheTextOfAWebPage) {
    ASSERT_TRUE(browser.Navigate(server.Url("/notice.html")));
    EXPECT_TRUE(browser.GetBusy());
    ASSERT_TRUE(Loaded());
    // The title comes first, then a blank line, then the body text. The GBK page below has no
    // title and shows its body alone.
    EXPECT_EQ(browser.GetShownText(), L"停牌公告\n\n明日停牌\n一天");
    EXPECT_EQ(browser.GetLocationURL(), server.Url("/notice.html"));

    ASSERT_TRUE(browser.Navigate(server.Url("/gbk.html")));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(browser.GetShownText(), L"公告");

    // A blank page empties the control at once.
    ASSERT_TRUE(browser.Navigate(L"about:blank"));
    EXPECT_FALSE(browser.GetBusy());
    EXPECT_EQ(browser.GetShownText(), L"");
}

TEST_F(WebBrowserTest, OnlyWebAddressesAreOpened) {
    ASSERT_TRUE(browser.Navigate(server.Url("/notice.html")));
    ASSERT_TRUE(Loaded());
    for (const wchar_t* url : {L"file:///etc/passwd", L"javascript:alert(1)", L"ftp://127.0.0.1/x", L"", L"notice.html"})
        EXPECT_FALSE(browser.Navigate(url)) << url;
    EXPECT_EQ(browser.GetLocationURL(), server.Url("/notice.html")) << "a refused address changes nothing";
    EXPECT_NE(browser.GetShownText(), L"");

    // A redirect to a file is not followed.
    ASSERT_TRUE(browser.Navigate(server.Url("/moved")));
    ASSERT_TRUE(Loaded());
    // Only the start of the message is compared, as the reason that follows it is not fixed here.
    EXPECT_EQ(browser.GetShownText().rfind(L"无法显示该网页", 0), 0u);
    // Nor is a page that is not there.
    ASSERT_TRUE(browser.Navigate(server.Url("/missing")));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(browser.GetShownText(), L"无法显示该网页\n\nHTTP 404");
}

TEST_F(WebBrowserTest, ANewNavigationOrTheWindowsEndStopsASlowPage) {
    ASSERT_TRUE(browser.Navigate(server.Url("/slow")));
    ASSERT_TRUE(browser.Navigate(server.Url("/notice.html")));
    ASSERT_TRUE(Loaded());
    EXPECT_EQ(browser.GetShownText(), L"停牌公告\n\n明日停牌\n一天");
    // Gives a late result of the stopped page the chance to arrive before the text is checked
    // again.
    Pump(50);
    EXPECT_EQ(browser.GetShownText(), L"停牌公告\n\n明日停牌\n一天") << "the stopped page never shows";

    ASSERT_TRUE(browser.Navigate(server.Url("/slow")));
    // The window goes while the page is still loading, and the browser object must then report
    // that it is idle.
    owner.DestroyWindow();
    EXPECT_FALSE(browser.GetBusy());
}

TEST(PageFetch, WebAddresses) {
    for (const char* yes : {"http://a", "HTTPS://a/b", "Http://x"}) EXPECT_TRUE(qen::browser::is_web_address(yes)) << yes;
    for (const char* no : {"", "http:/a", "file:///x", "about:blank", " http://a", "httpx://a"})
        EXPECT_FALSE(qen::browser::is_web_address(no)) << no;
}

}  // namespace
