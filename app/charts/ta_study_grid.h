// The horizontal grid lines of a K-line pane's value axis: the values each coordinate type
// places over a value range, and how they go onto the axis.
#pragma once

#include <vector>

class XChartAxis;

struct XGridLines {
    std::vector<double> values;
    std::vector<double> labels;  // golden section: the ratio each line stands for
    int labelMode = 0;           // the axis label mode the type asks for
    double reference = 0;        // percentages: the value they are taken from
};

// Coordinate types.
enum XCoordinateType { kCoordPlain = 0, kCoordRatio = 1, kCoordQuarters = 2, kCoordPercent = 3, kCoordLog = 4,
                       kCoordGolden = 5 };

// The lines of `type` over [bottom, top] on an axis `height` pixels high. Percent steps are
// taken from `base`, the first visible open; they need a base above 0 (forward-adjusted or
// futures bars can open at 0 or below). No line for an empty or unset range.
XGridLines XMakeGridLines(int type, double top, double bottom, int height, double base);

// Replaces the axis's value lines by `values` (ascending, labels paired by position when
// given), rounded to the axis digits below a top of 1,000,000, a value that rounds like the
// one before it shown once.
void XSetGridLines(XChartAxis& axis, const std::vector<double>& values, const std::vector<double>& labels, double top);
