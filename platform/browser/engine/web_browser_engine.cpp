/*
 * Shows web pages by covering its own window with a child window of the engine class and passing
 * loads, reloads and stops on to it. Results return through the loaded callback set in Create,
 * which fills the shown text and ends the busy state. The address last accepted by Navigate is
 * kept, and Refresh does nothing while it is empty.
 */
#include "platform/browser/web_browser.h"

#include "platform/browser/engine/engine_view.h"
#include "platform/winui/richedit.h"

namespace {
constexpr UINT kViewId = 1;
}

struct CWebBrowser2::Load {};

CWebBrowser2::CWebBrowser2() = default;

CWebBrowser2::~CWebBrowser2() { StopLoading(); }

BOOL CWebBrowser2::Create(LPCTSTR window_name, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    if (!CWnd::Create(nullptr, window_name, style | WS_CHILD | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
    m_engine = std::make_unique<CWnd>();
    CRect client;
    GetClientRect(&client);
    if (!m_engine->Create(qen::browser::engine_view_class(), L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, client, this, kViewId)) {
        DestroyWindow();
        return FALSE;
    }
    qen::browser::EngineEvents events;
    events.loaded = [this](bool ok, const std::wstring& title, const std::wstring& text) {
        // On failure the first argument carries the reason and the text is empty, so "HTTP 404"
        // appears as the body under the fixed heading.
        Show(ok ? title : L"无法显示该网页", text.empty() && !ok ? title : text);
        m_busy = false;
    };
    qen::browser::engine_set_events(m_engine->GetSafeHwnd(), std::move(events));
    return TRUE;
}

void CWebBrowser2::StopLoading() {
    if (m_engine && m_engine->GetSafeHwnd()) qen::browser::engine_stop(m_engine->GetSafeHwnd());
    // The engine view reports nothing for a stopped load, so the busy state has to be ended here.
    m_busy = false;
}

bool CWebBrowser2::Navigate(const std::wstring& url) {
    // A refused address leaves the current location and text untouched.
    if (!qen::browser::engine_may_open(url)) return false;
    m_location = url;
    m_shown.clear();
    if (!m_engine || !m_engine->GetSafeHwnd()) return true;
    m_busy = url != L"about:blank";
    qen::browser::engine_load(m_engine->GetSafeHwnd(), url);
    return true;
}

void CWebBrowser2::Refresh() {
    if (!m_engine || !m_engine->GetSafeHwnd() || m_location.empty()) return;
    m_busy = m_location != L"about:blank";
    m_shown.clear();
    qen::browser::engine_reload(m_engine->GetSafeHwnd());
}

void CWebBrowser2::OnLoaded(unsigned) {}

void CWebBrowser2::Show(const std::wstring& title, const std::wstring& text) {
    m_shown = title.empty() ? text : title + L"\n\n" + text;
}

std::wstring CWebBrowser2::GetShownText() const { return m_shown; }

void CWebBrowser2::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    if (m_engine && m_engine->GetSafeHwnd()) m_engine->MoveWindow(0, 0, cx, cy);
}

void CWebBrowser2::OnDestroy() {
    StopLoading();
    // The callback captures this object, so it is taken away before the window finishes being
    // destroyed.
    if (m_engine && m_engine->GetSafeHwnd()) qen::browser::engine_set_events(m_engine->GetSafeHwnd(), {});
    CWnd::OnDestroy();
}

LRESULT CWebBrowser2::WindowProc(UINT message, WPARAM wp, LPARAM lp) { return CWnd::WindowProc(message, wp, lp); }
