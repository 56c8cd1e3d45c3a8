/*
 * Shows a centred picture with a caption beneath it and posts a command to the owner frame when
 * the picture is clicked. The picture is loaded when the window is created, placed by each layout
 * and painted by DrawContent; the rectangle from the layout serves both the drawing and the click
 * test. Without a valid picture the view is only a filled background, and a click just goes to the
 * base class.
 */
#include "app/pages/containers/create_page_view.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/shell/xmessage.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "platform/image/ximage.h"

IMPLEMENT_DYNCREATE(CCreatePageView, CBaseView)

namespace {
// The caption sits this far below the picture.
constexpr int kCaptionGap = 8;
}  // namespace

CCreatePageView::CCreatePageView() = default;

CCreatePageView::~CCreatePageView() = default;

bool CCreatePageView::HasPicture() const { return m_picture && m_picture->IsValid(); }

int CCreatePageView::OnCreate(LPCREATESTRUCT cs)
{
    if (CBaseView::OnCreate(cs) == -1) return -1;
    m_picture = std::make_unique<CxImage>();
    const std::string path = XPath::CombinePath(XPath::GetResPath(), kPictureFile);
    // A failed load does not stop the window from being created; HasPicture then keeps the later
    // steps away from the picture.
    m_picture->Load(XStr::ASC2UNC(path).GetString(), CXIMAGE_FORMAT_UNKNOWN);
    return 0;
}

void CCreatePageView::RecalcLayout()
{
    // The base call comes first because it refreshes m_rcClient, from which the position is
    // computed.
    CBaseView::RecalcLayout();
    if (!HasPicture()) return;
    const int width = static_cast<int>(m_picture->GetWidth()), height = static_cast<int>(m_picture->GetHeight());
    // With a client area from 0 to 800 and a picture 101 wide, left is 400 - 50 = 350 and right is
    // 451.
    m_pictureRect.left = (m_rcClient.left + m_rcClient.right) / 2 - width / 2;
    m_pictureRect.right = m_pictureRect.left + width;
    m_pictureRect.top = (m_rcClient.top + m_rcClient.bottom) / 2 - height / 2;
    m_pictureRect.bottom = m_pictureRect.top + height;
}

void CCreatePageView::DrawContent(CDC* dc)
{
    dc->FillSolidRect(&m_rcClient, XGetColor(1));
    if (!HasPicture()) return;
    m_picture->Draw(dc->GetSafeHdc(), m_pictureRect);
    CFont* old_font = dc->SelectObject(XGetFont(23));
    const COLORREF old_color = dc->SetTextColor(XGetColor(9));
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    // The band runs from the gap below the picture to the bottom edge, and the text is centred
    // only horizontally, so it sits at the top of the band.
    CRect band(m_rcClient.left, m_pictureRect.bottom + kCaptionGap, m_rcClient.right, m_rcClient.bottom);
    dc->DrawText(L"创建新版面", -1, &band, DT_CENTER | DT_SINGLELINE);
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_color);
    dc->SelectObject(old_font);
}

// InvalidateClient marks the buffer as stale, so the next paint runs DrawContent again instead of
// copying the old image.
void CCreatePageView::Redraw() { InvalidateClient(); }

void CCreatePageView::OnLButtonDown(UINT flags, CPoint point)
{
    if (HasPicture() && m_pictureRect.PtInRect(point)) XMsgSender(m_ownerFrame).PostCommand(kCreatePageCommand);
    CBaseView::OnLButtonDown(flags, point);
}
