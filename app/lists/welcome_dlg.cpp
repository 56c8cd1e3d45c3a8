#include "app/lists/welcome_dlg.h"

#include "base/common/xstr.h"
#include "platform/browser/web_browser.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {

void RegisterWelcomeTemplate()
{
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

CWelcomeDlg::CWelcomeDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_browser(std::make_unique<CWebBrowser2>())
{
    RegisterWelcomeTemplate();
}

CWelcomeDlg::~CWelcomeDlg() = default;

void CWelcomeDlg::SetUrl(const std::string& url) { m_url = XStr::ASC2UNC(url).GetString(); }

BOOL CWelcomeDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // The page is 622 pixels wide and 500 high below the caption.
    const int height = ::GetSystemMetrics(SM_CYSIZE) + 500;
    SetWindowPos(nullptr, 0, 0, 622, height, SWP_NOMOVE | SWP_NOZORDER);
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
    if (!m_browser->GetSafeHwnd()) return;
    CRect client;
    GetClientRect(&client);
    m_browser->MoveWindow(&client);
    m_browser->Invalidate();
}

// The browser covers the whole client area.
BOOL CWelcomeDlg::OnEraseBkgnd(CDC*) { return TRUE; }
