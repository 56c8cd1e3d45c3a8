// The geometry of a band between two series: the points of each series over the visible slots,
// the places where the series cross or touch, and the regions between two crossings as
// polygons. A missing value gives a point that is not valid: it neither crosses nor joins a
// region, so the band runs straight over the gap.
#pragma once

#include "platform/win/geometry.h"

#include <vector>

struct XBandPoint {
    double x = 0;
    double y = 0;
    int slot = 0;  // from the first visible slot
    bool valid = false;
};

// The crossings in slot order: a touch at a slot (the first series' point there), an exact
// crossing between two neighbouring slots, and a touch at the last slot. Both lists hold one
// point per slot.
std::vector<XBandPoint> FindBandCrossings(const std::vector<XBandPoint>& first, const std::vector<XBandPoint>& second);

struct XBandRegion {
    std::vector<POINT> points;
    // Whether the second series lies above the first (on the screen) at the region's first
    // first-series point; hasInside is false when the region holds no such point.
    bool secondAbove = false;
    bool hasInside = false;
};

// The regions from the first valid first-series point over every crossing to the last valid
// one, each outlined by the first series forward and the second series back. Regions of fewer
// than 3 points are left out.
std::vector<XBandRegion> BuildBandRegions(const std::vector<XBandPoint>& first, const std::vector<XBandPoint>& second,
                                          const std::vector<XBandPoint>& crossings);
