// The K-line pane's drawing state machine: placing a drawing anchor by anchor, moving a drawing
// or one of its anchors, and dragging the main K-line's two mark lines into the symbol's alert
// prices. The preview board shows the drawing while it is placed or moved; anchor points are
// kept in client coordinates.
#include "app/charts/chart_axis.h"
#include "app/charts/chart_board.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_kline.h"
#include "app/charts/ta_study.h"
#include "app/charts/ta_study_links.h"
#include "app/charts/ta_study_note_text.h"
#include "app/config/color_scheme.h"
#include "app/config/config.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// Results of hit tests: the first two come from the drawing board, the two mark values from the
// main K-line. BeginSelection asks the board first, so a drawing lying over a mark line wins.
constexpr int kOnDrawing = 3;
constexpr int kOnHandle = 4;
constexpr int kOnMark1 = 5;
constexpr int kOnMark2 = 6;
constexpr int kPreviewOnBlack = 68;
constexpr int kPreviewOnWhite = 69;
constexpr int kNearPixels = 10;
constexpr int32_t kPreviewFont = 12;
constexpr size_t kMaxAnchors = XDrawRecord::kMaxAnchors;

CUserDrawConfig& DrawDefaults() {
    return boost::serialization::singleton<CConfig>::get_mutable_instance().GetUserDrawConfig();
}

// The configured default style of a drawing type, without extensions.
XDrawStyle DefaultStyle(int32_t type) {
    XDrawStyle style;
    UserDrawStyle configured;
    // A type without a configured style keeps the values of a default-constructed XDrawStyle.
    if (!DrawDefaults().GetStyle(type, configured)) return style;
    style.Clr = configured.LineColor;
    style.Sty = configured.LineStyle;
    style.Wid = configured.LineWidth;
    style.Ft = configured.FontSize;
    return style;
}

bool IsPointNear(POINT a, POINT b) { return std::abs(a.x - b.x) <= kNearPixels && std::abs(a.y - b.y) <= kNearPixels; }

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

// How AnchorToPoint finds the bar of anchor k of a record.
int AnchorLookup(int32_t type, size_t k) {
    if (type == kDrawTimeLine || type == kDrawSymbolTimeLine) return XChartBoard::kAcrossPeriods;
    // The anchor's own index serves as the lookup mode here, so the board can tell the window's
    // first time from its second.
    if (type == kDrawPerspectiveWindow) return static_cast<int>(k);
    return XChartBoard::kAtOrBefore;
}

// A perspective window keeps its two times in ascending order.
void OrderWindowTimes(XDrawRecord& record) {
    // A window drawn from right to left, with times 300 and 200, is stored as 200 and 300.
    if (record.type == kDrawPerspectiveWindow && record.anchors[1] < record.anchors[0])
        std::swap(record.anchors[0], record.anchors[1]);
}

}  // namespace

POINT XWTAStudy::ClampToPane(POINT point) const {
    // An empty rectangle would give std::clamp an upper bound below the lower one. Otherwise the
    // right and bottom edges are exclusive: with a right edge of 800, x 950 becomes 799.
    if (m_rect.IsRectEmpty()) return point;
    return POINT{std::clamp<LONG>(point.x, m_rect.left, m_rect.right - 1),
                 std::clamp<LONG>(point.y, m_rect.top, m_rect.bottom - 1)};
}

XDrawRecord XWTAStudy::RecordFromPoints(int type, const std::vector<POINT>& points) const {
    XDrawRecord record;
    record.type = type;
    record.historyType = m_historyType;
    // The record's anchor arrays are of fixed size, so points beyond kMaxAnchors are dropped. The
    // conversion goes through the preview board even for records that end up on m_board, so both
    // boards must be bound to the same bars.
    const size_t count = std::min(points.size(), kMaxAnchors);
    for (size_t k = 0; k < count; ++k)
        m_preview->PointToAnchor(points[k].x, points[k].y, record.anchors[k], record.prices[k]);
    record.pointCount = static_cast<uint8_t>(count);
    // These markers state the count their type needs, however many points have been collected so
    // far.
    if (type == kDrawRiseMarker || type == kDrawFallMarker) record.pointCount = GetAnchorCount(type);
    return record;
}

std::string XWTAStudy::AxisValueText(POINT client) const {
    ClientToLocal(&client);
    double value = 0;
    if (!m_axis->ValueFromPoint(&client, &value)) return std::string();
    CString text;
    text.Format(L"%.*f", m_axis->GetDigits(), value);
    return XStr::UNC2ASC(text);
}

XDrawStyle XWTAStudy::PreviewStyle() const {
    XDrawStyle style;
    style.Clr = static_cast<int32_t>(DefaultStyle(m_drawTool).Clr);
    const std::string scheme = boost::serialization::singleton<ColorScheme>::get_const_instance().GetName();
    // The black and white schemes have preview colours of their own; under another scheme the
    // tool's configured colour stays.
    if (scheme == "BLACK") style.Clr = static_cast<int32_t>(XGetColor(kPreviewOnBlack));
    else if (scheme == "WHITE") style.Clr = static_cast<int32_t>(XGetColor(kPreviewOnWhite));
    style.Ft = kPreviewFont;
    return style;
}

void XWTAStudy::ShowPreview(const std::vector<POINT>& points, const XDrawStyle& style) {
    // The record's type comes from m_drawTool, which is why BeginSelection sets it to the type of
    // the drawing being moved.
    m_preview->SetSingleRecord(RecordFromPoints(m_drawTool, points));
    m_preview->SetSingleStyle(style);
}

bool XWTAStudy::BeginDrawing(POINT point) {
    if (!m_rect.PtInRect(point) || m_drawState != kIdle) return false;
    m_anchors.clear();
    // Placing starts with the first anchor here, and each EndDrawing adds one more. A two-anchor
    // tool is thus done after one drag; a three-anchor tool stays in kPlacing, where a further
    // BeginDrawing is refused, until the next EndDrawing gives the third point.
    if (m_drawTool != 0 && m_preview) {
        m_drawState = kPlacing;
        m_anchors.push_back(point);
        if (m_main) m_preview->SetDigits(GetStudyDigits(m_main->info.get()));
        // The first anchor shows in the tool's own line style and width, in the preview colour.
        XDrawStyle style = DefaultStyle(m_drawTool);
        style.Ft = kPreviewFont;
        style.Clr = PreviewStyle().Clr;
        ShowPreview(m_anchors, style);
        return true;
    }
    m_drawTool = 0;
    return BeginSelection(point);
}

bool XWTAStudy::BeginSelection(POINT point) {
    m_selectedDrawing = m_draggedAnchor = -1;
    m_dragStart = point;
    POINT local = point;
    ClientToLocal(&local);
    m_hitKind = m_board->HitTest(&local);
    if (m_hitKind == kOnHandle || m_hitKind == kOnDrawing) {
        m_selectedDrawing = m_board->IndexAt(local);
        XDrawRecord record;
        if (!m_board->GetRecord(record, m_selectedDrawing)) return false;
        const size_t count = std::min<size_t>(record.pointCount, kMaxAnchors);
        // The stored times and prices become client points, which the move then shifts. If one
        // anchor has no place on the current bars the selection is given up while the state is
        // still idle, so no partly converted drawing can be moved.
        for (size_t k = 0; k < count; ++k) {
            POINT p{};
            if (!m_board->AnchorToPoint(record.anchors[k], record.prices[k], AnchorLookup(record.type, k),
                                        record.historyType, p)) {
                m_anchors.clear();
                return false;
            }
            LocalToClient(&p);
            // When several anchors lie within the tolerance, the last one is dragged.
            if (m_hitKind == kOnHandle && IsPointNear(p, point)) m_draggedAnchor = static_cast<int>(k);
            m_anchors.push_back(p);
        }
        m_drawState = kMoving;
        m_drawTool = record.type;
        return true;
    }
    if (!m_kline) return false;
    const int hit = m_kline->HitTest(&local);
    if (hit == kOnMark1) m_drawState = kDraggingMark1;
    else if (hit == kOnMark2) m_drawState = kDraggingMark2;
    return m_drawState != kIdle;
}

void XWTAStudy::TrackDrawing(POINT point) {
    switch (m_drawState) {
    case kPlacing: {
        // Works on a copy: the point under the mouse is shown but becomes an anchor only in
        // EndDrawing.
        std::vector<POINT> points = m_anchors;
        if (points.size() < kMaxAnchors) points.push_back(point);
        ShowPreview(points, PreviewStyle());
        break;
    }
    case kMoving:
        if (m_hitKind == kOnHandle) {
            if (m_draggedAnchor < 0 || m_draggedAnchor >= static_cast<int>(m_anchors.size())) {
                m_drawTool = 0, m_drawState = kIdle;
                return;
            }
            m_anchors[static_cast<size_t>(m_draggedAnchor)] = point;
            ShowPreview(m_anchors, PreviewStyle());
        } else if (!SamePoint(point, m_dragStart)) {
            // m_anchors keeps the starting places, so every step shifts by the whole distance from
            // m_dragStart and nothing adds up: an anchor at 50 dragged from 100 to 130 shows at
            // 80, however many moves came between.
            std::vector<POINT> moved = m_anchors;
            for (POINT& p : moved) p.x += point.x - m_dragStart.x, p.y += point.y - m_dragStart.y;
            ShowPreview(moved, PreviewStyle());
        }
        break;
    case kDraggingMark1:
    case kDraggingMark2: {
        if (!m_kline) return;
        POINT local = point;
        ClientToLocal(&local);
        const float value = static_cast<float>(m_kline->ValueAtPoint(local));
        float marks[2] = {0, 0};
        // A value of 0 is not taken as a price: the mark then stays where it was. Only the K-line
        // changes here; EndMarkDrag passes the prices on.
        if (value == 0 || !m_kline->GetMarks(&marks[0], &marks[1])) return;
        marks[m_drawState == kDraggingMark1 ? 0 : 1] = value;
        m_kline->SetMarks(true, marks[0], marks[1]);
        Invalidate();
        break;
    }
    default:
        break;
    }
}

bool XWTAStudy::AnchorsDistinct(int type) const {
    const size_t n = GetAnchorCount(type);
    // Commands (delete all, hide all) have no anchors: they never become drawings.
    if (n == 0 || m_anchors.size() < n) return false;
    if (n > 1 && SamePoint(m_anchors[1], m_anchors[0])) return false;
    if (n >= 3 && (SamePoint(m_anchors[2], m_anchors[0]) || SamePoint(m_anchors[2], m_anchors[1]))) return false;
    return true;
}

// True means that placing is over, whether or not a drawing was added; false means that more
// anchors are needed and EndDrawing leaves the state as it is.
bool XWTAStudy::AddAnchor(POINT point) {
    m_anchors.push_back(point);
    XDrawRecord record = RecordFromPoints(m_drawTool, m_anchors);
    if (m_drawTool == kDrawPriceLabelLine) record.text = AxisValueText(m_anchors.front());
    if (m_anchors.size() < GetAnchorCount(m_drawTool)) return false;
    // Coinciding anchors end the placing without storing anything.
    if (!AnchorsDistinct(m_drawTool)) return true;
    XDrawStyle style = DefaultStyle(m_drawTool);
    if (m_drawTool == kDrawTextNote) {
        CString text;
        COLORREF color = static_cast<COLORREF>(style.Clr);
        if (XAskNoteText(m_owner, text, color)) {
            record.text = XStr::UNC2ASC(text);
            style.Clr = static_cast<int32_t>(color);
            // m_anchors holds at least the first point and the one just added, so the count is set
            // to what the type needs.
            record.pointCount = GetAnchorCount(kDrawTextNote);
            UserDrawStyle configured;
            DrawDefaults().GetStyle(kDrawTextNote, configured);
            configured.LineColor = static_cast<int32_t>(color);
            DrawDefaults().SetStyle(kDrawNone, configured);
            DrawDefaults().Save();
        }
    }
    OrderWindowTimes(record);
    // Record and style are appended together, one each, so that both lists keep the same index for
    // a drawing.
    m_board->SetRecords({record}, true);
    m_board->SetStyles({style}, true);
    // Must come before SelectAt, which finds the new drawing by the shapes made while painting.
    RepaintContent();
    POINT local = point;
    ClientToLocal(&local);
    m_board->SelectAt(&local);
    StoreDrawings(true);
    return true;
}

void XWTAStudy::RepaintContent() {
    Invalidate();
    // Without a back buffer there is nothing to draw into yet, and the invalidation alone has to
    // do. Otherwise the picture is current after DrawContent, so the dirty marks are cleared.
    if (!m_memDC || !m_bitmap) return;
    DrawContent(m_memDC.get());
    m_dirty = false;
    m_dirtyColumns.SetRectEmpty();
}

void XWTAStudy::EndMove(POINT point) {
    // A press and release on the same spot only selects: the record is neither rewritten nor
    // announced.
    if (SamePoint(point, m_dragStart)) return;
    if (m_hitKind == kOnHandle) {
        if (m_draggedAnchor < 0 || m_draggedAnchor >= static_cast<int>(m_anchors.size())) return;
        m_anchors[static_cast<size_t>(m_draggedAnchor)] = point;
    } else {
        for (POINT& p : m_anchors) p.x += point.x - m_dragStart.x, p.y += point.y - m_dragStart.y;
    }
    XDrawRecord old;
    // A move that would put two of the anchors on each other is dropped, and the stored drawing
    // stays as it was.
    if (!AnchorsDistinct(m_drawTool) || !m_board->GetRecord(old, m_selectedDrawing)) return;
    XDrawRecord record = RecordFromPoints(m_drawTool, m_anchors);
    // The new record is built from points alone, so a note's text has to be carried over. A price
    // label is worked out again instead, as its first anchor may now lie at another price.
    if (m_drawTool == kDrawTextNote) record.text = old.text, record.reserved = old.reserved;
    if (m_drawTool == kDrawPriceLabelLine) record.text = AxisValueText(m_anchors.front()), record.reserved = old.reserved;
    OrderWindowTimes(record);
    m_board->SetRecord(record, m_selectedDrawing);
    Invalidate();
    StoreDrawings(true);
}

void XWTAStudy::EndMarkDrag() {
    float up = 0, down = 0;
    if (!m_kline || !m_kline->GetMarks(&up, &down)) return;
    // TrackDrawing has already put the dragged value on the K-line, so no point is needed. Both
    // prices are written although only one was dragged, and nothing happens when no link is set.
    if (const auto& write = GetStudyLinks().setMarkPrices) write(m_symbol, up, down);
}

void XWTAStudy::EndDrawing(POINT point) {
    if (m_drawState == kIdle) return;
    // The button may be released outside the pane; the anchor is then taken at the nearest edge.
    point = ClampToPane(point);
    if (m_drawState == kPlacing && !AddAnchor(point)) return;
    if (m_drawState == kMoving) EndMove(point);
    if (m_drawState == kDraggingMark1 || m_drawState == kDraggingMark2) EndMarkDrag();
    // With the pen kept, the tool stays chosen for the next drawing, except for the delete-all
    // command.
    if (!m_board->IsKeepPen() || m_drawTool == kDrawDeleteAll) m_drawTool = 0;
    m_drawState = kIdle;
    m_hitKind = 0;
    m_draggedAnchor = -1;
    m_preview->ClearRecords();
    m_anchors.clear();
}
