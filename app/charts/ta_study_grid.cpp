/*
 * Works out where the horizontal lines of a value axis go and puts them there, in two separate
 * steps. XMakeGridLines rejects an unset range, then one helper per coordinate type fills an empty
 * result, without touching the axis. XSetGridLines sorts and rounds a list of values and replaces
 * the axis's lines with it. It reads the digits from the axis, so they must be set beforehand.
 */
#include "app/charts/ta_study_grid.h"

#include "app/charts/chart_axis.h"
#include "base/common/xmath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Matched by exact equality; both limits are finite, so the isfinite test alone would let an unset
// range through.
constexpr double kNoTop = -FLT_MAX;
constexpr double kNoBottom = FLT_MAX;
// Percent lines are one step apart from the base: a range this far from it would be all lines.
constexpr int kMaxPercentLines = 200;
// From this top upwards, values go onto the axis unrounded and repeats are kept.
constexpr double kRoundedTopLimit = 1000000;

// Lines fall on multiples of the unit from divnum. For 0 to 11.5 at height 100, n is 5 and the raw
// step 2.3; a unit of 1 makes the step 3, with lines at 3, 6 and 9.
void Plain(XGridLines& out, double top, double bottom, int height) {
    const int n = std::clamp(height / 20, 3, 10);
    const double raw = (top - bottom) / n;
    const double unit = XMath::divnum(raw);
    // Written as a negation so that NaN is turned away along with 0, before the divisions below.
    if (!(unit > 0)) return;
    const double step = std::ceil(raw / unit) * unit;
    const double start = std::ceil(bottom / unit) * unit;
    for (int i = 1; i < n; ++i) {
        const double v = start + i * step;
        if (v > top) break;
        out.values.push_back(v);
    }
}

// Each line is the one before times the eighth root of top/bottom, with the bottom raised to at
// least 0.1. From 1 to 256 at height 100 the factor is 2 and n is 5: 2, 4, 8, 16, 32.
void Ratio(XGridLines& out, double top, double bottom, int height) {
    const double b = bottom <= 0.1 ? 0.1 : bottom;
    if (!(b < top)) return;
    const int n = std::clamp(height / 20, 2, 12);
    const double r = std::pow(top / b, 0.125);
    double v = b;
    for (int i = 0; i < n; ++i) {
        v *= r;
        if (v > top) break;
        out.values.push_back(v);
    }
}

void Quarters(XGridLines& out, double top, double bottom) {
    if (!(top > bottom)) return;
    for (int i = 1; i <= 3; ++i) out.values.push_back(static_cast<float>(bottom + (top - bottom) * i / 4));
}

void Percent(XGridLines& out, double top, double bottom, double base) {
    if (!(base > 0)) return;
    // About a tenth of the range, in whole percents and at least 1%: base 10 over 9 to 12 gives
    // 3%.
    const double step = std::max(1.0, std::floor((top - bottom) / base * 10 + 0.5)) / 100;
    std::vector<double> down;
    for (int c = 0; c < kMaxPercentLines; ++c) {
        // Compared as floats so that rounding noise does not lose a line lying on the bottom.
        const float v = static_cast<float>(base * (1 - c * step));
        if (v < static_cast<float>(bottom)) break;
        down.push_back(v);
    }
    // Collected downwards from the base, so reversed to keep the values ascending.
    out.values.assign(down.rbegin(), down.rend());
    for (int c = 1; c < kMaxPercentLines; ++c) {
        const double v = base * (1 + c * step);
        if (v > top) break;
        out.values.push_back(v);
    }
    out.reference = base;
    out.labelMode = XChartAxis::kPercent;
}

void Logarithms(XGridLines& out, double top, double bottom) {
    static constexpr double kLn[] = {0.6931, 1.0986, 1.3863, 1.6094, 1.7918, 1.9459, 2.0794, 2.1972, 2.3026};
    double x = bottom;
    for (double w : kLn) {
        // The steps add up, each a tenth of the range times its weight: 0 to 10 gives 0.6931,
        // 1.7917, 3.178 and so on.
        x += (top - bottom) / 10 * w;
        if (x > top) break;
        out.values.push_back(x);
    }
}

void Golden(XGridLines& out, double top, double bottom) {
    for (double r : {0.191, 0.382, 0.618, 0.809}) {
        out.values.push_back(static_cast<float>(bottom + (top - bottom) * r));
        // Values and labels are pushed in pairs, as XSetGridLines matches them by position.
        out.labels.push_back(static_cast<float>(r));
    }
    out.labelMode = XChartAxis::kValueAndPercent;
}

}  // namespace

XGridLines XMakeGridLines(int type, double top, double bottom, int height, double base) {
    XGridLines out;
    // A range no output set (an indicator without a valid value in the window) has no lines.
    if (top == kNoTop || bottom == kNoBottom || !std::isfinite(top) || !std::isfinite(bottom)) return out;
    switch (type) {
    case kCoordPlain: Plain(out, top, bottom, height); break;
    case kCoordRatio: Ratio(out, top, bottom, height); break;
    case kCoordQuarters: Quarters(out, top, bottom); break;
    case kCoordPercent: Percent(out, top, bottom, base); break;
    case kCoordLog: Logarithms(out, top, bottom); break;
    case kCoordGolden: Golden(out, top, bottom); break;
    default: break;
    }
    return out;
}

void XSetGridLines(XChartAxis& axis, const std::vector<double>& values, const std::vector<double>& labels, double top) {
    std::vector<std::pair<double, double>> lines;
    // Paired before sorting, so that a label moves with its value.
    for (size_t i = 0; i < values.size(); ++i) lines.emplace_back(values[i], i < labels.size() ? labels[i] : values[i]);
    std::sort(lines.begin(), lines.end());
    axis.ClearValueLines();
    const bool labelled = !labels.empty();
    if (top >= kRoundedTopLimit) {
        for (const auto& [v, label] : lines) axis.AddValueLine(v, label, 1, 0);
        return;
    }
    const int digits = axis.GetDigits();
    // Digits outside 1 to 8 round to whole numbers.
    const double f = digits >= 1 && digits <= 8 ? std::pow(10.0, digits) : 1.0;
    bool first = true;
    double previous = 0;
    for (const auto& [v, label] : lines) {
        // Kept in doubles: a value far out of range must not reach an integer conversion.
        // Rounded half away from zero: adding a half and cutting towards zero would put a line
        // at -2.00 one step nearer zero (-1.99).
        const double k = std::round(v * f);
        // With two digits 10.126 and 10.131 both become 1013, and the second is dropped. Sorting
        // has put such values side by side. The first flag keeps a leading line at 0.
        if (!first && k == previous) continue;
        first = false;
        previous = k;
        axis.AddValueLine(k / f, labelled ? label : k / f, 1, 0);
    }
}
