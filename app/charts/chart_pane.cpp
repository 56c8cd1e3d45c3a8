/*
 * Composes a pane at each paint from a buffered picture and quick layers drawn over it. Draw
 * readies the buffer, redraws all of it, the marked columns or nothing, copies it and then paints
 * the layers, which the copy would otherwise cover. m_dirty and m_dirtyColumns carry pending
 * changes from one paint to the next. The mouse handlers store the client point and keep the cross
 * index in step with it.
 */
#include "app/charts/chart_pane.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "platform/winui/wnd.h"

namespace {
constexpr int kBackgroundColor = 1;  // ViewBackground
constexpr int kBorderColor = 4;      // ViewBorder
constexpr int kPaneFont = 16;
}  // namespace

XWindow::XWindow(CWnd* owner) : m_owner(owner), m_borderColor(XGetColor(kBorderColor)), m_font(XGetFont(kPaneFont)) {}

// A virtual call in a destructor runs this class's version, so a subclass override of
// ReleaseBackBuffer is not reached from here.
XWindow::~XWindow() { ReleaseBackBuffer(); }

void XWindow::SetRect(const RECT& rect) {
    if (m_rect.EqualRect(&rect)) return;
    m_rect = rect;
    // SetRect does not mark the content dirty itself; that is left to the Layout override.
    Layout();
}

void XWindow::ClientToLocal(RECT* rect) const {
    CRect r(*rect);
    r.OffsetRect(-m_rect.left, -m_rect.top);
    *rect = r;
}

void XWindow::ClientToLocal(POINT* point) const { point->x -= m_rect.left, point->y -= m_rect.top; }

void XWindow::LocalToClient(RECT* rect) const {
    CRect r(*rect);
    r.OffsetRect(m_rect.left, m_rect.top);
    *rect = r;
}

void XWindow::LocalToClient(POINT* point) const { point->x += m_rect.left, point->y += m_rect.top; }

bool XWindow::HitTest(POINT client) { return m_rect.PtInRect(client); }

void XWindow::ApplyColors() {
    m_bkColor = XGetColor(kBackgroundColor);
    m_borderColor = XGetColor(kBorderColor);
}

void XWindow::InvalidateColumns(int left, int right) {
    // A pane already marked whole needs no columns. Otherwise marks merge into one span: 10 to 20
    // and 50 to 60 become 10 to 60, so the columns between are redrawn too.
    if (m_dirty || right <= left) return;
    const CRect columns(left, 0, right, m_rect.Height());
    if (m_dirtyColumns.IsRectEmpty()) m_dirtyColumns = columns;
    else m_dirtyColumns.UnionRect(&m_dirtyColumns, &columns);
}

void XWindow::Draw(CDC* screen) {
    if (!m_visible || !screen) return;
    PrepareBackBuffer(screen);
    if (!m_dirty && !m_dirtyColumns.IsRectEmpty() && !KeepsPictureBesideColumns()) m_dirty = true;
    if (m_memDC) {
        if (m_dirty) {
            DrawContent(m_memDC.get());
            m_dirty = false;
        } else if (!m_dirtyColumns.IsRectEmpty()) {
            // DrawContent still runs in full, but the clip confines its output to the marked
            // columns. Without the restore the clip would stay and cut later full redraws as well.
            const int saved = m_memDC->SaveDC();
            m_memDC->IntersectClipRect(&m_dirtyColumns);
            DrawContent(m_memDC.get());
            m_memDC->RestoreDC(saved);
        }
        // Uses the pane's size, as the bitmap may be larger.
        screen->BitBlt(m_rect.left, m_rect.top, m_rect.Width(), m_rect.Height(), m_memDC.get(), 0, 0, SRCCOPY);
    } else {
        // Without a buffer the pane-local content goes straight to the pane's place on the screen.
        const int saved = screen->SaveDC();
        screen->OffsetViewportOrg(m_rect.left, m_rect.top);
        DrawContent(screen);
        screen->RestoreDC(saved);
    }
    m_dirtyColumns.SetRectEmpty();
    DrawOverlay(screen);
    if (m_crossShown) DrawCross(screen);
    DrawInfo(screen);
    DrawBorder(screen);
}

void XWindow::ShowCross(bool show) {
    m_crossShown = show;
    // Taken from the last stored mouse point, so the cross need not wait for the next move to find
    // its bar.
    if (show) m_crossIndex = IndexFromPoint(&m_mouse);
}

int XWindow::OnMouseMove(UINT, int x, int y) {
    // Windows can send a mouse move without any movement. The flag is needed because m_lastMove
    // starts at 0,0, and a real first move to that point would be dropped.
    if (m_hasLastMove && m_lastMove.x == x && m_lastMove.y == y) return 0;
    m_lastMove = m_mouse = POINT{x, y};
    m_hasLastMove = true;
    if (m_crossShown) m_crossIndex = IndexFromPoint(&m_mouse);
    return 1;
}

int XWindow::OnLButtonDown(UINT, int x, int y) {
    m_mouse = POINT{x, y};
    if (!m_rect.PtInRect(m_mouse)) return 0;
    if (m_crossShown) m_crossIndex = IndexFromPoint(&m_mouse);
    return 1;
}

int XWindow::OnLButtonUp(UINT, int x, int y) {
    m_mouse = POINT{x, y};
    return m_rect.PtInRect(m_mouse) ? 1 : 0;
}

int XWindow::OnLButtonDblClk(UINT, int x, int y) {
    m_mouse = POINT{x, y};
    if (!m_rect.PtInRect(m_mouse)) return 0;
    // Unlike a single press, a double click updates the index even while the cross is hidden.
    m_crossIndex = IndexFromPoint(&m_mouse);
    return 1;
}

// The qualified name bypasses overrides, so a subclass's left-button action is not triggered by
// the right button.
int XWindow::OnRButtonUp(UINT flags, int x, int y) { return XWindow::OnLButtonUp(flags, x, y); }

void XWindow::PrepareBackBuffer(CDC* screen) {
    const int w = m_rect.Width(), h = m_rect.Height();
    if (w < 1 || h < 1) return;
    if (m_bitmap) {
        BITMAP bm{};
        const bool readable = m_bitmap->GetBitmap(&bm) != 0;
        const bool selected = m_memDC && m_memDC->GetCurrentBitmap() &&
                              m_memDC->GetCurrentBitmap()->GetSafeHandle() == m_bitmap->GetSafeHandle();
        // Kept while it is large enough: a pane that shrinks keeps its bitmap.
        if (readable && selected && bm.bmWidth >= w && bm.bmHeight >= h) return;
        // A GDI bitmap should not be deleted while selected into a DC, so the DC's earlier bitmap
        // goes back first. This is reached when an 800 pixel wide pane grows to 900, but not when
        // it shrinks to 400.
        if (m_memDC && m_previousBitmap) m_memDC->SelectObject(m_previousBitmap);
        m_previousBitmap = nullptr;
        m_bitmap.reset();
    }
    if (!m_owner || !m_owner->GetSafeHwnd()) return;
    if (!m_memDC) {
        m_memDC = std::make_unique<CDC>();
        m_memDC->CreateCompatibleDC(screen);
    }
    m_bitmap = std::make_unique<CBitmap>();
    m_bitmap->CreateCompatibleBitmap(screen, w, h);
    m_previousBitmap = m_memDC->SelectObject(m_bitmap.get());
}

bool XWindow::CoversRect(CDC* screen) {
    if (!m_visible || !screen || m_rect.IsRectEmpty()) return false;
    PrepareBackBuffer(screen);
    const CBitmap* selected = m_memDC ? m_memDC->GetCurrentBitmap() : nullptr;
    // A bitmap whose creation failed has no handle, and the answer is then false.
    return m_bitmap && m_bitmap->GetSafeHandle() && selected && selected->GetSafeHandle() == m_bitmap->GetSafeHandle();
}

void XWindow::ReleaseBackBuffer() {
    // The order matters: deselect the bitmap, delete it, then delete the DC.
    if (m_memDC && m_previousBitmap) m_memDC->SelectObject(m_previousBitmap);
    m_previousBitmap = nullptr;
    m_bitmap.reset();
    m_memDC.reset();
}

void XWindow::DrawContent(CDC* dc) {
    if (m_bkColor != kNoColor) dc->FillSolidRect(0, 0, m_rect.Width(), m_rect.Height(), m_bkColor);
}

void XWindow::DrawBorder(CDC* screen) {
    CPen pen(PS_SOLID, 1, m_borderColor);
    XPenSelector keep(screen, &pen);
    const CRect& r = m_rect;
    const struct {
        uint32_t flag;
        POINT from, to;
    } lines[] = {{kLeftBorder, {r.left, r.top}, {r.left, r.bottom}},
                 {kRightBorder, {r.right, r.top}, {r.right, r.bottom}},
                 {kTopBorder, {r.left, r.top}, {r.right, r.top}},
                 {kBottomBorder, {r.left, r.bottom}, {r.right, r.bottom}}};
    for (const auto& line : lines) {
        if (!(m_border & line.flag)) continue;
        screen->MoveTo(line.from);
        // LineTo leaves out its end pixel. The right and bottom lines sit at r.right and r.bottom,
        // one pixel beyond the area that is copied.
        screen->LineTo(line.to);
    }
}
