// From Navigate to the page shown: a child browser of the browser library loads a company page of the loopback
// web server until its window carries the page's title; and the browser control does the same.
#include "app/lists/chrome_browser.h"
#include "base/common/text_codec.h"
#include "platform/browser/web_browser.h"
#include "platform/winui/testing.h"
#include "tools/web-server/web_pages.h"
#include "tools/web-server/web_server.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace qen::winui::testing;

// Times a page load end to end in two kinds of browser window, against a local web server that
// each benchmark starts itself. The benchmark creates its window and hands Navigations two
// callables, one that starts a load and one that reads the title shown now. Navigations pumps
// messages until that title is the expected one, so window and server are torn down only after it
// returns.
constexpr int kWaitMs = 120000;

std::wstring Wide(const std::string& text) { return qen::text::utf8_to_wide(text); }

std::wstring TitleOf(HWND window)
{
    // Zeroed, so a failed call reads as an empty title. The limit of 255 counts the terminator,
    // which leaves room for 254 characters.
    wchar_t title[256] = {};
    ::GetWindowText(window, title, 255);
    return title;
}

// The pages alternate between two symbols, so every navigation shows another page.
template <class Load, class Title>
void Navigations(benchmark::State& state, const web_server::web_server& server, Load load, Title title)
{
    int i = 0;
    for (auto _ : state) {
        // Pass 0 loads 000001 and pass 1 loads 600000. If one page were repeated, the title left
        // by the previous pass would end the wait at once.
        const std::string code = (i++ % 2) ? "600000" : "000001";
        const std::wstring expected = Wide(web_server::f10_title(code));
        load(Wide(server.base_url() + "/F10/sz" + code + "/cpbdhome.shtml"));
        if (!PumpUntil([&] { return title() == expected; }, kWaitMs)) {
            state.SkipWithError("the page was not shown");
            return;
        }
    }
}

void BM_ChildBrowserNavigateToShown(benchmark::State& state)
{
    EnsureApplication();
    web_server::web_server server{web_server::server_options{}};
    ChromeBrowser chrome;
    if (!server.start() || !chrome.Load(Wide(ENGINE_LIBRARY_FOLDER))) {
        state.SkipWithError("no web server or no browser library");
        return;
    }
    CWnd parent;
    parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    int id = 0;
    chrome.CreateChildBrowser(parent.GetSafeHwnd(), L"", CRect(0, 0, 800, 600), &id, nullptr);
    // The id filled in by CreateChildBrowser selects the browser both here and in each load.
    const HWND browser = chrome.GetBrowserHWnd(id);
    Navigations(state, server, [&](const std::wstring& url) { chrome.LoadBrowserURL(id, url); },
                [&] { return TitleOf(browser); });
    parent.DestroyWindow();
    server.stop();
}
// Wall-clock time is used because a pass includes waiting for the page, which this thread's CPU
// time would leave out.
BENCHMARK(BM_ChildBrowserNavigateToShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ControlNavigateToShown(benchmark::State& state)
{
    EnsureApplication();
    web_server::web_server server{web_server::server_options{}};
    if (!server.start()) {
        state.SkipWithError("no web server");
        return;
    }
    CWnd parent;
    parent.CreateEx(0, nullptr, L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 800, 600), nullptr, 0);
    CWebBrowser2 control;
    control.Create(L"bench", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 101);
    Navigations(state, server, [&](const std::wstring& url) { control.Navigate(url); }, [&] {
        // The title is the first line of the shown text; without a line break find returns npos
        // and substr gives the whole text.
        const std::wstring text = control.GetShownText();
        return text.substr(0, text.find(L'\n'));
    });
    parent.DestroyWindow();
    server.stop();
}
BENCHMARK(BM_ControlNavigateToShown)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
