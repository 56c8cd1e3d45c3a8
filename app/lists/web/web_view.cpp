/*
 * Holds what the web views share: creating, placing and letting go of the library's child browser
 * or the control. IsEmbedded picks the mode and is virtual, so a derived view may answer otherwise
 * than the value taken in the constructor. OnCreate makes only the control; in embedded mode the
 * derived view calls CreateBrowser itself, and a non-zero m_browserId then tells that there is a
 * browser to place.
 */
#include "app/lists/web/web_view.h"

#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/lists/chrome_browser.h"
#include "platform/browser/web_browser.h"

#include <boost/serialization/singleton.hpp>

namespace {

constexpr int kBackground = 1;

}  // namespace

CWebView::CWebView(const wchar_t* control_text, DWORD control_style, bool silent)
    : m_control(std::make_unique<CWebBrowser2>()),
      m_controlText(control_text),
      m_controlStyle(control_style),
      m_silent(silent),
      m_embedded(boost::serialization::singleton<CConfig>::get_mutable_instance().GetInterfaceConfig().UseChrome)
{
}

// The window may still be destroyed by the base after this: the library must not reach the view through it then.
CWebView::~CWebView() { ForgetCallback(); }

ChromeBrowser& CWebView::Chrome() { return boost::serialization::singleton<ChromeBrowser>::get_mutable_instance(); }

void CWebView::ForgetCallback()
{
    // After OnDestroy has withdrawn the callback, m_isCallback is false, so the call from the
    // destructor returns here without reaching the library again.
    if (!m_isCallback || !m_browserId) return;
    Chrome().SetCallback(m_browserId, nullptr);
    m_isCallback = false;
}

int CWebView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    if (IsEmbedded()) return 0;
    if (!m_control->Create(m_controlText, WS_CHILD | WS_VISIBLE | m_controlStyle, CRect(0, 0, 0, 0), this, kControlId))
        return -1;
    if (m_silent) m_control->SetSilent(true);
    return 0;
}

void CWebView::OnDestroy()
{
    ForgetCallback();
    CBaseView::OnDestroy();
}

void CWebView::CreateBrowser(const std::wstring& url, const CRect& rect)
{
    Chrome().CreateChildBrowser(GetSafeHwnd(), url, rect, &m_browserId, this);
    m_isCallback = m_browserId != 0;
}

// The control object exists in both modes, so its window handle is what tells whether it can be
// used.
bool CWebView::HasControl() const { return m_control->GetSafeHwnd() != nullptr; }

void CWebView::PlaceBrowser(const CRect& area)
{
    if (IsEmbedded()) {
        if (m_browserId) Chrome().MoveWindow(m_browserId, area);
        return;
    }
    if (!HasControl()) return;
    m_control->MoveWindow(&area);
    m_control->Invalidate();
}

void CWebView::DrawContent(CDC* dc) { dc->FillSolidRect(m_rcClient, XGetColor(kBackground)); }

bool CWebView::PostBrowserKey(const MSG* message)
{
    if (!message || !GetSafeHwnd()) return false;
    switch (message->message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        // Posted rather than sent, so the key passes through the message loop and
        // PreTranslateMessage; a sent one would go straight to the window procedure.
        case WM_SYSKEYUP: PostMessage(message->message, message->wParam, message->lParam); break;
        default: break;
    }
    return false;
}

BOOL CWebView::PreTranslateWithoutKeyTable(MSG* msg)
{
    // TRUE ends the message here and it is not dispatched. Other messages go to CView directly,
    // passing over CBaseView.
    if (msg->message == WM_RBUTTONUP) return TRUE;
    return CView::PreTranslateMessage(msg);
}
