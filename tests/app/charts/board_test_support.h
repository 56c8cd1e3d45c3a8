// A drawing layer laid out on whole pixels, for the tests of its builders and selection: bars of
// consecutive calendar days from 2024-01-01, 10 pixels apart (bar i at x = 5 + 10 i), a value
// range of 300 down to 0 over 300 pixels (price p at y = 300 - p).
#pragma once

#include "app/charts/chart_board.h"
#include "app/charts/draw_shape.h"

#include <utility>
#include <vector>

namespace chart_test {

class PixelBoard {
public:
    static constexpr int kBars = 40;
    static constexpr int kWidth = 400, kHeight = 300;

    explicit PixelBoard(int bars = kBars) : board(nullptr) {
        for (int i = 0; i < bars; ++i) times.push_back(qen::xdatetime(DayOf(i)));
        board.SetSymbol(symbol_info{1, "000001"}, 101);
        board.SetRect(CRect(0, 0, kWidth, kHeight));
        board.SetValueRect(XValueRect(0, 300, 0, 0));
        board.SetFirstIndex(0);
        board.SetVisibleCount(kBars);
        board.SetDigits(2);
        board.SetBarTimes(times.data(), bars);
    }

    static int X(int bar) { return 5 + 10 * bar; }
    static int Y(float price) { return 300 - static_cast<int>(price); }
    // Day i of the bars (also beyond them).
    static qen::xdate DayOf(int i) {
        return i < 31 ? qen::xdate(2024, 1, static_cast<uint8_t>(i + 1)) : qen::xdate(2024, 2, static_cast<uint8_t>(i - 30));
    }

    // A day-chart drawing with its anchors on (bar, price) pairs.
    static XDrawRecord Record(int32_t type, std::initializer_list<std::pair<int, float>> anchors) {
        XDrawRecord record;
        record.type = type;
        record.historyType = 101;
        for (const auto& [bar, price] : anchors) {
            record.anchors[record.pointCount] = qen::xdatetime(DayOf(bar));
            record.prices[record.pointCount] = price;
            ++record.pointCount;
        }
        return record;
    }

    // The board holds exactly these drawings, painted once.
    void Paint(CDC* dc, const std::vector<XDrawRecord>& records, const std::vector<XDrawStyle>& styles = {}) {
        board.SetRecords(records, false);
        board.SetStyles(styles, false);
        board.Draw(dc);
    }

    template <class Shape>
    const Shape* ShapeAt(size_t i) const {
        const auto& shapes = board.GetShapes();
        return i < shapes.size() ? dynamic_cast<const Shape*>(shapes[i].get()) : nullptr;
    }

    XChartBoard board;
    std::vector<qen::xdatetime> times;
};

}  // namespace chart_test
