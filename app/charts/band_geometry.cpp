/*
 * Finds where two series cross and cuts the band between them into closed pixel polygons.
 * FindBandCrossings walks pairs of neighbouring slots. Its result goes to BuildBandRegions, which
 * puts it between the first and last valid points of the first series and turns each pair of
 * neighbouring bounds into one region. Both steps pair the series by index, so point k of either
 * list must belong to slot k. Coordinates stay in double until a point enters a polygon.
 */
#include "app/charts/band_geometry.h"

#include "app/charts/chart_pixels.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this a difference of x or of slopes counts as none.
constexpr double kTiny = 1e-80;

// Between neighbouring slots k and k + 1: A, B of the first series, C, D of the second.
bool CrossBetween(const XBandPoint& a, const XBandPoint& b, const XBandPoint& c, const XBandPoint& d,
                  XBandPoint* out) {
    if (!a.valid || !b.valid || !c.valid || !d.valid) return false;
    if (std::fabs(a.x - b.x) < kTiny) return false;
    // Strict on both ends: equal values at slot k are a touch, and equal values at k + 1 are left
    // to the next step's Touch, so no meeting point is reported twice.
    const bool turns = (a.y < c.y && b.y > d.y) || (a.y > c.y && b.y < d.y);
    if (!turns) return false;
    const double s1 = (a.y - b.y) / (a.x - b.x);
    const double s2 = (c.y - d.y) / (c.x - d.x);
    if (std::fabs(s1 - s2) < kTiny) return false;
    // Where a.y + s1 * (x - a.x) equals c.y + s2 * (x - c.x). With A(0,1), B(10,3), C(0,2),
    // D(10,2): s1 = 0.2, s2 = 0, x = 1 / 0.2 = 5 and y = 2.
    const double x = (c.y + s1 * a.x - s2 * c.x - a.y) / (s1 - s2);
    const double y = a.y + s1 * (x - a.x);
    // Half open, so an x on slot k + 1 is not counted for this pair. The negated form also turns
    // away a NaN x.
    if (!(a.x <= x && x < b.x) || y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) return false;
    *out = XBandPoint{x, y, a.slot, true};
    return true;
}

bool Touch(const XBandPoint& a, const XBandPoint& c) { return a.valid && c.valid && a.y == c.y; }

POINT Pixel(const XBandPoint& p) { return POINT{XPixel(p.x), XPixel(p.y)}; }

// The region's colour is decided at its first first-series point whose second-series partner
// is valid: the start when it is a point of the first series rather than a crossing, else the
// first point after it.
void DecideColour(XBandRegion& region, const XBandPoint& p, const XBandPoint& q) {
    if (region.hasInside || !q.valid) return;
    region.hasInside = true;
    region.secondAbove = q.y < p.y;
}

XBandRegion Region(const std::vector<XBandPoint>& first, const std::vector<XBandPoint>& second,
                   const XBandPoint& start, const XBandPoint& end, bool startIsPoint) {
    XBandRegion region;
    // Tested by x, not by slot: a crossing carries the slot to its left, whose own points lie
    // before the region and must stay out.
    auto between = [&](const XBandPoint& p) { return p.valid && p.x >= start.x && p.x <= end.x; };
    region.points.push_back(Pixel(start));
    // A touch has equal values and a crossing has no partner at its x, so neither can decide the
    // colour.
    if (startIsPoint) DecideColour(region, start, second[static_cast<size_t>(start.slot)]);
    // Point k of each list sits in slot k.
    for (int k = start.slot + 1; k <= end.slot; ++k) {
        const XBandPoint& p = first[static_cast<size_t>(k)];
        if (!between(p)) continue;
        region.points.push_back(Pixel(p));
        DecideColour(region, p, second[static_cast<size_t>(k)]);
    }
    region.points.push_back(Pixel(end));
    // Walking the second series backwards from the end closes the outline without the edges
    // crossing over.
    for (int k = end.slot; k >= start.slot; --k) {
        const XBandPoint& q = second[static_cast<size_t>(k)];
        if (between(q)) region.points.push_back(Pixel(q));
    }
    return region;
}

}  // namespace

std::vector<XBandPoint> FindBandCrossings(const std::vector<XBandPoint>& first, const std::vector<XBandPoint>& second) {
    std::vector<XBandPoint> crossings;
    const size_t n = std::min(first.size(), second.size());
    // Needed before the n - 1 below, which would wrap around for an unsigned zero.
    if (n == 0) return crossings;
    for (size_t k = 0; k + 1 < n; ++k) {
        XBandPoint cross;
        if (Touch(first[k], second[k])) crossings.push_back(first[k]);
        else if (CrossBetween(first[k], first[k + 1], second[k], second[k + 1], &cross)) crossings.push_back(cross);
    }
    // The loop stops one slot early because it looks at k + 1, so the last slot is checked for a
    // touch here.
    if (Touch(first[n - 1], second[n - 1])) crossings.push_back(first[n - 1]);
    return crossings;
}

std::vector<XBandRegion> BuildBandRegions(const std::vector<XBandPoint>& first, const std::vector<XBandPoint>& second,
                                          const std::vector<XBandPoint>& crossings) {
    std::vector<XBandRegion> regions;
    const auto firstValid = std::find_if(first.begin(), first.end(), [](const XBandPoint& p) { return p.valid; });
    // Region indexes the second list with the first list's slots, so a shorter second list gives
    // no regions.
    if (firstValid == first.end() || second.size() < first.size()) return regions;
    const auto lastValid = std::find_if(first.rbegin(), first.rend(), [](const XBandPoint& p) { return p.valid; });
    std::vector<XBandPoint> bounds;
    bounds.reserve(crossings.size() + 2);
    // The crossings must come in slot order. Two of them give four bounds and so up to three
    // regions.
    bounds.push_back(*firstValid);
    bounds.insert(bounds.end(), crossings.begin(), crossings.end());
    bounds.push_back(*lastValid);
    for (size_t j = 0; j + 1 < bounds.size(); ++j) {
        XBandRegion region = Region(first, second, bounds[j], bounds[j + 1], j == 0);
        if (region.points.size() >= 3) regions.push_back(std::move(region));
    }
    return regions;
}
