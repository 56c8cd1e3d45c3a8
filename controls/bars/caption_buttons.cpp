/*
 * Paints the caption buttons and tracks whether the mouse is over them. UpdateHover asks the owner
 * for a repaint through Draw without a context and records the new m_wState; the owner's painter
 * then calls Draw with a context, and DrawFrame and DrawFace choose their look by that state. The
 * glyph classes paint the shared hover fill first and their symbol over it.
 */
#include "controls/bars/caption_buttons.h"

#include <cstddef>

// Adding 40 turns 205 into 245, but 230 into 14; subtracting 40 turns 20 into 236.
COLORREF ShiftColorChannels(COLORREF color, int delta) {
    auto shift = [delta](BYTE channel) { return static_cast<BYTE>((channel + delta) & 0xFF); };
    return RGB(shift(GetRValue(color)), shift(GetGValue(color)), shift(GetBValue(color)));
}

// ---- CSDrawButton ----

CSDrawButton::CSDrawButton() = default;
CSDrawButton::~CSDrawButton() = default;

void CSDrawButton::SetOwner(CWnd* owner) { m_pOwner = owner; }

void CSDrawButton::Draw(CDC* dc) {
    if (dc) {
        DrawFrame(dc);
        DrawFace(dc);
        return;
    }
    // Without RDW_UPDATENOW this only marks the area, so the painting happens later. Before the
    // owner has a window, nothing is done.
    if (m_pOwner && m_pOwner->m_hWnd) m_pOwner->RedrawWindow(&m_rect, nullptr, RDW_FRAME | RDW_NOCHILDREN | RDW_INVALIDATE);
}

void CSDrawButton::DrawFrame(CDC* dc) {
    const COLORREF dark = RGB(100, 100, 100), light = RGB(200, 200, 200);
    if (m_wState == kPressed) dc->Draw3dRect(&m_rect, dark, light);
    else dc->Draw3dRect(&m_rect, light, dark);
}

void CSDrawButton::DrawFace(CDC* dc) {
    CRect face = m_rect;
    face.DeflateRect(1, 1);
    dc->FillSolidRect(&face, RGB(150, 150, 150));
}

// ---- the glyph buttons ----

void CSIconDrawButton::DrawFrame(CDC* dc) {
    // A normal button draws neither frame nor fill, so the band must be painted beneath it first.
    if (m_wState == kNormal) return;
    const COLORREF frame = ShiftColorChannels(m_clrBack, -40);
    dc->Draw3dRect(&m_rect, frame, frame);
}

void CSIconDrawButton::DrawFace(CDC* dc) {
    if (m_wState == kNormal) return;
    CRect face = m_rect;
    face.DeflateRect(1, 1);
    dc->FillSolidRect(&face, ShiftColorChannels(m_clrBack, 40));
}

BOOL CSIconDrawButton::UpdateHover(CPoint point) {
    const BOOL inside = m_rect.PtInRect(point);
    // A pressed button counts as not hovered: the next move repaints it either way.
    if (static_cast<WORD>(inside ? kHover : kNormal) == m_wState) return inside;
    // The repaint is only queued here, so it will see the state set at the end of this method.
    Draw(nullptr);
    if (m_pToolTip && m_pToolTip->m_hWnd) {
        if (inside) {
            // The tool belongs to the whole owner under id 0, so an earlier text must be removed
            // before this button's text is added.
            m_pToolTip->DelTool(m_pOwner, 0);
            m_pToolTip->AddTool(m_pOwner, m_strToolTip, nullptr, 0);
            m_pToolTip->Activate(TRUE);
        } else {
            m_pToolTip->Activate(FALSE);
        }
    }
    m_wState = inside ? kHover : kNormal;
    return inside;
}

namespace {
// A polyline of up to four points, offsets from the button's top-left corner.
struct Stroke {
    // Only this many entries of points are used; the rest stay zero.
    int count;
    POINT points[4];
};

// Pen lines from point to point in the fore colour; each ends one pixel short, as LineTo draws.
template <size_t N>
void draw_strokes(CDC* dc, const CRect& at, COLORREF color, const Stroke (&strokes)[N]) {
    CPen pen(PS_SOLID, 1, color);
    CPen* old = dc->SelectObject(&pen);
    for (const Stroke& s : strokes) {
        dc->MoveTo(at.left + s.points[0].x, at.top + s.points[0].y);
        for (int i = 1; i < s.count; ++i) dc->LineTo(at.left + s.points[i].x, at.top + s.points[i].y);
    }
    // The pen must leave the DC before its destructor deletes it.
    dc->SelectObject(old);
}

// The stroke from {2, 8} to {11, 8} colours x offsets 2 to 10.
constexpr Stroke kUprightPin[] = {{4, {{4, 8}, {4, 2}, {8, 2}, {8, 8}}}, {2, {{7, 2}, {7, 8}}},
                                  {2, {{2, 8}, {11, 8}}}, {2, {{6, 8}, {6, 12}}}};
constexpr Stroke kLyingPin[] = {{4, {{5, 4}, {11, 4}, {11, 8}, {5, 8}}}, {2, {{5, 7}, {11, 7}}},
                                {2, {{5, 2}, {5, 11}}}, {2, {{1, 6}, {5, 6}}}};
}  // namespace

void CSIconCloseDrawButton::DrawFace(CDC* dc) {
    CSIconDrawButton::DrawFace(dc);
    // The symbol font's cross, sized in points so that it keeps its pixel size at any resolution.
    CFont font;
    // The size is in tenths of a point: 75 at 96 dpi is 10 pixels, and at 192 dpi it becomes 38,
    // again about 10 pixels.
    font.CreatePointFont(MulDiv(75, 96, dc->GetDeviceCaps(LOGPIXELSX)), L"Marlett", dc);
    CFont* old = dc->SelectObject(&font);
    const int mode = dc->SetBkMode(TRANSPARENT);
    const COLORREF text = dc->SetTextColor(m_clrFore);
    dc->TextOut(m_rect.left + 2, m_rect.top + 2, L"r", 1);
    dc->SetTextColor(text);
    dc->SetBkMode(mode);
    dc->SelectObject(old);
}

void CSIconVStudDrawButton::DrawFace(CDC* dc) {
    CSIconDrawButton::DrawFace(dc);
    draw_strokes(dc, m_rect, m_clrFore, kUprightPin);
}

void CSIconHStudDrawButton::DrawFace(CDC* dc) {
    CSIconDrawButton::DrawFace(dc);
    draw_strokes(dc, m_rect, m_clrFore, kLyingPin);
}
