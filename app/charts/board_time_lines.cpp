// The drawing layer's time lines: their builder and the stagger levels that keep the labels of
// neighbouring lines apart.
#include "app/charts/chart_board.h"

#include "app/charts/board_pen.h"
#include "app/charts/draw_time_line.h"
#include "app/charts/line_geometry.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {

// Lines closer than this to the previous one stack their label one text line higher.
constexpr int kStaggerDistance = 100;

bool IsTimeLine(int32_t type) { return type == kDrawTimeLine || type == kDrawSymbolTimeLine; }

// The level a time line's text holds; 0 when it is not a number.
int StaggerLevel(const std::string& text) {
    int level = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    return error == std::errc() && end == text.data() + text.size() ? level : 0;
}

}  // namespace

void XChartBoard::OrderTimeLines() {
    std::vector<size_t> order;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (IsTimeLine(m_records[i].type)) order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return m_records[a].anchors[0] < m_records[b].anchors[0]; });
    int previousX = 0, level = 0;
    bool first = true;
    for (const size_t i : order) {
        XDrawRecord& record = m_records[i];
        int x = 0, index = 0;
        if (!AnchorToXAcrossPeriods(record.anchors[0], record.historyType, x, index)) break;
        level = first || x - previousX > kStaggerDistance ? 0 : level + 1;
        first = false;
        previousX = x;
        record.text = std::to_string(level);
    }
}

XChartBoard::Shape XChartBoard::BuildTimeLine(CDC*, const XDrawRecord& record, const XDrawStyle& style) {
    int x = 0, index = 0;
    if (!AnchorToXAcrossPeriods(record.anchors[0], record.historyType, x, index)) return nullptr;
    const int y1 = PriceY(record.prices[0]);
    int y2 = PriceY(record.prices[1]);
    if (y1 == y2) y2 = y1 + 1;
    const POINT p1{x, y1}, p2{x, y2};
    auto shape = std::make_shared<XDrawTimeLine>();
    shape->pen = PenOf(style);
    shape->start = shape->handle1 = Edge(p1, p2);
    shape->end = shape->handle2 = Edge(p2, p1);
    shape->level = StaggerLevel(record.text);
    qen::xdatetime label = record.anchors[0];
    // A line placed on a day chart carries no time: on minute bars it shows its bar's time.
    if (IsMinuteHistoryType(m_historyType) && label.get_time().isempty())
        label.set_time(m_barTimes[static_cast<size_t>(index)].get_time());
    shape->labels.push_back(label);
    shape->rect = DrawRect();
    return shape;
}
