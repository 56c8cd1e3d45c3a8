/*
 * Draws a line from start to end with a date-time label beside it near the bottom of the
 * rectangle. Everything is in pixels prepared beforehand; Draw only chooses the label's side and
 * height, and HitTest uses the same line ends and the two handles.
 */
#include "app/charts/draw_time_line.h"

#include "app/charts/chart_selectors.h"
#include "app/charts/draw_geometry.h"
#include "app/charts/shape_text.h"

namespace {
constexpr int kFallbackFont = 14;
constexpr int kBottomGap = 20;
}  // namespace

void XDrawTimeLine::Reset() {
    pen.Reset();
    start = end = handle1 = handle2 = POINT{};
}

int XDrawTimeLine::HitTest(POINT point) const {
    if (IsPointNear(handle1, point) || IsPointNear(handle2, point)) return kOnHandle;
    return IsNearSegment(start, end, point) ? kOnLine : kMiss;
}

void XDrawTimeLine::Draw(CDC* dc) {
    const int x = start.x;
    if (!dc || x < rect.left || x > rect.right) return;
    XShapeText text(dc, ShapeFont(font, kFallbackFont), pen.color);
    {
        // The selector is destroyed before the pen it selected, and both are gone before the label
        // is drawn.
        CPen line(pen.style, pen.width, pen.color);
        XPenSelector keep(dc, &line);
        dc->MoveTo(start);
        dc->LineTo(end);
    }
    if (labels.empty() || !labels.front().isvalid()) return;
    const qen::xdatetime& t = labels.front();
    CString label;
    label.Format(L"%04d/%02d/%02d %02d:%02d:%02d", t.get_year(), t.get_month(), t.get_day(), t.get_hour(),
                 t.get_minute(), t.get_second());
    const CSize size = dc->GetTextExtent(label);
    // With rect.left 0 and a label 110 wide, x = 80 puts the label at 81, while x = 200 puts it at
    // 89 to 199.
    const bool right = x - rect.left < size.cx;
    const int left = right ? x + 1 : x - 1 - size.cx;
    // Level 0 starts 20 pixels above the bottom; level 2 with a text height of 14 starts 48 above
    // it.
    const int top = rect.bottom - (level * size.cy + kBottomGap);
    DrawShapeLabel(dc, label, RECT{left, top, left + size.cx, top + size.cy}, DT_VCENTER);
}

void XDrawTimeLine::DrawSelection(CDC* dc, POINT origin) {
    if (IsSelected()) DrawHandles(dc, origin, {handle1, handle2});
}
