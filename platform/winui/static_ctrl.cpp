// The static class: labels, pictures, frames and etched lines. A label without SS_NOTIFY lets
// the mouse through to its parent; with it, clicks are reported (STN_CLICKED, STN_DBLCLK).
#include "platform/winui/commctrl.h"
#include "platform/winui/control_impl.h"

namespace qen::winui {
namespace {
// Serves the messages of static windows: static_proc passes each one to class_proc with
// StaticState as the state type, and proc answers it. Painting runs from WM_PAINT or
// WM_PRINTCLIENT through paint_message into paint, where the SS_TYPEMASK part of the style picks
// one drawing branch and the label types go on to the text code. The style is read from the window
// on each message, so there is no cached copy to keep in step. The image handle lives here between
// messages, and changes to image, text, font or enabled state invalidate the window so that the
// next paint shows them.
struct StaticState : ClassState {
    explicit StaticState(HWND h) : hwnd(h) {}
    const HWND hwnd;
    // Borrowed from whoever set it: nothing in this struct frees it, and a setter message hands
    // the old handle back to its sender.
    HANDLE image = nullptr;
    UINT image_type = IMAGE_BITMAP;

    LRESULT proc(UINT message, WPARAM wp, LPARAM lp);
    void paint(CDC& dc);
};

// Builds the DT_ flags in steps, where later ones may override the type's choice. SS_CENTER with
// SS_CENTERIMAGE starts with DT_WORDBREAK, then loses it and ends as DT_CENTER, DT_EXPANDTABS,
// DT_VCENTER and DT_SINGLELINE.
UINT text_format(DWORD style) {
    UINT f = 0;
    switch (style & SS_TYPEMASK) {
        case SS_CENTER: f = DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS; break;
        case SS_RIGHT: f = DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS; break;
        case SS_SIMPLE: f = DT_LEFT | DT_SINGLELINE; break;
        case SS_LEFTNOWORDWRAP: f = DT_LEFT | DT_EXPANDTABS; break;
        default: f = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
    }
    // DrawText honours DT_VCENTER just for single-line text, so word breaking has to go.
    if (style & SS_CENTERIMAGE) f = (f & ~DT_WORDBREAK) | DT_VCENTER | DT_SINGLELINE;
    if (style & SS_NOPREFIX) f |= DT_NOPREFIX;
    // The ellipsis styles are values of one field: SS_WORDELLIPSIS has the bits of the other two,
    // so testing single bits would confuse them.
    switch (style & SS_ELLIPSISMASK) {
        case SS_ENDELLIPSIS: f |= DT_END_ELLIPSIS; break;
        case SS_PATHELLIPSIS: f |= DT_PATH_ELLIPSIS; break;
        case SS_WORDELLIPSIS: f |= DT_WORD_ELLIPSIS; break;
        default: break;
    }
    return f;
}

void StaticState::paint(CDC& dc) {
    CRect rc;
    GetClientRect(hwnd, &rc);
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    const DWORD type = style & SS_TYPEMASK;
    // The parent draws the whole control, so this returns before the background is touched.
    if (type == SS_OWNERDRAW) {
        DRAWITEMSTRUCT dis{ODT_STATIC, static_cast<UINT>(GetDlgCtrlID(hwnd)), 0, ODA_DRAWENTIRE,
                           IsWindowEnabled(hwnd) ? 0u : ODS_DISABLED, hwnd, dc.m_hDC, rc, 0};
        // SendMessage returns after the parent has handled the message, so the structure can live
        // on the stack.
        if (HWND parent = notify_target(hwnd)) SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        return;
    }
    const CtlColors colors = ask_ctl_colors(hwnd, WM_CTLCOLORSTATIC, dc.m_hDC);
    // A hollow brush would leave old pixels in place, as WM_ERASEBKGND paints nothing here; the
    // parent's background is copied instead.
    if (colors.hollow()) copy_parent_background(hwnd, dc);
    else dc.FillRect(&rc, CBrush::FromHandle(colors.brush));
    switch (type) {
        case SS_BLACKRECT: dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOWFRAME)); return;
        case SS_GRAYRECT: dc.FillSolidRect(&rc, GetSysColor(COLOR_BTNSHADOW)); return;
        case SS_WHITERECT: dc.FillSolidRect(&rc, GetSysColor(COLOR_WINDOW)); return;
        case SS_BLACKFRAME: dc.Draw3dRect(&rc, GetSysColor(COLOR_WINDOWFRAME), GetSysColor(COLOR_WINDOWFRAME)); return;
        case SS_GRAYFRAME: dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW)); return;
        case SS_WHITEFRAME: dc.Draw3dRect(&rc, GetSysColor(COLOR_WINDOW), GetSysColor(COLOR_WINDOW)); return;
        // A dark row with a light row below it looks engraved; the rest of a taller control stays
        // background.
        case SS_ETCHEDHORZ:
            dc.FillSolidRect(rc.left, rc.top, rc.Width(), 1, GetSysColor(COLOR_BTNSHADOW));
            dc.FillSolidRect(rc.left, rc.top + 1, rc.Width(), 1, GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        case SS_ETCHEDVERT:
            dc.FillSolidRect(rc.left, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNSHADOW));
            dc.FillSolidRect(rc.left + 1, rc.top, 1, rc.Height(), GetSysColor(COLOR_BTNHIGHLIGHT));
            return;
        // Two nested one-pixel frames with swapped colours: in a 100 by 50 control the inner one
        // runs from 1,1 to 99,49.
        case SS_ETCHEDFRAME: {
            CRect r = rc;
            dc.Draw3dRect(&r, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            r.DeflateRect(1, 1);
            dc.Draw3dRect(&r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
            return;
        }
        case SS_BITMAP: {
            BITMAP bm{};
            // With no image, or one GetObject cannot describe, just the background shows.
            if (!image || !GetObject(image, sizeof(bm), &bm)) return;
            CDC mem;
            mem.CreateCompatibleDC(&dc);
            HGDIOBJ old = SelectObject(mem.m_hDC, image);
            // Stretching wins over centring when both styles are set. Centred, a 32 by 32 bitmap
            // in a 100 by 40 control lands at 34,4; a larger one gets a negative offset and is cut
            // on both sides.
            if (style & SS_REALSIZECONTROL)
                dc.StretchBlt(0, 0, rc.Width(), rc.Height(), &mem, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
            else if (style & SS_CENTERIMAGE)
                dc.BitBlt((rc.Width() - bm.bmWidth) / 2, (rc.Height() - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
            else
                dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &mem, 0, 0, SRCCOPY);
            // The caller's bitmap must be out of the memory DC before that DC is destroyed.
            SelectObject(mem.m_hDC, old);
            return;
        }
        case SS_ICON:
            // Zero width and height without DI_DEFAULTSIZE mean the icon's own size.
            if (image) DrawIconEx(dc.m_hDC, 0, 0, static_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
            return;
        default: break;
    }
    const std::wstring text = window_text(hwnd);
    CFont* old_font = dc.SelectObject(CFont::FromHandle(window_font(hwnd)));
    // A disabled label ignores the text colour the parent chose.
    dc.SetTextColor(IsWindowEnabled(hwnd) ? colors.text : GetSysColor(COLOR_GRAYTEXT));
    dc.SetBkColor(colors.back);
    dc.SetBkMode(colors.bk_mode);
    if (style & SS_SUNKEN) {
        dc.Draw3dRect(&rc, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
        rc.DeflateRect(1, 1);
    }
    dc.DrawText(text.c_str(), static_cast<int>(text.size()), &rc, text_format(style));
    dc.SelectObject(old_font);
}

LRESULT StaticState::proc(UINT message, WPARAM wp, LPARAM lp) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    switch (message) {
        case WM_PAINT: case WM_PRINTCLIENT: return paint_message(hwnd, wp, [this](CDC& dc) { paint(dc); });
        // Claims the erase without painting, because paint fills the background itself; erasing
        // here too would flicker.
        case WM_ERASEBKGND: return TRUE;
        case WM_NCHITTEST: return (style & SS_NOTIFY) ? DefWindowProc(hwnd, message, wp, lp) : HTTRANSPARENT;
        case WM_LBUTTONDOWN:
            if (style & SS_NOTIFY) command_parent(hwnd, STN_CLICKED);
            return 0;
        case WM_LBUTTONDBLCLK:
            if (style & SS_NOTIFY) command_parent(hwnd, STN_DBLCLK);
            return 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        // STM_SETICON carries the handle in wp, STM_SETIMAGE in lp with the image kind in wp. A
        // null handle clears the picture.
        case STM_SETIMAGE: case STM_SETICON: {
            HANDLE old = image;
            image = reinterpret_cast<HANDLE>(message == STM_SETICON ? wp : lp);
            image_type = message == STM_SETICON ? IMAGE_ICON : static_cast<UINT>(wp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return reinterpret_cast<LRESULT>(old);
        }
        case STM_GETIMAGE: case STM_GETICON: return reinterpret_cast<LRESULT>(image);
        case WM_SETTEXT: case WM_SETFONT: case WM_ENABLE: {
            // The default handling comes first so that the new text, font or state is stored
            // before the repaint.
            const LRESULT r = DefWindowProc(hwnd, message, wp, lp);
            InvalidateRect(hwnd, nullptr, TRUE);
            return r;
        }
        default: return DefWindowProc(hwnd, message, wp, lp);
    }
}
}  // namespace

LRESULT static_proc(HWND hwnd, UINT message, WPARAM wp, LPARAM lp) { return class_proc<StaticState>(hwnd, message, wp, lp); }

}  // namespace qen::winui
