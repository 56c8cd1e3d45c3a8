/*
 * Fills a dialog, whose template is built in code, with one web page through one of two browsers,
 * picked by m_embedded. SetUrl only stores the address; OnInitDialog hands it to the browser, so
 * it has to be set before the dialog opens. OnSize then keeps the browser as large as the client
 * area.
 */
#include "app/lists/welcome_dlg.h"

#include "app/lists/chrome_browser.h"
#include <boost/serialization/singleton.hpp>
#include "base/common/xstr.h"
#include "platform/browser/web_browser.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {

ChromeBrowser& chrome() { return boost::serialization::singleton<ChromeBrowser>::get_mutable_instance(); }

void RegisterWelcomeTemplate()
{
    // However many dialogs are constructed, the template is registered once per process.
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate page;
        page.id = CWelcomeDlg::kTemplate;
        page.caption = L"欢迎使用Velmor金融终端";
        page.cx = 600;
        page.cy = 480;
        page.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        RegisterDialogTemplate(page);
    });
}

}  // namespace

CWelcomeDlg::CWelcomeDlg(CWnd* parent, bool embedded)
    : CDialog(kTemplate, parent), m_browser(std::make_unique<CWebBrowser2>()), m_embedded(embedded)
{
    RegisterWelcomeTemplate();
}

// Defined here because the header only forward-declares CWebBrowser2, and unique_ptr needs the
// complete type to delete it.
CWelcomeDlg::~CWelcomeDlg() = default;

void CWelcomeDlg::SetUrl(const std::string& url) { m_url = XStr::ASC2UNC(url).GetString(); }

BOOL CWelcomeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The page is 622 pixels wide and 500 high below the caption.
    const int height = ::GetSystemMetrics(SM_CYSIZE) + 500;
    // This can already bring a call of OnSize, before either browser exists; hence the checks
    // there.
    SetWindowPos(nullptr, 0, 0, 622, height, SWP_NOMOVE | SWP_NOZORDER);
    if (m_embedded) {
        chrome().CreateChildBrowser(GetSafeHwnd(), m_url, CRect(0, 0, 622, height), &m_browserId, nullptr);
        return TRUE;
    }
    // Without the control the window still opens, empty, and closes as usual.
    if (!m_browser->Create(L"Welcome", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, kBrowserId)) return TRUE;
    m_browser->MoveWindow(0, 0, 622, height);
    m_browser->SetSilent(true);
    m_browser->SetFullScreen(true);
    Navigate();
    return TRUE;
}

void CWelcomeDlg::Navigate()
{
    if (m_browser->GetSafeHwnd()) m_browser->Navigate(m_url);
}

void CWelcomeDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    CRect client;
    GetClientRect(&client);
    if (m_embedded) {
        // Also while the id is 0: the library ignores a move of no browser.
        if (m_browserId) chrome().GetBrowserHWnd(m_browserId);
        chrome().MoveWindow(m_browserId, client);
        return;
    }
    if (!m_browser->GetSafeHwnd()) return;
    m_browser->MoveWindow(&client);
    m_browser->Invalidate();
}

// Moves made while the id was still 0 reached no browser, so the current client size is applied
// again.
void CWelcomeDlg::OnBrowserCreated() {
    CRect client;
    GetClientRect(&client);
    chrome().MoveWindow(m_browserId, client);
}

// The browser covers the whole client area.
BOOL CWelcomeDlg::OnEraseBkgnd(CDC*) { return TRUE; }
