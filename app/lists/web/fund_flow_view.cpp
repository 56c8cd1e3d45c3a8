/*
 * Shows a symbol's fund-flow page without loading a page that is already up. Address() builds the
 * URL from the configuration and m_symbol, RequestData compares it with m_shown, and only a
 * different address goes to the browser or the control. Clearing m_shown is therefore how Redraw
 * and OnBrowserCreated get the same page loaded again. In embedded mode the browser is made along
 * with the window; in control mode a request does the first navigation.
 */
#include "app/lists/web/fund_flow_view.h"

#include "app/config/config.h"
#include "app/lists/chrome_browser.h"
#include "app/lists/web/web_address.h"
#include "base/common/xstr.h"
#include "platform/browser/web_browser.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CFundFlowView, CBaseView)

namespace {

CConfig& config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

std::wstring wide(const std::string& text) { return XStr::ASC2UNC(text).GetString(); }

}  // namespace

CFundFlowView::CFundFlowView() : CWebView(L"FundFlowView", 0x100, false) {}

bool CFundFlowView::IsEmbedded() const { return config().GetInterfaceConfig().UseChrome; }

std::string CFundFlowView::Address() const
{
    return web_address::FundFlow(config().GetNetConfig().GetFunFlowUrl(), m_symbol);
}

int CFundFlowView::OnCreate(LPCREATESTRUCT cs)
{
    if (CWebView::OnCreate(cs) == -1) return -1;
    if (IsEmbedded() && !m_browserId) {
        CRect client;
        GetClientRect(&client);
        m_shown = Address();
        CreateBrowser(wide(m_shown), client);
    }
    return 0;
}

void CFundFlowView::RequestData(bool force)
{
    // Force passes this test only: the address comparison below still applies, so a forced request
    // for the page in m_shown loads nothing.
    if (!force && !m_dataRequested) return;
    m_dataRequested = false;
    const std::string address = Address();
    if (address == m_shown) return;
    if (IsEmbedded()) {
        // Before the browser exists nothing is remembered: the next request tries again.
        if (!m_browserId) return;
        // The theme part stays out of m_shown because Address() never carries it; under a light
        // scheme the comparison would otherwise fail on each request.
        Chrome().LoadBrowserURL(m_browserId, wide(address + web_address::FundFlowTheme(GetSchemeName())));
        m_shown = address;
        return;
    }
    if (!HasControl()) return;
    m_control->Navigate(wide(address));
    m_shown = address;
    if (m_navigated) m_control->Refresh();
    else m_navigated = true;
}

void CFundFlowView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    if (!IsEmbedded()) {
        PlaceBrowser(m_rcClient);
        return;
    }
    if (m_browserId) {
        if (const HWND browser = Chrome().GetBrowserHWnd(m_browserId))
            ::MoveWindow(browser, 0, 0, m_rcClient.Width(), m_rcClient.Height(), TRUE);
    }
    // Also while the id is 0: the library ignores a move of no browser.
    Chrome().MoveWindow(m_browserId, m_rcClient);
}

void CFundFlowView::Redraw()
{
    if (IsEmbedded()) {
        m_shown.clear();
        RequestData(true);
    }
    InvalidateClient();
}

void CFundFlowView::Activate()
{
    RecalcLayout();
    CBaseView::Activate();
}

void CFundFlowView::OnBrowserCreated()
{
    RecalcLayout();
    if (!IsEmbedded()) return;
    // OnCreate opened the browser on the address without its theme part, so the page is loaded
    // once more with it.
    m_shown.clear();
    RequestData(true);
}
