/*
 * Runs a button window from a few state bits in m_dwState: mouse, enable and check messages change
 * them, and OnDraw picks the image or colours from them. A press captures the mouse until release,
 * and a release inside a still pressed button updates the check bit and then sends the command to
 * the parent. Programmatic checks through BM_SETCHECK repaint but send no command. SizeToContent
 * measures what is set at that moment, so images and font must come before it.
 */
#include "controls/bars/lite_tool_button.h"

#include "controls/bars/masked_image_list.h"
#include "platform/winui/winctrl.h"

namespace {
const wchar_t kClassName[] = L"LiteToolButton_$A";
constexpr int kImagesPerButton = 4;

// Images by state.
constexpr int kImageNormal = 0, kImageDown = 1, kImageHover = 2, kImageDisabled = 3;

struct Look {
    COLORREF pen;
    COLORREF text;
};
constexpr Look kDisabledLook{RGB(128, 128, 128), RGB(128, 128, 128)};
constexpr Look kDownLook{RGB(192, 64, 64), RGB(192, 0, 0)};
constexpr Look kHoverLook{RGB(128, 64, 64), RGB(128, 0, 0)};
constexpr Look kNormalLook{RGB(72, 72, 72), RGB(16, 16, 96)};
}  // namespace

// The first button registers the class for the module, and later ones find it and return.
CSLiteToolButton::CSLiteToolButton() {
    WNDCLASS wc{};
    if (GetClassInfo(AfxGetInstanceHandle(), kClassName, &wc)) return;
    wc.style = 0;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kClassName;
    if (!AfxRegisterClass(&wc)) AfxThrowResourceException();
}

// Destroying the window here lets its last messages still reach this class's handlers and members.
CSLiteToolButton::~CSLiteToolButton() {
    if (m_hWnd) DestroyWindow();
}

BOOL CSLiteToolButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(kClassName, caption, style, rect, parent, id);
}

void CSLiteToolButton::SetImages(CBitmap* bitmap) {
    // The size is taken over only on success, so a failed build leaves it at zero.
    m_szImage = CSize(0, 0);
    CSize size;
    if (BuildMaskedImageList(m_imgButton, bitmap, kImagesPerButton, 0, &size)) m_szImage = size;
}

void CSLiteToolButton::SizeToContent() {
    CSize size(0, 0);
    if (HasImages()) {
        if (m_imgButton.GetImageCount() < 1) return;
        size = m_szImage;
    } else {
        CString caption;
        GetWindowText(caption);
        // A null window gives a DC for the screen, which serves for measuring. Without m_hFont the
        // DC's default font is measured, just as OnDraw uses its DC's own.
        CWindowDC desktop(nullptr);
        CFont* old = m_hFont ? desktop.SelectObject(CFont::FromHandle(m_hFont)) : nullptr;
        const CSize extent = desktop.GetTextExtent(caption);
        if (old) desktop.SelectObject(old);
        // A caption 40 by 13 pixels gives a window of 56 by 21.
        size = CSize(extent.cx + 16, extent.cy + 8);
    }
    if (size.cx == 0 && size.cy == 0) return;
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CSLiteToolButton::ChangeState(DWORD set, DWORD clear) {
    // Clearing comes last, so a bit in both masks ends up clear. Pressing a checked, hovered
    // button goes from 0x9 to 0x3: pressed comes in, hover goes, checked stays.
    const DWORD next = (m_dwState | set) & ~clear;
    if (next == m_dwState) return;
    m_dwState = next;
    if (m_hWnd) Invalidate();
}

// ---- painting ----

void CSLiteToolButton::OnPaint() {
    CPaintDC dc(this);
    OnDraw(&dc);
}

void CSLiteToolButton::OnDraw(CDC* dc) {
    const bool disabled = (m_dwState & kDisabled) != 0;
    const bool down = (m_dwState & (kChecked | kPressed)) != 0;
    const bool hover = (m_dwState & kHover) != 0;
    if (HasImages()) {
        // Disabled wins over down, and down over hover, so a checked button under the mouse keeps
        // the down image.
        const int image = disabled ? kImageDisabled : down ? kImageDown : hover ? kImageHover : kImageNormal;
        m_imgButton.Draw(dc, image, CPoint(0, 0), ILD_TRANSPARENT);
        return;
    }
    const Look look = disabled ? kDisabledLook : down ? kDownLook : hover ? kHoverLook : kNormalLook;
    CRect client;
    GetClientRect(&client);
    CPen pen(PS_SOLID, 1, look.pen);
    CPen* old_pen = dc->SelectObject(&pen);
    CGdiObject* old_brush = dc->SelectStockObject(NULL_BRUSH);
    dc->RoundRect(&client, CPoint(5, 5));
    dc->SelectObject(old_brush);
    // The local pen must be out of the DC before it is destroyed.
    dc->SelectObject(old_pen);

    CString caption;
    GetWindowText(caption);
    CRect text = client;
    // The caption moves one pixel right and down with the pressed look.
    if (down && !disabled) text.OffsetRect(1, 1);
    CFont* old_font = m_hFont ? dc->SelectObject(CFont::FromHandle(m_hFont)) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(look.text);
    dc->DrawText(caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (old_font) dc->SelectObject(old_font);
}

// ---- mouse ----

void CSLiteToolButton::OnLButtonDown(UINT, CPoint) {
    if (m_bCaptured) return;
    SetCapture();
    m_bCaptured = TRUE;
    if (!(m_dwState & kDisabled)) ChangeState(kPressed, kHover);
}

void CSLiteToolButton::OnMouseMove(UINT, CPoint point) {
    if (m_bCaptured) {
        if (m_dwState & kDisabled) return;
        CRect client;
        GetClientRect(&client);
        // Dragging out of the button lifts it and dragging back presses it again, so a release
        // outside cancels the click.
        if (client.PtInRect(point)) ChangeState(kPressed, 0);
        else ChangeState(0, kPressed);
        return;
    }
    // Leave tracking ends with each WM_MOUSELEAVE, so it is requested again unless a request for
    // this window is still pending.
    TRACKMOUSEEVENT query{sizeof(TRACKMOUSEEVENT), TME_QUERY, m_hWnd, 0};
    TrackMouseEvent(&query);
    if (!(query.dwFlags & TME_LEAVE) || query.hwndTrack != m_hWnd) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        TrackMouseEvent(&tme);
    }
    ChangeState(kHover, 0);
}

void CSLiteToolButton::OnLButtonUp(UINT, CPoint point) {
    if (!m_bCaptured) return;
    m_bCaptured = FALSE;
    ReleaseCapture();
    CRect client;
    GetClientRect(&client);
    // A click needs all three: released inside, enabled, and still pressed.
    if (!client.PtInRect(point) || (m_dwState & kDisabled) || !(m_dwState & kPressed)) return;
    DWORD next = m_dwState & ~kPressed;
    // Only kCheckMode (3) has bit 0x1. There a pressed, unchecked 0x2 becomes 0x1, and a pressed,
    // checked 0x3 becomes 0; in push mode 0x2 just becomes 0.
    if (m_nCheckMode & 0x1) next ^= kChecked;
    // The new state is stored before the command goes out, so a parent that asks IsChecked in its
    // handler gets the new value.
    m_dwState = next;
    const HWND self = m_hWnd;
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0), reinterpret_cast<LPARAM>(self));
    // The parent may have destroyed the button while it handled the command.
    if (IsWindow(self)) Invalidate();
}

// The checked bit survives the mouse leaving.
void CSLiteToolButton::OnMouseLeave() { ChangeState(0, kPressed | kHover); }

void CSLiteToolButton::OnEnable(BOOL enable) {
    m_bCaptured = FALSE;
    // Only the disabled bit changes, so a checked button is still checked when it is enabled
    // again.
    if (enable) m_dwState &= ~kDisabled;
    else m_dwState |= kDisabled;
    Invalidate();
}

// Tells a dialog's keyboard handling that this window is a button.
UINT CSLiteToolButton::OnGetDlgCode() { return DLGC_BUTTON; }

LRESULT CSLiteToolButton::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_SETFONT:
            m_hFont = reinterpret_cast<HFONT>(wp);
            // The low word of lParam is the sender's request to redraw at once. The button is not
            // resized for the new font.
            if (LOWORD(static_cast<uintptr_t>(lp))) Invalidate();
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(m_hFont);
        case BM_SETCHECK:
            if (wp) ChangeState(kChecked, 0);
            else ChangeState(0, kChecked);
            return 0;
        default: return CWnd::WindowProc(message, wp, lp);
    }
}
