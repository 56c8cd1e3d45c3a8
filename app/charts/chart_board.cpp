/*
 * Holds the user drawings and turns each record into a shape on every paint. Records, styles and
 * shapes are matched by index, and m_selected is an index into the same order, so whatever removes
 * an entry must keep them aligned. Styles may be fewer than records; the rest are painted with the
 * default style. Hit testing and selection work on the shapes of the last paint, not on the
 * records. SetSymbol has to come before SetBarTimes, which treats the times according to the
 * history type.
 */
#include "app/charts/chart_board.h"

#include "app/charts/draw_shape.h"

#include <algorithm>

XChartBoard::XChartBoard(XLabelLayout* layout) : XChartObject(layout) {}

XChartBoard::~XChartBoard() = default;

void XChartBoard::SetSymbol(const symbol_info& symbol, uint16_t historyType) {
    m_symbol = symbol;
    m_historyType = historyType;
}

void XChartBoard::SetBarTimes(const qen::xdatetime* times, int count, int from) {
    if (!times || count <= 0) {
        m_barTimes.clear();
        return;
    }
    // With 100 bars held, from 99 and count 101 keep bars 0 to 98 and take 99 and 100. A start
    // beyond the held bars or the new count would leave a gap, so the whole series is taken
    // instead. The source pointer always refers to bar 0, not to bar `from`.
    if (from <= 0 || from > static_cast<int>(m_barTimes.size()) || from > count) from = 0;
    m_barTimes.resize(static_cast<size_t>(from));
    m_barTimes.insert(m_barTimes.end(), times + from, times + count);
    // Only the newly taken times are changed, as the kept ones were handled when they came in.
    // After a change of history type the times must therefore be set again from 0.
    if (IsDayHistoryType(m_historyType))
        for (auto t = m_barTimes.begin() + from; t != m_barTimes.end(); ++t) t->set_time(qen::xtime());
}

void XChartBoard::SetBarPrices(const double* high, const double* open, const double* low, const double* close,
                               int count, int from) {
    if (count > 0 && high && open && low && close) {
        m_high.AssignFrom(from, high, count);
        m_open.AssignFrom(from, open, count);
        m_low.AssignFrom(from, low, count);
        m_close.AssignFrom(from, close, count);
        return;
    }
    // One missing series or a count of zero empties all four, so their lengths cannot drift apart.
    for (XDoubleArray* series : {&m_high, &m_open, &m_low, &m_close}) series->Resize(0);
}

void XChartBoard::Clear() {
    XChartObject::Clear();
    m_barTimes.clear();
    SetBarPrices(nullptr, nullptr, nullptr, nullptr, 0);
}

void XChartBoard::SetRecords(const std::vector<XDrawRecord>& records, bool append) {
    if (!append) m_records.clear();
    m_records.insert(m_records.end(), records.begin(), records.end());
}

void XChartBoard::SetSingleRecord(const XDrawRecord& record) { m_records.assign(1, record); }

bool XChartBoard::GetRecord(XDrawRecord& out, int index) const {
    if (index < 0 || index >= static_cast<int>(m_records.size())) return false;
    out = m_records[static_cast<size_t>(index)];
    return true;
}

void XChartBoard::SetRecord(const XDrawRecord& record, int index) {
    if (index >= 0 && index < static_cast<int>(m_records.size())) m_records[static_cast<size_t>(index)] = record;
}

int XChartBoard::GetSelectedRecord(XDrawRecord& out) const {
    if (!HasSelection()) return -1;
    out = m_records[static_cast<size_t>(m_selected)];
    return m_selected;
}

void XChartBoard::SetStyles(const std::vector<XDrawStyle>& styles, bool append) {
    if (!append) m_styles.clear();
    m_styles.insert(m_styles.end(), styles.begin(), styles.end());
}

void XChartBoard::SetSingleStyle(const XDrawStyle& style) { m_styles.assign(1, style); }

void XChartBoard::SetStyle(const XDrawStyle& style, int index) {
    if (index >= 0 && index < static_cast<int>(m_styles.size())) m_styles[static_cast<size_t>(index)] = style;
}

int XChartBoard::GetSelectedStyle(XDrawStyle& out) const {
    if (!HasSelection()) return -1;
    const size_t i = static_cast<size_t>(m_selected);
    // A record beyond the end of the styles gets a default one, just as Paint does.
    out = i < m_styles.size() ? m_styles[i] : XDrawStyle();
    return m_selected;
}

void XChartBoard::RemoveStyleAt(int index) {
    // Later styles move down one index, so the record at this index has to go too or the remaining
    // pairs shift.
    if (index >= 0 && index < static_cast<int>(m_styles.size())) m_styles.erase(m_styles.begin() + index);
}

// Records can be replaced or cleared without touching m_selected, so an index past the end counts
// as no selection.
bool XChartBoard::HasSelection() const { return m_selected >= 0 && m_selected < static_cast<int>(m_records.size()); }

void XChartBoard::ClearSelection() {
    m_selected = -1;
    // Each shape carries its own selected flag, which would otherwise stay set until the next
    // paint.
    for (const Shape& shape : m_shapes) shape->SetSelected(false);
}

int XChartBoard::IndexAt(const POINT& point) const {
    if (!Contains(point)) return -1;
    // The lowest index wins where drawings overlap, although later ones are painted over it.
    // HitTest walks in the same order, so both settle on the same drawing.
    for (size_t i = 0; i < m_shapes.size(); ++i)
        if (m_shapes[i]->HitTest(point) != XDraw::kMiss) return static_cast<int>(i);
    return -1;
}

int XChartBoard::HitTest(const POINT* point) {
    if (!point || !Contains(*point)) return kMiss;
    for (const Shape& shape : m_shapes) {
        const int hit = shape->HitTest(*point);
        if (hit != XDraw::kMiss) return hit == XDraw::kOnHandle ? kOnSelected : kOnShape;
    }
    return kInside;
}

bool XChartBoard::SelectAt(const POINT* point) {
    // The old selection goes first, so a null point or a miss also deselects.
    ClearSelection();
    if (!point) return false;
    const int index = IndexAt(*point);
    if (index < 0) return false;
    m_shapes[static_cast<size_t>(index)]->SetSelected(true);
    m_selected = index;
    return true;
}

bool XChartBoard::DeleteSelected() {
    if (!HasSelection()) return false;
    const size_t i = static_cast<size_t>(m_selected);
    m_records.erase(m_records.begin() + m_selected);
    // The same index leaves all three lists: after deleting 1, the former entry 2 is entry 1
    // everywhere. The size checks are needed because styles may be fewer than records, and there
    // are no shapes while the drawings are hidden.
    if (i < m_styles.size()) m_styles.erase(m_styles.begin() + m_selected);
    // The shapes follow the records until the next paint rebuilds them.
    if (i < m_shapes.size()) m_shapes.erase(m_shapes.begin() + m_selected);
    m_selected = -1;
    return true;
}

void XChartBoard::Draw(CDC* dc) {
    if (!dc) return;
    const int saved = dc->SaveDC();
    // The clip keeps drawings that reach beyond the pane inside its rectangle, and RestoreDC lifts
    // it again.
    dc->IntersectClipRect(&m_rect);
    Paint(dc);
    dc->RestoreDC(saved);
}

void XChartBoard::Paint(CDC* dc) {
    // Cleared before the shown test, so hidden drawings cannot be hit or selected.
    m_shapes.clear();
    // This writes into the texts of the time line records, so it has to run before the builders
    // read them.
    OrderTimeLines();
    if (!m_shown) return;
    // Declared outside the loop because the style reference below may refer to it.
    const XDrawStyle fallback;
    m_shapes.reserve(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i) {
        const XDrawStyle& style = i < m_styles.size() ? m_styles[i] : fallback;
        const Builder build = BuilderOf(m_records[i].type);
        Shape shape = build ? (this->*build)(dc, m_records[i], style) : nullptr;
        // A drawing that is not painted keeps its index with a shape that is never hit.
        if (!shape) shape = std::make_shared<XDraw>();
        // The shapes are new on every paint, so the selected flag has to be set again from
        // m_selected.
        if (static_cast<int>(i) == m_selected) shape->SetSelected(true);
        shape->Draw(dc);
        m_shapes.push_back(std::move(shape));
    }
}

void XChartBoard::DrawSelection(CDC* dc, POINT origin) {
    for (const Shape& shape : m_shapes) shape->DrawSelection(dc, origin);
}

// Types that share a builder can still be told apart there, since the builder receives the whole
// record. A new drawing type needs a case here; without one its record keeps its index but paints
// nothing.
XChartBoard::Builder XChartBoard::BuilderOf(int32_t type) {
    switch (type) {
    case kDrawSegment:
    case kDrawHorSegment: return &XChartBoard::BuildSegment;
    case kDrawLine:
    case kDrawHorLine:
    case kDrawVerLine: return &XChartBoard::BuildLine;
    case kDrawRay:
    case kDrawHorRay: return &XChartBoard::BuildRay;
    case kDrawPriceLabelLine: return &XChartBoard::BuildPriceLabelLine;
    case kDrawParallelLines: return &XChartBoard::BuildParallelLines;
    case kDrawPriceChannel: return &XChartBoard::BuildPriceChannel;
    case kDrawTriangle: return &XChartBoard::BuildTriangle;
    case kDrawArc: return &XChartBoard::BuildArc;
    case kDrawCircle: return &XChartBoard::BuildCircle;
    case kDrawGoldenSection: return &XChartBoard::BuildGoldenSection;
    case kDrawPercentLines: return &XChartBoard::BuildPercentLines;
    case kDrawPeriodLines: return &XChartBoard::BuildPeriodLines;
    case kDrawFibonacciLines: return &XChartBoard::BuildFibonacci;
    case kDrawRiseMarker:
    case kDrawFallMarker: return &XChartBoard::BuildMarker;
    case kDrawTextNote: return &XChartBoard::BuildTextNote;
    case kDrawRectangle: return &XChartBoard::BuildRectangle;
    case kDrawArrow: return &XChartBoard::BuildArrow;
    case kDrawWaveRuler: return &XChartBoard::BuildWaveRuler;
    case kDrawTimeLine:
    case kDrawSymbolTimeLine: return &XChartBoard::BuildTimeLine;
    case kDrawPerspectiveWindow: return &XChartBoard::BuildPerspectiveWindow;
    default: return nullptr;  // the two commands and unknown types
    }
}
