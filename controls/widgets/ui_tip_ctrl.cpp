/*
 * Runs a small pop-up window whose opacity is moved by two timers. Show measures the text, places
 * the window and starts the fade-in; Hide starts the fade-out, which hides the window at zero.
 * Each stops the other's timer, and both work on the same `alpha`, so a tip called back in
 * mid-fade goes on from its present opacity. Without layering, showing and hiding take effect at
 * once. The font should be set before Show, which sizes the window by it.
 */
#include "controls/widgets/ui_tip_ctrl.h"

#include "controls/widgets/ui_common.h"

IMPLEMENT_DYNAMIC(CUiTipCtrl, CWnd)

namespace {
constexpr UINT_PTR kFadeIn = 1, kFadeOut = 2;
}

CUiTipCtrl::SetLayeredWindowAttributesFn CUiTipCtrl::m_lpfnSetLayeredWindowAttributes = nullptr;

CUiTipCtrl::CUiTipCtrl() {
    RegisterControlClass(CLASSNAME, CS_DBLCLKS, GetSysColorBrush(COLOR_INFOBK));
    layered = InitLayeredWindows() != FALSE;
}

CUiTipCtrl::~CUiTipCtrl() = default;

BOOL CUiTipCtrl::InitLayeredWindows() {
    if (!m_lpfnSetLayeredWindowAttributes) m_lpfnSetLayeredWindowAttributes = &::SetLayeredWindowAttributes;
    return m_lpfnSetLayeredWindowAttributes != nullptr;
}

BOOL CUiTipCtrl::Create(CWnd* parent) {
    const DWORD ex = WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST | (layered ? WS_EX_LAYERED : 0);
    return CreateEx(ex, CLASSNAME, nullptr, WS_POPUP | WS_BORDER, 0, 0, 0, 0, parent ? parent->m_hWnd : nullptr,
                    nullptr);
}

void CUiTipCtrl::SetFont(CFont* f) {
    // Copies the description, so the tip does not depend on the caller's font; the present font is
    // kept if the description cannot be read.
    LOGFONT lf{};
    if (!f || !f->GetLogFont(&lf)) return;
    font.DeleteObject();
    font.CreateFontIndirect(&lf);
}

BOOL CUiTipCtrl::Show(CRect rect, const CPoint& offset, const wchar_t* tip_text, UINT tip_format) {
    if (!m_hWnd) return FALSE;
    if (rect.EqualRect(&anchorRect)) return IsWindowVisible();
    anchorRect = rect;
    text = tip_text;
    format = tip_format;
    CSize extent;
    {
        CClientDC dc(this);
        CFont* old = font.GetSafeHandle() ? dc.SelectObject(&font) : nullptr;
        extent = dc.GetTextExtent(text);
        if (old) dc.SelectObject(old);
    }
    // An 80 by 16 text anchored at (100, 50) with offset (0, 30) gives a window from (100, 80) to
    // (190, 102).
    windowRect = CRect(CPoint(rect.left + offset.x, rect.top + offset.y), CSize(extent.cx + 10, extent.cy + 6));
    KillTimer(kFadeOut);
    SetWindowPos(&wndTop, windowRect.left, windowRect.top, windowRect.Width(), windowRect.Height(),
                 SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    if (!layered) return TRUE;
    if (alpha < 255) {
        KillTimer(kFadeOut);
        // 255 / 10 gives 25 steps, so 500 / 25 = 20 ms between ticks. fadeStep has to stay between
        // 1 and 255, or a division by zero follows.
        SetTimer(kFadeIn, static_cast<UINT>(fadeInTime / (255 / fadeStep)));
    }
    ApplyAlpha();
    return TRUE;
}

void CUiTipCtrl::Hide() {
    // Cleared first, so that the next Show for the same rectangle is not taken for a repeat.
    anchorRect.SetRectEmpty();
    if (!m_hWnd || !IsWindowVisible()) return;
    if (!layered) {
        ShowWindow(SW_HIDE);
        return;
    }
    KillTimer(kFadeIn);
    SetTimer(kFadeOut, static_cast<UINT>(fadeOutTime / (255 / fadeStep)));
}

void CUiTipCtrl::ApplyAlpha() {
    if (m_lpfnSetLayeredWindowAttributes) m_lpfnSetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(alpha), LWA_ALPHA);
}

void CUiTipCtrl::OnTimer(UINT_PTR id) {
    if (id == kFadeIn) {
        if (alpha > 254) {
            alpha = 255;
            KillTimer(kFadeIn);
            return;
        }
        Invalidate(FALSE);
        alpha += fadeStep;
        if (alpha >= 255) {
            // Clamped because ApplyAlpha casts to BYTE: 250 + 10 = 260 would wrap to 4, almost
            // transparent.
            alpha = 255;
            KillTimer(kFadeIn);
        }
        ApplyAlpha();
        return;
    }
    if (id == kFadeOut) {
        if (alpha > 0) {
            Invalidate(FALSE);
            alpha -= fadeStep;
        }
        if (alpha <= 0) {
            alpha = 0;
            KillTimer(kFadeOut);
            if (IsWindowVisible()) ShowWindow(SW_HIDE);
        }
        ApplyAlpha();
        return;
    }
    CWnd::OnTimer(id);
}

int CUiTipCtrl::OnMouseActivate(CWnd*, UINT, UINT) { return MA_NOACTIVATE; }

void CUiTipCtrl::OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 240));
    CFont* old = font.GetSafeHandle() ? dc.SelectObject(&font) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    CRect text_rect(r.left + 2, r.top, r.right - 3, r.bottom);
    dc.DrawText(text, &text_rect, DT_SINGLELINE | DT_VCENTER);
    if (old) dc.SelectObject(old);
}

BOOL CUiTipCtrl::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }
