/*
 * Runs the views that show one configured page each. A derived class supplies BuildAddress, and
 * CPlainWebView::RequestData turns the result into a new browser, a load in the existing browser
 * or a navigation of the control. In embedded mode PageOf decides whether the address means
 * another page than m_shownPage; the cloud view overrides it, since its address changes with the
 * clock. The cloud address also depends on a target path and two flags that LoadSettings reads.
 */
#include "app/lists/web/plain_web_views.h"

#include "app/config/config.h"
#include "app/config/config_xml.h"
#include "app/lists/chrome_browser.h"
#include "app/lists/web/web_address.h"
#include "base/clock.h"
#include "base/common/xstr.h"
#include "platform/browser/web_browser.h"

#include <boost/property_tree/ptree.hpp>
#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CInvestmentView, CBaseView)
IMPLEMENT_DYNCREATE(CMarketFlashView, CBaseView)
IMPLEMENT_DYNCREATE(CLiveWebView, CBaseView)
IMPLEMENT_DYNCREATE(CCloudWebView, CBaseView)

namespace {

CConfig& config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

constexpr DWORD kControlStyle = 0x101;
// The first browser is made small; the layout that follows its creation gives it the client area.
constexpr int kFirstBrowserEdge = 100;

std::wstring wide(const std::string& text) { return XStr::ASC2UNC(text).GetString(); }

}  // namespace

// ---- the shared behaviour ----

void CPlainWebView::RecalcLayout()
{
    CBaseView::RecalcLayout();
    PlaceBrowser(m_rcClient);
}

void CPlainWebView::RequestData(bool force)
{
    if (!force && !m_dataRequested) return;
    const std::string address = BuildAddress();
    if (IsEmbedded()) {
        if (!m_browserId) {
            CRect rect;
            GetClientRect(&rect);
            rect.right = kFirstBrowserEdge;
            rect.bottom = kFirstBrowserEdge;
            // Stored before the browser is made, so the forced request from OnBrowserCreated finds
            // the same page and does not load it a second time.
            m_shownPage = PageOf(address);
            CreateBrowser(wide(address), rect);
        } else if (PageOf(address) != m_shownPage) {
            m_shownPage = PageOf(address);
            Chrome().LoadBrowserURL(m_browserId, wide(address));
        }
    } else if (HasControl()) {
        // The control has no such comparison: a request that gets here navigates again, even to
        // the same address.
        m_control->Navigate(wide(address));
    }
    m_dataRequested = false;
}

void CPlainWebView::Redraw()
{
    m_dataRequested = true;
    RequestData(true);
}

void CPlainWebView::Activate()
{
    CBaseView::Activate();
    // RDW_ALLCHILDREN takes in the window that shows the page, and RDW_UPDATENOW paints before the
    // call returns.
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void CPlainWebView::OnBrowserCreated()
{
    RecalcLayout();
    RequestData(true);
}

// ---- the configured pages ----

CInvestmentView::CInvestmentView() : CPlainWebView(L"LiveWebView", kControlStyle, true) {}
std::string CInvestmentView::BuildAddress() { return config().GetNetConfig().GetInvestmentViewUrl(); }

CMarketFlashView::CMarketFlashView() : CPlainWebView(L"市场快讯", kControlStyle, true) {}
std::string CMarketFlashView::BuildAddress() { return config().GetNetConfig().GetMarketFlashUrl(); }

CLiveWebView::CLiveWebView() : CPlainWebView(L"LiveWebView", kControlStyle, true) {}
std::string CLiveWebView::BuildAddress()
{
    const CNetConfig& net = config().GetNetConfig();
    return GetWorkMode() == 1 ? net.GetLiveSchoolUrl() : net.GetLiveUrl();
}

// ---- the cloud page ----

CCloudWebView::CCloudWebView() : CPlainWebView(L"LiveWebView", kControlStyle, true) {}

std::string CCloudWebView::Address(uint64_t moment)
{
    web_address::CloudRequest request;
    request.base = config().GetNetConfig().GetCloudWebUrl();
    request.target = m_targetPath;
    const CUserInfo& user = config().GetUserInfo();
    request.account = {user.GetUserName(), user.GetPassword()};
    request.moment = moment;
    // Left unset, the symbol adds nothing to the address, so a page that does not follow the
    // symbol stays the same page when m_symbol differs.
    if (m_changeSymbol) request.symbol = m_symbol;
    request.scheme = GetSchemeName();
    request.timeStamp = m_timeStamp;
    return web_address::Cloud(request);
}

std::string CCloudWebView::BuildAddress() { return Address(static_cast<uint64_t>(qen::clock::wall_seconds())); }

// Ignores the given address and rebuilds it for moment 0: requests at seconds 1000 and 1001 are
// signed differently, yet both compare as the address for 0. A change of target, account or
// followed symbol still counts as another page, and so does going from WHITE to BLACK, which adds
// the theme part; BLACK to REDBLACK does not.
std::string CCloudWebView::PageOf(const std::string&) { return Address(0); }

void CCloudWebView::ChangeSymbol(const symbol_info& symbol)
{
    if (!m_changeSymbol) return;
    // Both must be missing: market 0 with a code, or a market with an empty code, is passed on.
    if (symbol.market == 0 && symbol.code.empty()) return;
    CBaseView::ChangeSymbol(symbol);
}

bool CCloudWebView::LoadSettings(const SettingsNode& node)
{
    if (!CBaseView::LoadSettings(node)) return false;
    m_targetPath = config_xml::text_attribute(node, "TargetPath");
    // Any non-zero number turns the flag on; SaveSettings writes it back as 1, so a loaded 5 is
    // saved as 1.
    m_changeSymbol = config_xml::number_attribute<int64_t>(node, "ChangeSymbol", 0) != 0;
    m_timeStamp = config_xml::number_attribute<int64_t>(node, "TimeStamp", 0) != 0;
    return true;
}

bool CCloudWebView::SaveSettings(SettingsNode& node)
{
    if (!CBaseView::SaveSettings(node)) return false;
    config_xml::set_attribute(node, "TargetPath", config_xml::to_utf8(m_targetPath));
    config_xml::set_attribute(node, "ChangeSymbol", m_changeSymbol ? "1" : "0");
    config_xml::set_attribute(node, "TimeStamp", m_timeStamp ? "1" : "0");
    return true;
}
