/*
 * Paints a push button from up to four bitmaps and sets of colours, one for each state, with the
 * caption beside the picture. Creation forces the owner-draw type, which makes Windows ask
 * DrawItem for every paint. The mouse handlers maintain the hover flag, and DrawItem combines it
 * with the state Windows reports to choose a slot. Bitmaps and colours share one slot order:
 * normal, pressed, hover, disabled; an empty slot falls back to normal. The setters only store
 * values, so a change shows at the next paint.
 */
#include "controls/widgets/bitmap_button.h"

#include "controls/widgets/bitmap_mask.h"
#include "controls/widgets/button_hover.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSBitmapButton, CButton)

namespace {
// For example, white, kUnset, red, kUnset is stored as white, white, red, white. If the normal
// colour is kUnset too, the slot stays unset and pick ends at the system colour.
void set_state_colors(COLORREF (&slots)[4], COLORREF normal, COLORREF pressed, COLORREF hover, COLORREF disabled) {
    slots[0] = normal;
    const COLORREF others[3] = {pressed, hover, disabled};
    for (int i = 0; i < 3; ++i) slots[i + 1] = others[i] == CSBitmapButton::kUnset ? normal : others[i];
}

// A state's colour, else the normal state's, else the system's.
COLORREF pick(COLORREF state_color, COLORREF normal, COLORREF system) {
    if (state_color != CSBitmapButton::kUnset) return state_color;
    return normal != CSBitmapButton::kUnset ? normal : system;
}
}  // namespace

CSBitmapButton::CSBitmapButton() {
    std::fill(std::begin(bkColor), std::end(bkColor), kUnset);
    std::fill(std::begin(borderColor), std::end(borderColor), kUnset);
    std::fill(std::begin(textColor), std::end(textColor), kUnset);
}

CSBitmapButton::~CSBitmapButton() { FreeBitmaps(); }

void CSBitmapButton::FreeBitmaps() {
    // LoadBitmap needs an object without a handle, so the slots are emptied before each load;
    // deleting an empty one does nothing.
    for (CBitmap& b : bitmaps) b.DeleteObject();
}

BOOL CSBitmapButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CButton::Create(caption, style, rect, parent, id);
}

BOOL CSBitmapButton::Create(UINT id, const RECT& rect, CWnd* parent) {
    return Create(L"", WS_CHILD | WS_VISIBLE, rect, parent, id);
}

BOOL CSBitmapButton::PreCreateWindow(CREATESTRUCT& cs) {
    // The button type is a number in the low bits, not a set of flags, so the old type must be
    // cleared first: BS_GROUPBOX (7) combined with BS_OWNERDRAW (0xB) would give 0xF.
    cs.style = static_cast<LONG>((static_cast<DWORD>(cs.style) & ~BS_TYPEMASK) | BS_OWNERDRAW);
    return CButton::PreCreateWindow(cs);
}

int CSBitmapButton::OnCreate(LPCREATESTRUCT cs) {
    if (CButton::OnCreate(cs) == -1) return -1;
    toolTip.Create(this);
    return 0;
}

// Only the normal bitmap is required; another name may be null and leaves its slot empty. The
// previous set is gone even on failure, and loading stops at the first error: if the hover bitmap
// fails, normal and pressed stay loaded and disabled is not tried.
BOOL CSBitmapButton::LoadBitmaps(const wchar_t* normal, const wchar_t* pressed, const wchar_t* hover_name,
                                 const wchar_t* disabled) {
    FreeBitmaps();
    const wchar_t* names[4] = {normal, pressed, hover_name, disabled};
    for (int i = 0; i < 4; ++i) {
        if (i > 0 && !names[i]) continue;
        if (!names[i] || !bitmaps[i].LoadBitmap(names[i])) return FALSE;
    }
    return TRUE;
}

BOOL CSBitmapButton::LoadBitmaps(UINT normal, UINT pressed, UINT hover_id, UINT disabled) {
    auto name = [](UINT id) { return id ? MAKEINTRESOURCE(id) : nullptr; };
    if (!normal) {
        FreeBitmaps();
        return FALSE;
    }
    return LoadBitmaps(name(normal), name(pressed), name(hover_id), name(disabled));
}

void CSBitmapButton::SetBkColor(COLORREF n, COLORREF p, COLORREF h, COLORREF d) { set_state_colors(bkColor, n, p, h, d); }
void CSBitmapButton::SetBorderColor(COLORREF n, COLORREF p, COLORREF h, COLORREF d) { set_state_colors(borderColor, n, p, h, d); }
void CSBitmapButton::SetTextColor(COLORREF n, COLORREF p, COLORREF h, COLORREF d) { set_state_colors(textColor, n, p, h, d); }

// Works only once the window exists, since OnCreate makes the tool-tip; an earlier text is
// dropped, not kept for later.
void CSBitmapButton::SetTip(const CString& text) {
    if (toolTip.m_hWnd) toolTip.AddTool(this, text);
}

BOOL CSBitmapButton::PreTranslateMessage(MSG* msg) {
    // The tool-tip learns of mouse messages only through this relay, which runs first because the
    // base class may consume the message.
    if (toolTip.m_hWnd) toolTip.RelayEvent(msg);
    return CButton::PreTranslateMessage(msg);
}

// The tool-tip is a window of the button's own and goes with it.
void CSBitmapButton::OnDestroy() {
    if (toolTip.m_hWnd) toolTip.DestroyWindow();
    CButton::OnDestroy();
}

// Skipping the erase avoids flicker, as DrawItem fills the background itself; when `transparent`
// is set, the pixels already there stay.
BOOL CSBitmapButton::OnEraseBkgnd(CDC*) { return FALSE; }

void CSBitmapButton::OnMouseMove(UINT flags, CPoint point) {
    TrackButtonHover(*this, hover);
    CButton::OnMouseMove(flags, point);
}

void CSBitmapButton::OnMouseLeave() {
    EndButtonHover(*this, hover);
    CButton::OnMouseLeave();
}

void CSBitmapButton::DrawItem(LPDRAWITEMSTRUCT dis) {
    CDC* dc = CDC::FromHandle(dis->hDC);
    if (!dc) return;
    State state = Normal;
    // Pressed wins over disabled, and disabled over hover.
    if (dis->itemState & ODS_SELECTED) state = Pressed;
    else if (dis->itemState & ODS_DISABLED) state = Disabled;
    else if (hover) state = Hover;
    CBitmap* bitmap = bitmaps[state].GetSafeHandle() ? &bitmaps[state] : &bitmaps[Normal];
    // The system fallback follows the hover flag, not the state, so a button pressed while hovered
    // gets the highlight colour if none was set.
    const COLORREF bk = pick(bkColor[state], bkColor[Normal], GetSysColor(hover ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    const COLORREF border =
        pick(borderColor[state], borderColor[Normal], GetSysColor(hover ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
    const COLORREF text = pick(textColor[state], textColor[Normal], GetSysColor(COLOR_BTNTEXT));

    const CRect client(dis->rcItem);
    if (!transparent) dc->FillSolidRect(&client, bk);
    CRect caption_rect = client;
    BITMAP bm{};
    if (bitmap->GetSafeHandle() && bitmap->GetBitmap(&bm)) {
        // With a client width of 100 and a 24-wide bitmap, text on the right puts the bitmap at 0
        // and the caption from 26 to 100; otherwise the bitmap is at 76 and the caption runs from
        // 0 to 74.
        const int x = textPosition == TEXT_POSITION_RIGHT ? 0 : client.Width() - bm.bmWidth;
        DrawTransparentBitmap(dc, *bitmap, x, 0);
        if (textPosition == TEXT_POSITION_RIGHT)
            caption_rect.left = bm.bmWidth + 2;
        else
            caption_rect.right = x - 2;
    }
    CString caption;
    GetWindowText(caption);
    if (!caption.IsEmpty()) {
        CFont* old = font ? dc->SelectObject(font) : nullptr;
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(text);
        dc->DrawText(caption, &caption_rect, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS);
        // The device context belongs to Windows, so its own font goes back in before returning.
        if (old) dc->SelectObject(old);
    }
    // Drawn last so that the frame lies over the background and the bitmap.
    if (GetStyle() & WS_BORDER) {
        CBrush frame(border);
        dc->FrameRect(&client, &frame);
    }
}
