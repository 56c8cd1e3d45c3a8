// The welcome page at the end of the start-up: shown modally, over the maximised main window,
// with the address of Net.xml's "Welcome" entry; no window at all when the address is missing
// or empty.
#include "app/lists/welcome_dlg.h"
#include "platform/browser/web_browser.h"
#include "tests/app/shell/frame/frame_world.h"
#include "tests/support/page_server.h"

using namespace frame_test;
using namespace qen::winui::testing;

namespace {

class Welcome : public frame_world {
protected:
    void TearDown() override
    {
        shut_down();
        frame_world::TearDown();
    }

    // Net.xml with the loopback market-data server and, when given, a "Welcome" entry.
    void write_net(const char* welcome_entry)
    {
        write_sys("Net.xml", std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NET_V1>\n"
                                         "<NM Name=\"本机行情\" Ip=\"127.0.0.1\" Port=\"7709\"/>\n") +
                                 welcome_entry + "</NET_V1>\n");
    }

    // The start-up after an offline login; every modal window is recorded and closed by Esc.
    BOOL start()
    {
        velmor::SetLoginRunner([](bool) { return velmor::LoginOutcome{1007, LoginOffline}; });
        OnModalLoop([this](CWnd* dialog) {
            auto* page = dynamic_cast<CWelcomeDlg*>(dialog);
            shown.push_back(page ? page->GetUrl() : L"(another dialog)");
            if (page) {
                main_window_shown = app->m_pMainWnd && app->m_pMainWnd->IsWindowVisible() && app->m_pMainWnd->IsZoomed();
                // The page arrives on the browser's worker; waiting for it keeps it from outliving the window.
                PumpUntil([page] { return !page->GetBrowser().GetBusy(); }, 20000);
                page_text = page->GetBrowser().GetShownText();
                browser_id = page->GetBrowserId();
            }
            KeyPress(VK_ESCAPE);
        });
        app = std::make_unique<CVelmorApp>();
        const BOOL started = app->InitInstance();
        OnModalLoop({});
        return started;
    }

    // The browser option of Interface.xml.
    void use_chrome(bool on)
    {
        std::string iface = ::read_file(XPath::GetSysPath(0) + "/Interface.xml");
        iface.replace(iface.find("</CONFIG>"), 9, std::string("<Browser UseChrome=\"") + (on ? "1" : "0") + "\"/></CONFIG>");
        write_sys("Interface.xml", iface);
    }

    std::vector<std::wstring> shown;
    bool main_window_shown = false;
    std::wstring page_text;
    int browser_id = -1;
};

TEST_F(Welcome, NoAddressNoWelcomePage)
{
    for (const char* entry : {"", "<Welcome URL=\"\"/>\n"}) {
        SCOPED_TRACE(entry);
        write_net(entry);
        shown.clear();
        ASSERT_TRUE(start());
        EXPECT_TRUE(shown.empty());
        shut_down();
    }
}

TEST_F(Welcome, TheConfiguredPageIsShownModallyOverTheMainWindowAndEscClosesIt)
{
    const page_server pages(
        std::map<std::string, std::string>{{"/welcome.html", "<html><head><title>欢迎</title></head><body><p>今日提示</p></body></html>"}});
    const std::string url = pages.url("/welcome.html");
    write_net(("<Welcome URL=\"" + url + "\"/>\n").c_str());
    use_chrome(false);
    ASSERT_TRUE(start()) << "closing the page lets the start-up go on";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], std::wstring(url.begin(), url.end()));
    EXPECT_TRUE(main_window_shown) << "the page comes after the maximised main window";
    EXPECT_NE(page_text.find(L"今日提示"), std::wstring::npos);
    ASSERT_NE(app->m_pMainWnd, nullptr);
    EXPECT_TRUE(app->m_pMainWnd->IsWindowVisible());
}

TEST_F(Welcome, WithTheBrowserOptionOnAndNoBrowserLibraryThePageOpensEmpty)
{
    write_net("<Welcome URL=\"http://127.0.0.1:9/welcome.html\"/>\n");
    use_chrome(true);
    ASSERT_TRUE(start()) << "closing the empty page lets the start-up go on";
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(browser_id, 0) << "no library, no child browser";
    EXPECT_EQ(page_text, L"") << "nor the control";
}

}  // namespace
