/*
 * Shows a company page below a strip with a quick bar. ChangeSymbol only stores the symbol and
 * sets m_dataRequested; RequestData later turns the symbol into an address and loads it, without
 * comparing it to the page already shown. RecalcLayout sets the rectangles that drawing,
 * invalidation and browser placement rely on, so OnBrowserCreated runs it before asking for the
 * page. Quick-bar commands are handed to f10_commands together with the view.
 */
#include "app/lists/web/web_f10_view.h"

#include "app/charts/chart_color.h"
#include "app/config/config.h"
#include "app/lists/chrome_browser.h"
#include "app/lists/info/f10_quick_commands.h"
#include "app/lists/web/web_address.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"
#include "platform/browser/web_browser.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNCREATE(CWebF10View, CBaseView)

namespace {

constexpr int kBackground = 1;
// The browser is made at this size at once; the first layout gives it its area.
constexpr int kFirstWidth = 800, kFirstHeight = 600;

// The literals are UTF-8 and take the way through GBK because ASC2UNC is given text in that code
// page.
CString Text(const char* utf8) { return XStr::ASC2UNC(XStr::UTF82GBK(utf8)); }

}  // namespace

CWebF10View::CWebF10View() : CWebView(L"WebF10View", 0x101, false), m_quickBar(this)
{
    m_quickBar.SetBkColor(XGetColor(kBackground));
    m_quickBar.SetBorder(XWindow::kBottomBorder);
}

CWebF10View::~CWebF10View() = default;

int CWebF10View::OnCreate(LPCREATESTRUCT cs)
{
    if (CWebView::OnCreate(cs) == -1) return -1;
    if (IsEmbedded() && !m_browserId) {
        CRect rect;
        GetClientRect(&rect);
        rect.right = kFirstWidth;
        rect.bottom = kFirstHeight;
        // Opened without an address: the forced request in OnBrowserCreated loads the page once
        // the browser is there to take it.
        CreateBrowser(L"", rect);
    }
    m_quickBar.AddItem(f10_commands::kPrevSymbol, 0, Text("前一品种"), Text("前一品种"), false, -1);
    m_quickBar.AddItem(f10_commands::kNextSymbol, 0, Text("下一品种"), Text("下一品种"), false, -1);
    m_quickBar.AddItem(f10_commands::kOtherMode, 0, Text("文本模式"), Text("切换到文本模式"), false, -1);
    return 0;
}

std::optional<std::wstring> CWebF10View::BuildAddress() const
{
    const std::string base = boost::serialization::singleton<CConfig>::get_mutable_instance().GetNetConfig().GetF10Url();
    return web_address::WebF10(base, m_symbol, QuoApi::SymbolIsIndex(m_symbol));
}

void CWebF10View::ChangeSymbol(const symbol_info& symbol)
{
    if (symbol.market == 0 && symbol.code.empty()) return;
    m_symbol = symbol;
    m_dataRequested = true;
}

void CWebF10View::RequestData(bool force)
{
    if (!force && !m_dataRequested) return;
    // Dropped even when nothing gets loaded: a symbol without an address is not tried again by
    // later unforced requests, and a request made before the browser exists is made up for by
    // OnBrowserCreated.
    m_dataRequested = false;
    // A symbol of a market without pages leaves the page shown.
    const std::optional<std::wstring> address = BuildAddress();
    if (!address) return;
    if (IsEmbedded()) {
        if (m_browserId) Chrome().LoadBrowserURL(m_browserId, *address);
    } else if (HasControl()) {
        m_control->Navigate(*address);
    }
}

void CWebF10View::RecalcLayout()
{
    CBaseView::RecalcLayout();
    const CRect& c = m_rcClient;
    // For a client area of 800 by 600 at the origin, the strip covers rows 0 to 15 and the browser
    // gets rows 16 to 599. The bar sits against the right edge: with a content width of 150 it
    // starts at column 650.
    m_rcStrip = CRect(c.left, c.top, c.right, c.top + kStripHeight);
    m_rcBrowser = CRect(c.left, c.top + kStripHeight, c.right, c.bottom);
    m_rcBar = CRect(c.right - m_quickBar.ContentWidth(), c.top, c.right, c.top + kStripHeight);
    m_quickBar.SetRect(m_rcBar);
    InvalidateBar();
    PlaceBrowser(m_rcBrowser);
    InvalidateRect(m_rcStrip);
}

void CWebF10View::DrawContent(CDC* dc)
{
    // Only the strip is filled, unlike in the base class, because the area below it is given to
    // the browser.
    dc->FillSolidRect(m_rcStrip, XGetColor(kBackground));
    m_quickBar.Draw(dc);
}

void CWebF10View::InvalidateBar()
{
    m_quickBar.Invalidate();
    InvalidateRect(m_rcBar);
}

void CWebF10View::Redraw()
{
    m_quickBar.SetBkColor(XGetColor(kBackground));
    m_quickBar.ApplyColors();
    m_dataRequested = true;
    RequestData(true);
}

void CWebF10View::OnBrowserCreated()
{
    RecalcLayout();
    RequestData(true);
}

void CWebF10View::OnQuickBarCommand(unsigned long id)
{
    // The buttons are released and their area marked for repainting before the command acts on the
    // view.
    m_quickBar.UncheckAll();
    InvalidateBar();
    switch (id) {
        case f10_commands::kOtherMode: f10_commands::SwitchMode(*this, 1, kTextF10Page); break;
        case f10_commands::kPrevSymbol:
        case f10_commands::kNextSymbol: f10_commands::StepSymbol(*this, id == f10_commands::kNextSymbol); break;
        default: break;
    }
}

void CWebF10View::OnLButtonDown(UINT flags, CPoint point)
{
    // A true result from the bar leads to its repaint; the base class gets the click either way.
    if (m_quickBar.OnLButtonDown(flags, point.x, point.y)) InvalidateBar();
    CBaseView::OnLButtonDown(flags, point);
}

void CWebF10View::OnLButtonUp(UINT flags, CPoint point)
{
    if (m_quickBar.OnLButtonUp(flags, point.x, point.y)) InvalidateBar();
    CBaseView::OnLButtonUp(flags, point);
}

void CWebF10View::OnMouseMove(UINT flags, CPoint point)
{
    if (m_quickBar.OnMouseMove(flags, point.x, point.y)) InvalidateBar();
    CBaseView::OnMouseMove(flags, point);
}
