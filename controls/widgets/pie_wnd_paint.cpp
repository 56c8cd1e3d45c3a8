// CSPieWnd: painting of the title, the legend and the pie.
#include "controls/widgets/pie_wnd.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Pie runs counter-clockwise from start to end by default. The two points only set the directions
// of the cutting lines, so they need not lie on the ellipse. The old pen and brush go back in
// before the local ones are destroyed.
void draw_slice(CDC* dc, const CRect& box, CPoint start, CPoint end, int pen_width, COLORREF outline, COLORREF fill) {
    CPen pen(PS_SOLID, pen_width, outline);
    CBrush brush(fill);
    CPen* old_pen = dc->SelectObject(&pen);
    CBrush* old_brush = dc->SelectObject(&brush);
    dc->Pie(&box, start, end);
    dc->SelectObject(old_pen);
    dc->SelectObject(old_brush);
}
}  // namespace

// Walks the items counter-clockwise from three o'clock, turning the running sum of ratios into
// angles. In a box from (0, 0) to (200, 200), ratios 0.25 and 0.75 end at (100, 0) and back at
// (200, 100). The sine is subtracted because y grows downwards.
template <class Fn>
void CSPieWnd::ForEachSlice(const CRect& r, int dy, Fn&& slice) const {
    const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const int radius = std::min(r.Width(), r.Height()) / 2;
    CPoint start(r.right, c.y);
    // Starts at the centre, not at the first start point: a lone item of ratio 1 ends where it
    // starts, and comparing with that point would skip the full disc.
    CPoint last_end = c;
    double cumulative = 0;
    for (const PieItem& item : items) {
        const double before = cumulative;
        cumulative += item.ratio;
        const double a = 2 * PI * cumulative;
        const CPoint end(static_cast<int>(c.x + radius * std::cos(a)), static_cast<int>(c.y - radius * std::sin(a)));
        // An empty item draws nothing (its end is its start, which would make a whole disc),
        // nor does one too thin to reach a pixel beyond the last end.
        if (item.ratio <= 0 || (std::abs(end.x - last_end.x) <= 1 && std::abs(end.y - last_end.y) <= 1)) continue;
        CRect moved = r;
        moved.OffsetRect(0, dy);
        slice(moved, CPoint(start.x, start.y + dy), CPoint(end.x, end.y + dy), item, before);
        // Reached only for drawn slices. After a skipped thin item the start stays put, so the
        // next slice drawn covers its sliver as well.
        start = end;
        last_end = end;
    }
}

void CSPieWnd::OnPaint() {
    CPaintDC dc(this);
    if (memDC.m_hDC) {
        // The picture is completed off-screen and copied in one blit, so no half-drawn state
        // shows.
        Draw(&memDC);
        dc.BitBlt(0, 0, clientRect.Width(), clientRect.Height(), &memDC, 0, 0, SRCCOPY);
    } else {
        Draw(&dc);
    }
}

// Draw fills the whole client area itself; erasing before it would only add flicker.
BOOL CSPieWnd::OnEraseBkgnd(CDC*) { return TRUE; }

// Without a DC this only requests a repaint, as the three part-drawing methods do for their own
// rectangles.
void CSPieWnd::Draw(CDC* dc) {
    if (!dc) {
        InvalidateRect(&clientRect, FALSE);
        return;
    }
    dc->FillSolidRect(&clientRect, bkColor);
    DrawTitle(dc);
    DrawLabel(dc);
    DrawPie(dc);
}

void CSPieWnd::DrawTitle(CDC* dc) {
    if (!dc) {
        InvalidateRect(&titleRect, FALSE);
        return;
    }
    CFont* old = dc->SelectObject(&titleFont);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(titleTextColor);
    CRect r = titleRect;
    dc->DrawText(title, &r, DT_SINGLELINE | DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc->SelectObject(old);
}

void CSPieWnd::DrawLabel(CDC* dc) {
    if (!dc) {
        InvalidateRect(&labelRect, FALSE);
        return;
    }
    const int h = LineHeight(dc);
    CFont* old = dc->SelectObject(&labelFont);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(labelTextColor);
    int y = labelRect.top;
    for (const PieItem& item : items) {
        // The swatch is a square at the right edge, and the text ends 2 pixels before it: with a
        // right edge of 198 and h = 16, the swatch spans x 182 to 198 and the text stops at 180.
        CRect swatch(labelRect.right - h, y, labelRect.right, y + h);
        dc->FillSolidRect(&swatch, item.color);
        dc->Draw3dRect(&swatch, RGB(100, 100, 100), RGB(230, 230, 230));
        swatch.DeflateRect(1, 1);
        dc->Draw3dRect(&swatch, RGB(100, 100, 100), RGB(230, 230, 230));
        CRect text(labelRect.left, y, labelRect.right - h - 2, labelRect.bottom);
        dc->DrawText(LegendText(item), &text, DT_SINGLELINE | DT_RIGHT | DT_NOPREFIX);
        // Must stay the same step per item that CalcClient reserves.
        y += h + 2;
    }
    dc->SelectObject(old);
}

void CSPieWnd::DrawPie(CDC* dc) {
    if (!dc) {
        InvalidateRect(&pieRect, FALSE);
        return;
    }
    CRect r = GetPieRect();
    if (r.IsRectEmpty()) return;
    if (styleEx & PWS_3D) {
        // Leaves room at the bottom, so that the lowest copy, moved down by solidHeight, still
        // ends inside the pie rectangle.
        r.bottom -= solidHeight;
        // The side: copies of the pie stacked from `solidHeight` pixels down to 1.
        for (int d = solidHeight; d >= 1; --d) {
            // The lowest copy comes first and higher ones cover it. Pen width 0 means one pixel,
            // here in the side colour, so the stack shows no outlines.
            ForEachSlice(r, d, [&](const CRect& box, CPoint start, CPoint end, const PieItem& item, double) {
                draw_slice(dc, box, start, end, 0, item.sideColor, item.sideColor);
            });
        }
    }
    const int radius = std::min(r.Width(), r.Height()) / 2;
    const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    CFont* old_font = dc->SelectObject(&titleFont);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(pieRatioTextColor);
    ForEachSlice(r, 0, [&](const CRect& box, CPoint start, CPoint end, const PieItem& item, double before) {
        draw_slice(dc, box, start, end, 1, RGB(255, 255, 255), item.color);
        if (!(styleEx & PWS_RATIOTEXT)) return;
        CString text;
        text.Format(L"%.0f%%", item.ratio * 100);
        // The test compares the slice's ratio with the share of the circumference that the text
        // needs, a fifth added. Text 30 pixels wide on a pie 140 wide needs 36 / 439.8, about
        // 0.082, so a 5% slice stays bare.
        const CSize extent = dc->GetTextExtent(text);
        // Only where the slice's arc is long enough for the text.
        if (extent.cx * 1.2 / PI / box.Width() > item.ratio) return;
        // The text is centred on the slice's middle angle, three fifths of the radius out. With
        // before = 0.25, a ratio of 0.5 and a radius of 70, the angle is pi and the centre lies 42
        // pixels left of the pie's.
        const double middle = 2 * PI * (before + item.ratio / 2);
        const int distance = radius * 3 / 5;
        const CPoint at(static_cast<int>(c.x + distance * std::cos(middle)), static_cast<int>(c.y - distance * std::sin(middle)));
        // Twice the text's size each way, so centring in it does not clip the text.
        CRect place(at.x - extent.cx, at.y - extent.cy, at.x + extent.cx, at.y + extent.cy);
        dc->DrawText(text, &place, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    });
    dc->SelectObject(old_font);
}
