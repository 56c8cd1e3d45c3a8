/*
 * Shows a small white box with an animated picture and a line of text. The template is registered
 * by the constructor, the controls are attached in OnInitDialog, and from then on the show and
 * hide messages start and stop the animation.
 */
#include "app/alerts/request_dlg.h"

#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "controls/widgets/color_controls.h"
#include "controls/widgets/gif_picture.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/resource.h"

#include <mutex>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlue = RGB(0, 0, 255);

void RegisterRequestTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        using D = CRequestDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"数据请求";
        t.cx = 220;
        t.cy = 64;
        t.style = WS_POPUP | WS_CAPTION | DS_CENTER | DS_SETFONT;
        t.items = {
            dlg::Control(L"", D::kPicture, ANIMATED_PICTURE_CLASS, 0, 94, 6, 32, 24),
            dlg::CText(L"", D::kText, 4, 38, 212, 12),
        };
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CRequestDlg::CRequestDlg(CWnd* parent)
    : CDialog(kTemplate, parent), m_picture(std::make_unique<CSGifPicture>()), m_text(std::make_unique<CStaticEx>())
{
    RegisterRequestTemplate();
}

CRequestDlg::~CRequestDlg() = default;

// OnInitDialog runs within this call; SetText needs the text control it attaches, so it comes
// after.
BOOL CRequestDlg::CreateModeless() { return CDialog::Create(kTemplate, m_pParentWnd); }

BOOL CRequestDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_picture->SubclassDlgItem(kPicture, this);
    m_picture->SetBkColor(kWhite);
    // Without the picture the box still says what it waits for.
    m_pictureLoaded = m_picture->Load(XStr::ASC2UNC(XPath::GetResPath() + "/loading.gif"));
    // Covers a box that is visible already; otherwise OnShowWindow starts the picture.
    if (m_pictureLoaded && IsWindowVisible()) m_picture->Draw();
    m_text->SubclassDlgItem(kText, this);
    m_text->SetBkColor(kWhite);
    m_text->SetForeColor(kBlue);
    return TRUE;
}

void CRequestDlg::SetText(const CString& text) { m_text->SetWindowText(text); }

void CRequestDlg::OnShowWindow(BOOL show, UINT status)
{
    CDialog::OnShowWindow(show, status);
    // A show message can arrive before OnInitDialog has attached the picture.
    if (!m_picture->GetSafeHwnd()) return;
    // Each showing starts the turn again; a hidden box does not turn.
    if (show && !m_picture->IsRunning())
        m_picture->Draw();
    else if (!show && m_picture->IsRunning())
        m_picture->Stop();
}

BOOL CRequestDlg::OnEraseBkgnd(CDC* dc)
{
    CRect client;
    GetClientRect(&client);
    // The same white as behind the picture and the text, so the controls leave no visible edges.
    // Returning TRUE tells Windows that the erasing is done.
    dc->FillSolidRect(&client, kWhite);
    return TRUE;
}

void CRequestDlg::OnDestroy()
{
    // Stops the animation while the picture still has its window.
    if (m_picture->GetSafeHwnd() && m_picture->IsRunning()) m_picture->Stop();
    CDialog::OnDestroy();
}
