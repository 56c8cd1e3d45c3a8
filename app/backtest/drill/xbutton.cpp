/*
 * Turns the mouse events passed on by the owner into one of four states and paints the button from
 * that state. The three handlers answer 1 only when SetState saw a change, so the owner redraws no
 * more than needed. A press inside arms the button, and only a release inside while it is still
 * armed posts the command id. A disabled button ignores the mouse until SetEnabled lifts the
 * state.
 */
#include "app/backtest/drill/xbutton.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_selectors.h"
#include "app/shell/xmessage.h"
#include "platform/winui/wnd.h"

namespace {
// Colour-scheme slots of the button texts; the normal one also draws the frame.
constexpr int kNormalColor = 70;
constexpr int kPressedColor = 71;
constexpr int kHoverColor = 72;
constexpr int kDisabledColor = 73;
}  // namespace

XButton::XButton(CWnd* owner) : XWindow(owner) { ApplyColors(); }

// The base runs first, so the border colour set here from the normal text colour is the one that
// stays.
void XButton::ApplyColors() {
    XWindow::ApplyColors();
    m_normalColor = XGetColor(kNormalColor);
    m_pressedColor = XGetColor(kPressedColor);
    m_hoverColor = XGetColor(kHoverColor);
    m_disabledColor = XGetColor(kDisabledColor);
    m_borderColor = m_normalColor;
}

void XButton::Init(CWnd* owner, const RECT& rect, int32_t commandId, const CString& caption) {
    m_owner = owner;
    m_rect = rect;
    m_commandId = commandId;
    m_caption = caption;
}

bool XButton::SetState(int state) {
    const bool changed = state != m_state;
    m_state = state;
    return changed;
}

int XButton::OnMouseMove(UINT flags, int x, int y) {
    const POINT point{x, y};
    if ((m_mouse.x == x && m_mouse.y == y) || m_state == kDisabled) return 0;
    m_mouse = point;
    if (!(flags & MK_LBUTTON)) return SetState(m_rect.PtInRect(point) ? kHover : kNormal) ? 1 : 0;
    // Held: a press that began elsewhere never arms the button.
    if (m_state != kPressed) return SetState(kNormal) ? 1 : 0;
    // An armed button stays pressed even when the pointer leaves it with the mouse button held:
    // coming back and releasing still clicks, while a release outside only returns it to normal.
    return 0;
}

int XButton::OnLButtonDown(UINT, int x, int y) {
    m_mouse = POINT{x, y};
    if (m_state == kDisabled) return 0;
    return SetState(m_rect.PtInRect(m_mouse) ? kPressed : kNormal) ? 1 : 0;
}

int XButton::OnLButtonUp(UINT, int x, int y) {
    m_mouse = POINT{x, y};
    if (m_state == kDisabled) return 0;
    const bool inside = m_rect.PtInRect(m_mouse) != FALSE;
    // Tested before SetState below, which overwrites the pressed state that tells a click from a
    // release after a press elsewhere.
    if (inside && m_state == kPressed) XMsgSender(m_owner).PostCommand(static_cast<unsigned long>(m_commandId));
    return SetState(inside ? kHover : kNormal) ? 1 : 0;
}

COLORREF XButton::TextColor() const {
    switch (m_state) {
        case kPressed: return m_pressedColor;
        case kHover: return m_hoverColor;
        case kDisabled: return m_disabledColor;
        default: return m_normalColor;
    }
}

void XButton::DrawBorder(CDC* dc) {
    CPen pen(PS_SOLID, 1, m_borderColor);
    XPenSelector keepPen(dc, &pen);
    CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&m_rect);
    if (previousBrush) dc->SelectObject(previousBrush);
}

void XButton::Draw(CDC* dc) {
    if (!dc || !m_visible) return;
    const int saved = dc->SaveDC();
    DrawBorder(dc);
    XFontSelector font(dc, m_font);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(TextColor());
    CRect text(m_rect);
    dc->DrawText(m_caption, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc->RestoreDC(saved);
}
