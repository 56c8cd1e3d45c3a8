// The view base's drawing: the off-screen buffer that only grows, the blank content of a plain
// view, invalidation and the fold button of foldable cells.
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_image.h"
#include "app/config/color_scheme.h"
#include "app/pages/base_view.h"
#include "base/common/xpath.h"
#include "platform/image/ximage.h"

#include <boost/serialization/singleton.hpp>

namespace {

// Half of a possibly negative difference, rounded down.
int half_down(int value) { return value >= 0 ? value / 2 : -((-value + 1) / 2); }

// The fold button's picture for the fold type and the client width; null: no button.
const char* fold_image(int fold_type, int client_width)
{
    switch (fold_type) {
        case 1: return "aleft.png";
        // The 10-pixel limit is also used in OnLButtonDown to choose the request, so the two must
        // change together: at width 10 the picture is aleft.png, at 11 aright.png.
        case 2: return client_width > 10 ? "aright.png" : "aleft.png";
        case 4:
        case 8: return "retract_02.png";
        default: return nullptr;
    }
}

}  // namespace

void CBaseView::OnDraw(CDC* dc)
{
    // This must come before the m_dirty test, because a newly made buffer sets the flag. If no
    // buffer can be made, the content is drawn straight to the window on each paint.
    CreateBackBuffer(dc, m_rcClient);
    if (!m_memDC) {
        DrawContent(dc);
        DrawFoldButton(dc);
        m_dirty = false;
        return;
    }
    if (m_dirty) {
        DrawContent(m_memDC.get());
        DrawFoldButton(m_memDC.get());
        m_dirty = false;
    }
    dc->BitBlt(m_rcClient.left, m_rcClient.top, m_rcClient.Width(), m_rcClient.Height(), m_memDC.get(), 0, 0, SRCCOPY);
}

// The buffer is reused when it covers the area in both directions: one of 800x600 serves 640x480.
// An area of 900x500 does not fit, and the new buffer is exactly 900x500. An empty area leaves the
// present buffer alone.
void CBaseView::CreateBackBuffer(CDC* dc, const CRect& rect)
{
    if (!dc || rect.IsRectEmpty()) return;
    if (m_backBuffer && m_memDC && m_memDC->GetCurrentBitmap() == m_backBuffer.get()) {
        BITMAP bm{};
        m_backBuffer->GetBitmap(&bm);
        if (bm.bmWidth >= rect.Width() && bm.bmHeight >= rect.Height()) return;
    }
    FreeBackBuffer();
    auto mem = std::make_unique<CDC>();
    if (!mem->CreateCompatibleDC(dc)) return;
    auto bitmap = std::make_unique<CBitmap>();
    // The bitmap is made from the window's DC: a fresh memory DC holds a monochrome bitmap, and
    // one compatible with it would lose the colours. The members are set only after both objects
    // exist, so a failure leaves them null and OnDraw paints directly.
    if (!bitmap->CreateCompatibleBitmap(dc, rect.Width(), rect.Height())) return;
    m_prevBitmap = mem->SelectObject(bitmap.get());
    m_memDC = std::move(mem);
    m_backBuffer = std::move(bitmap);
    // A new buffer holds nothing yet.
    m_dirty = true;
}

void CBaseView::FreeBackBuffer()
{
    // A bitmap cannot be deleted while it is selected into a DC, so the DC's original bitmap goes
    // back first, then the buffer is freed, then the DC.
    if (m_memDC && m_prevBitmap) m_memDC->SelectObject(m_prevBitmap);
    m_prevBitmap = nullptr;
    m_backBuffer.reset();
    m_memDC.reset();
}

void CBaseView::DrawContent(CDC* dc)
{
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&m_rcClient, XGetColor(1));
    CFont* old_font = dc->SelectObject(XGetFont(6));
    const COLORREF old_color = dc->SetTextColor(XGetColor(9));
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    CRect text = m_rcClient;
    dc->DrawText(L"空页面", -1, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->SetBkMode(old_mode);
    dc->SetTextColor(old_color);
    dc->SelectObject(old_font);
    dc->RestoreDC(saved);
}

void CBaseView::DrawFoldButton(CDC* dc)
{
    const char* image = fold_image(m_foldType, m_rcClient.Width());
    if (!image || !dc) return;
    const std::string path = XPath::CombinePath(XPath::CombinePath(XPath::GetResPath(), m_schemeName), image);
    const CxImage* picture = XGetImage(path);
    if (!picture || !picture->IsValid()) return;
    const int width = static_cast<int>(picture->GetWidth()), height = static_cast<int>(picture->GetHeight());
    // For a picture taller than the cell the difference is negative: -5 gives -3, where plain
    // integer division would give -2.
    const int top = m_rcClient.top + half_down(m_rcClient.Height() - height);
    const CRect button(m_rcClient.left, top, m_rcClient.left + width, top + height);
    picture->Draw(dc->GetSafeHdc(), button);
    // The hit area for OnLButtonDown is recorded only once the picture has been drawn.
    m_foldButton = button;
}

void CBaseView::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_foldType != 0 && m_foldButton.PtInRect(point) && m_ownerFrame && m_ownerFrame->GetSafeHwnd())
        m_ownerFrame->SendMessage(kFoldRequest, m_rcClient.Width() > 10 ? 1 : 2, m_foldType);
    CView::OnLButtonDown(flags, point);
}

// ---- invalidation and layout ----

void CBaseView::InvalidateRect(const CRect& rect)
{
    // The flag is set even without a window, so the first paint after creation draws the content
    // afresh.
    m_dirty = true;
    if (m_hWnd) CWnd::InvalidateRect(&rect, FALSE);
}

void CBaseView::InvalidateClient() { InvalidateRect(m_rcClient); }

void CBaseView::Redraw()
{
    if (m_hWnd) Invalidate(FALSE);
}

void CBaseView::RecalcLayout()
{
    if (m_hWnd) GetClientRect(&m_rcClient);
    InvalidateClient();
}

void CBaseView::OnSize(UINT type, int cx, int cy)
{
    CView::OnSize(type, cx, cy);
    RecalcLayout();
}

// Reporting the background as erased avoids flicker, since OnDraw covers the client area itself.
BOOL CBaseView::OnEraseBkgnd(CDC*) { return TRUE; }

void CBaseView::OnSkinChanged()
{
    m_schemeName = boost::serialization::singleton<ColorScheme>::get_mutable_instance().GetName();
    Redraw();
}
