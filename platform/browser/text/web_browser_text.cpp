/*
 * Shows web pages as plain text in a read-only rich edit control that fills a child window.
 * Navigate clears the view and starts a worker thread, which fetches into a shared Load and posts
 * a registered message; WindowProc passes that message to OnLoaded, which turns the result into
 * text on the window's thread. A generation number travels with the message, so that a result from
 * a replaced navigation is dropped. StopLoading ends the worker before a new navigation, on window
 * destruction and in the destructor.
 */
#include "platform/browser/web_browser.h"

#include "base/common/text_codec.h"
#include "platform/browser/html_text.h"
#include "platform/browser/page_fetch.h"
#include "platform/winui/richedit.h"

#include <mutex>

namespace {

constexpr UINT kViewId = 1;

UINT LoadedMessage() {
    static const UINT message = RegisterWindowMessage(L"QEN_BROWSER_PAGE_LOADED");
    return message;
}

}  // namespace

// What a worker hands back to the window: shared, so that it outlives a window that goes first.
struct CWebBrowser2::Load {
    std::atomic<bool> stop{false};
    std::mutex lock;
    qen::browser::FetchedPage page;
};

CWebBrowser2::CWebBrowser2() = default;

CWebBrowser2::~CWebBrowser2() { StopLoading(); }

BOOL CWebBrowser2::Create(LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(nullptr, window_name, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
    m_view = std::make_unique<CRichEditCtrl>();
    CRect client;
    GetClientRect(&client);
    if (!m_view->Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, client, this, kViewId)) {
        DestroyWindow();
        return FALSE;
    }
    return TRUE;
}

// Sets the flag before joining, since the join blocks until fetch_page returns. The join must come
// before m_worker is assigned or destroyed: a std::thread that is still joinable then ends the
// program.
void CWebBrowser2::StopLoading() {
    if (m_load) m_load->stop = true;
    if (m_worker.joinable()) m_worker.join();
    m_load.reset();
    m_busy = false;
}

bool CWebBrowser2::Navigate(const std::wstring& url) {
    const std::string narrow = qen::text::wide_to_utf8(url);
    const bool blank = url == L"about:blank";
    // Tested before StopLoading, so that a refused address leaves the current page and any running
    // load untouched.
    if (!blank && !qen::browser::is_web_address(narrow)) return false;
    StopLoading();
    // A message of the old worker may still be queued after the join. If it carries 4 and the
    // count is now 5, OnLoaded ignores it.
    ++m_generation;
    m_location = url;
    Show(L"", L"");
    if (blank) return true;
    m_busy = true;
    auto load = std::make_shared<Load>();
    m_load = load;
    const HWND window = m_hWnd;
    const unsigned generation = m_generation;
    // The worker captures copies and the shared Load, not the object itself, so it touches no
    // members of the window class.
    m_worker = std::thread([load, narrow, window, generation] {
        qen::browser::FetchedPage page = qen::browser::fetch_page(narrow, load->stop);
        {
            std::lock_guard<std::mutex> hold(load->lock);
            load->page = std::move(page);
        }
        // Fails harmlessly when the window is gone.
        ::PostMessage(window, LoadedMessage(), generation, 0);
    });
    return true;
}

void CWebBrowser2::Refresh() {
    if (!m_location.empty()) Navigate(m_location);
}

void CWebBrowser2::OnLoaded(unsigned generation) {
    if (generation != m_generation || !m_load) return;
    // Posting is the worker's last step, so this wait is short; it also leaves m_worker free for
    // the next navigation.
    if (m_worker.joinable()) m_worker.join();
    qen::browser::FetchedPage page;
    {
        std::lock_guard<std::mutex> hold(m_load->lock);
        page = std::move(m_load->page);
    }
    m_load.reset();
    m_busy = false;
    if (!page.ok) {
        Show(L"无法显示该网页", qen::text::utf8_to_wide(page.error));
        return;
    }
    const std::string html = qen::browser::page_text_utf8(page);
    Show(qen::text::utf8_to_wide(qen::browser::html_title(html)), qen::text::utf8_to_wide(qen::browser::html_to_text(html)));
}

void CWebBrowser2::Show(const std::wstring& title, const std::wstring& text) {
    if (!m_view || !m_view->GetSafeHwnd()) return;
    std::wstring all = title.empty() ? text : title + L"\n\n" + text;
    m_view->SetWindowText(all.c_str());
    if (title.empty()) return;
    // The title stands out: bold.
    CHARFORMAT cf{};
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_BOLD;
    cf.dwEffects = CFE_BOLD;
    // The title starts the text, so a title of 5 characters is the range 0 to 5. The format
    // applies to the selection only, which is then collapsed to the start.
    m_view->SetSel(0, static_cast<long>(title.size()));
    m_view->SetSelectionCharFormat(cf);
    m_view->SetSel(0, 0);
}

std::wstring CWebBrowser2::GetShownText() const {
    if (!m_view || !m_view->GetSafeHwnd()) return {};
    CString text;
    m_view->GetWindowText(text);
    std::wstring out(text.GetString());
    // The control gives "\r\n" breaks.
    std::wstring plain;
    for (wchar_t c : out)
        if (c != L'\r') plain += c;
    return plain;
}

void CWebBrowser2::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The view is null until Create has made it, so a size message that arrives earlier is passed
    // over.
    if (m_view && m_view->GetSafeHwnd()) m_view->MoveWindow(0, 0, cx, cy);
}

void CWebBrowser2::OnDestroy() {
    StopLoading();
    CWnd::OnDestroy();
}

LRESULT CWebBrowser2::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == LoadedMessage()) {
        OnLoaded(static_cast<unsigned>(wp));
        return 0;
    }
    return CWnd::WindowProc(message, wp, lp);
}
