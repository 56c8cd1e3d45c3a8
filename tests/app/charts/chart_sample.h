// A chart window made the way the chart views will make theirs: panes built on the pane base,
// each a value axis framing chart objects. Used by the sample test (with real bars and formula
// results) and by the benchmarks.
#pragma once

#include "app/charts/chart_axis.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pane.h"
#include "platform/winui/winui.h"

#include <memory>
#include <vector>

class XChartKLine;

namespace chart_sample {

struct Bars {
    std::vector<double> open, high, low, close;
    int Count() const { return static_cast<int>(close.size()); }
};

// The pane lays its objects out in the axis's plot, gives them all one value range (what they
// span, with a margin) and the axis five value lines over it, and a time line every 50 bars.
class SamplePane : public XWindow {
public:
    explicit SamplePane(CWnd* owner);

    template <class Object>
    Object* Add() {
        auto object = std::make_unique<Object>(&m_labels);
        Object* raw = object.get();
        m_objects.push_back(std::move(object));
        return raw;
    }
    XChartAxis& Axis() { return m_axis; }
    const std::vector<std::unique_ptr<XChartObject>>& Objects() const { return m_objects; }
    // The bars shown: `visible` slots from `first`.
    void SetView(int first, int visible);

    void Layout() override;
    void Recalc() override;
    void DrawContent(CDC* dc) override;

private:
    XLabelLayout m_labels;
    XChartAxis m_axis;
    std::vector<std::unique_ptr<XChartObject>> m_objects;
    int m_first = 0;
    int m_visible = 0;
};

// Candles (with extremes, gaps and the two marks when asked) and one curve per series.
XChartKLine* AddCandles(SamplePane& pane, const Bars& bars, bool decorations);
void AddCurves(SamplePane& pane, const std::vector<std::vector<double>>& curves);
// MACD: the sticks from zero, then DIF and DEA as curves.
void AddMacd(SamplePane& pane, const std::vector<double>& dif, const std::vector<double>& dea,
             const std::vector<double>& macd);

// The plain moving average of n closes (DBL_MAX before the first n).
std::vector<double> MovingAverage(const std::vector<double>& close, int n);

// A window that paints its panes, top to bottom.
class SampleWnd : public CWnd {
public:
    std::vector<XWindow*> panes;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
};

}  // namespace chart_sample
