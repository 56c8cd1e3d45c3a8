// The tower style of the K-line object: from the closes, per bar a top, a turn and a bottom
// value; the part from top to turn is drawn rising, the part from turn to bottom falling.
#include "app/charts/chart_kline.h"

#include "app/charts/chart_pixels.h"
#include "app/charts/draw_mtow.h"

#include <algorithm>
#include <cfloat>

void XChartKLine::BuildTower() {
    const int n = m_close.Size();
    if (!m_tower.Resize(3 * n)) {
        m_tower.Resize(0);
        return;
    }
    double* t = m_tower.Data();
    auto T = [&](int j) -> double& { return t[3 * j]; };
    auto R = [&](int j) -> double& { return t[3 * j + 1]; };
    auto B = [&](int j) -> double& { return t[3 * j + 2]; };
    bool rising = true;
    // A bar without a valid close gets no tower values; the tower goes on from the last bar
    // that had one.
    int last = -1;
    for (int j = 0; j < n; ++j) {
        const double c = m_close[j];
        if (!IsValidValue(c)) {
            T(j) = R(j) = B(j) = DBL_MAX;
            continue;
        }
        if (last < 0) {
            T(j) = R(j) = B(j) = c;
            rising = true;
            last = j;
            continue;
        }
        const double previous = m_close[last];
        if (c >= previous) {
            T(j) = c;
            if (rising) {
                R(j) = B(j) = previous;
            } else {
                B(j) = B(last);
                if (T(j) <= R(last)) {
                    R(j) = T(j);
                } else {
                    R(j) = R(last);
                    rising = true;
                }
            }
        } else {
            B(j) = c;
            if (rising) {
                T(j) = T(last);
                if (B(j) >= R(last)) {
                    R(j) = B(j);
                } else {
                    R(j) = R(last);
                    rising = false;
                }
            } else {
                T(j) = R(j) = previous;
            }
        }
        last = j;
    }
}

void XChartKLine::DrawTower(CDC* dc) {
    if (m_close.Empty() || m_visibleCount == 0 || GetBarWidth() == 0) return;
    if (!TowerBuilt()) BuildTower();
    if (!TowerBuilt()) return;
    auto shape = std::make_shared<XDrawMTOW>();
    shape->firstColor = m_upColor;
    shape->secondColor = m_downColor;
    Extremes found;
    auto valid = [&](const double* v) { return IsValidValue(v[0]) && IsValidValue(v[1]) && IsValidValue(v[2]); };
    // A part from value `from` down to value `to`, or absent (both ends -1).
    auto part = [&](int left, int right, bool present, double from, double to) {
        if (!present) return RECT{left, -1, right, -1};
        const int a = YPixel(from), b = YPixel(to);
        return RECT{left, std::min(a, b), right, std::max(a, b)};
    };
    if (GetBarWidth() > 1) {
        const int h = GetBodyHalfWidth();
        ForEachVisible(m_close.Size(), [&](int i, double x) {
            const double* v = &m_tower[3 * i];
            if (!valid(v)) return;
            const double top = v[0], turn = v[1], bottom = v[2];
            const int left = XPixel(x - h);
            int right = XPixel(x + h);
            if (right == left) right = left + 1;
            const bool flat = top == turn && turn == bottom;
            shape->first.push_back(part(left, right, top != turn || flat, top, turn));
            shape->second.push_back(part(left, right, bottom != turn, turn, bottom));
            found.Track(std::max({top, turn, bottom}), std::min({top, turn, bottom}), XPixel(x));
        });
    } else {
        // Per column: the rising part from the highest top to the lowest turn, the falling part
        // from the highest turn to the lowest bottom, each over the bars that have that part.
        struct Column {
            int x;
            bool rise, fall;
            double riseTop, riseBottom, fallTop, fallBottom;
        };
        bool open = false;
        Column col{};
        auto emit = [&] {
            shape->first.push_back(part(col.x, col.x + 1, col.rise, col.riseTop, col.riseBottom));
            shape->second.push_back(part(col.x, col.x + 1, col.fall, col.fallTop, col.fallBottom));
            open = false;
        };
        ForEachVisible(m_close.Size(), [&](int i, double x) {
            const double* v = &m_tower[3 * i];
            if (!valid(v)) return;
            const double top = v[0], turn = v[1], bottom = v[2];
            const int column = XPixel(x);
            if (open && column != col.x) emit();
            if (!open) col = Column{column, false, false, 0, 0, 0, 0}, open = true;
            if (top != turn || (top == turn && turn == bottom)) {
                col.riseTop = col.rise ? std::max(col.riseTop, top) : top;
                col.riseBottom = col.rise ? std::min(col.riseBottom, turn) : turn;
                col.rise = true;
            }
            if (bottom != turn) {
                col.fallTop = col.fall ? std::max(col.fallTop, turn) : turn;
                col.fallBottom = col.fall ? std::min(col.fallBottom, bottom) : bottom;
                col.fall = true;
            }
            found.Track(std::max({top, turn, bottom}), std::min({top, turn, bottom}), column);
        });
        if (open) emit();
    }
    Keep(found);
    Paint(dc, shape);
}
