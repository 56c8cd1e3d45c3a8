/*
 * Turns a formula output's draw style into a chart object and later feeds that object the
 * calculated lines. XMakeOutputObject picks the class and sets its colour and pen; XPassOutputData
 * switches on the same style and casts to the class chosen there, so both switches and the table
 * of line counts must change together. Nothing is kept here between calls: the caller holds the
 * object and passes it back with a TAF_DrawInfo of the same style.
 */
#include "app/charts/ta_study_outputs.h"

#include "app/charts/chart_band.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_dot.h"
#include "app/charts/chart_icon.h"
#include "app/charts/chart_kline.h"
#include "app/charts/chart_line.h"
#include "app/charts/chart_poly_line.h"
#include "app/charts/chart_qenbox.h"
#include "app/charts/chart_rect_box.h"
#include "app/charts/chart_stick_line.h"
#include "app/charts/chart_text.h"
#include "app/charts/chart_vol_stick.h"
#include "data/xtadata.h"
#include "formula/calc/study_data.h"
#include "formula/compiler/compile_result.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

// Style 9 is a curve of this width, whatever line_width the output carries.
constexpr int kWideCurve = 2;

template <class T>
std::shared_ptr<T> Make(XLabelLayout* layout) {
    return std::make_shared<T>(layout);
}

template <class T>
std::shared_ptr<T> Coloured(XLabelLayout* layout, COLORREF color) {
    auto object = Make<T>(layout);
    object->SetColor(color);
    return object;
}

template <class T>
std::shared_ptr<T> Penned(XLabelLayout* layout, const TAF_DrawInfo& line, COLORREF color, int width) {
    auto object = Coloured<T>(layout, color);
    object->SetPenStyle(line.line_style);
    object->SetWidth(width);
    return object;
}

std::shared_ptr<XChartObject> Dot(XLabelLayout* layout, COLORREF color, int style) {
    auto dot = Coloured<XChartDot>(layout, color);
    dot->SetStyle(style);
    return dot;
}

// The styles whose output needs a name to be drawn.
bool NeedsName(int style) { return (style >= 0 && style <= 9 && style != 2 && style != 5); }

// Lines h, h+1 ... of the result: all `count` of them, or none.
bool Lines(const TAF_StudyData& result, const TAF_DrawInfo& line, int count, const double** out) {
    for (int k = 0; k < count; ++k) {
        out[k] = result.Line(line.output_number + k);
        if (!out[k]) return false;
    }
    return true;
}

// The bars before a line's first value go over as no value: nothing is drawn there and they stay
// out of the pane's range (SAR's zeros before its first stop would pull a price axis down to 0).
void PassSeries(XChartSeries* series, const double* values, int n, int withoutValue, int from) {
    // Without a leading gap the result's own array can be handed over, together with the first
    // changed bar.
    if (withoutValue <= 0) {
        series->SetValuesFrom(from, values, n);
        return;
    }
    // The result is const, so the gap is written into a copy. With n = 5 and withoutValue = 2 the
    // series gets DBL_MAX twice and then the last three values. This path hands over the whole
    // series and does not use `from`.
    std::vector<double> copy(values, values + n);
    // The min keeps the fill inside the copy when the gap is longer than the result.
    std::fill_n(copy.begin(), std::min(withoutValue, n), DBL_MAX);
    series->SetValues(copy.data(), n);
}

}  // namespace

std::shared_ptr<XChartObject> XMakeOutputObject(const TAF_DrawInfo& line, COLORREF color, XLabelLayout* layout) {
    const int style = line.draw_style;
    // Decided before the switch: an unnamed curve or volume stick gets no object, while styles 2,
    // 5 and those from 10 on are made without a name.
    if (NeedsName(style) && line.name.empty()) return nullptr;
    switch (style) {
    case 0: {
        auto nodraw = Make<XChartNodraw>(layout);
        nodraw->SetColor(color);
        return nodraw;
    }
    case 1: return Penned<XChartCurve>(layout, line, color, line.line_width);
    case 2: return Make<XChartKLine>(layout);
    case 3: return Make<XChartVolStick>(layout);
    case 4: return Make<XChartColorStick>(layout);
    case 5: return Coloured<XChartStickLine>(layout, color);
    case 6: return Dot(layout, color, XChartDot::kCross);
    case 7: return Dot(layout, color, XChartDot::kCircle);
    case 8: return Dot(layout, color, XChartDot::kPoint);
    case 9: return Penned<XChartCurve>(layout, line, color, kWideCurve);
    case 10:
    case 11: return Coloured<XChartText>(layout, color);
    case 12: return Make<XChartIcon>(layout);
    case 14: {
        auto poly = Coloured<XChartPloyLine>(layout, color);
        poly->SetPenStyle(line.line_style);
        return poly;
    }
    case 15: return Penned<XChartLine>(layout, line, color, line.line_width);
    case 16: return Coloured<XChartTransparentRect>(layout, color);
    case 20: return Make<XChartBand>(layout);
    case 21: {
        auto box = Make<XChartQenbox>(layout);
        box->SetPen(line.line_style, line.line_width, color);
        return box;
    }
    // The base class itself, as XPassOutputData hands this style no values.
    case 22: return Make<XChartObject>(layout);
    case 23: {
        auto box = Coloured<XChartRectBox>(layout, color);
        box->SetPenStyle(line.line_style);
        box->SetPenWidth(line.line_width);
        return box;
    }
    default: return nullptr;
    }
}

void XPassOutputData(XChartObject* object, const TAF_DrawInfo& line, const TAF_StudyData& result, const XTAData& data,
                     int from) {
    if (!object) return;
    const int n = result.m_nBarCount;
    const double* h[5] = {};
    // How many lines each style reads; the translucent boxes' opacity line may be left out.
    static constexpr int kLinesOf[24] = {1, 1, 4, 1, 1, 5, 1, 1, 1, 1, 3, 4, 3, 0, 2, 5, 4, 0, 0, 0, 4, 2, 1, 4};
    const int style = line.draw_style;
    // The range check has to precede the lookup, as the table ends at style 23. A count of 0 marks
    // the styles that have no object.
    if (style < 0 || style >= 24 || kLinesOf[style] == 0) return;
    // One missing line is enough to empty the object, so it does not go on showing an earlier
    // result.
    if (n < 1 || !Lines(result, line, kLinesOf[style], h)) {
        object->Clear();
        return;
    }
    // Fetched only when the output itself has a fifth line; otherwise that number could belong to
    // the next output. h[4] stays null without it.
    if (style == 16 && line.line_count > 4) h[4] = result.Line(line.output_number + 4);
    // The casts are unchecked: `object` must have been made for this same style.
    switch (style) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
        PassSeries(static_cast<XChartSeries*>(object), h[0], n, result.BarsBeforeFirstValue(line.output_number), from);
        break;
    case 2: static_cast<XChartKLine*>(object)->SetData(h[0], h[1], h[2], h[3], n); break;
    case 3:
        // Opens and closes come from the bars, volumes from the result, and they are paired by
        // index, so both must have the same length.
        if (data.GetSize() == n)
            static_cast<XChartVolStick*>(object)->SetData(data.GetOpenBuffer(), data.GetCloseBuffer(), h[0], n, from);
        else
            object->Clear();
        break;
    case 5: static_cast<XChartStickLine*>(object)->SetData(h[0], h[1], h[2], h[3], h[4], n); break;
    // Style 10 has no fourth line and passes null where style 11 passes h[3].
    case 10: static_cast<XChartText*>(object)->SetData(result.m_vStrings, h[0], h[1], h[2], nullptr, n); break;
    case 11: static_cast<XChartText*>(object)->SetData(result.m_vStrings, h[0], h[1], h[2], h[3], n); break;
    case 12: static_cast<XChartIcon*>(object)->SetData(h[0], h[1], h[2], nullptr, n); break;
    case 14: static_cast<XChartPloyLine*>(object)->SetData(h[0], h[1], n); break;
    case 15: static_cast<XChartLine*>(object)->SetData(h[0], h[1], h[2], h[3], h[4], n); break;
    case 16: static_cast<XChartTransparentRect*>(object)->SetData(h[0], h[1], h[2], h[3], h[4], n); break;
    case 20: static_cast<XChartBand*>(object)->SetData(h[0], h[1], h[2], h[3], n); break;
    case 21: static_cast<XChartQenbox*>(object)->SetData(h[0], h[1], n); break;
    case 23: static_cast<XChartRectBox*>(object)->SetData(h[0], h[1], h[2], h[3], n); break;
    default: break;  // 22: the pane reads the line itself
    }
}
