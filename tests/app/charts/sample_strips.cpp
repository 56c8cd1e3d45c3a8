/*
 * Builds the additions to the sample chart: a pane with a title row, a band between two series,
 * volume sticks, average captions and a strip of period buttons. The titled pane runs the base
 * step first in layout, recalculation and drawing, and then works on its result. The free
 * functions fill a pane, title or bar passed in by the caller.
 */
#include "tests/app/charts/sample_strips.h"

#include "app/charts/chart_band.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_title.h"
#include "app/charts/chart_vol_stick.h"
#include "app/charts/pane_quick_bar.h"

namespace chart_sample {

namespace {
constexpr int kTitleHeight = 18;
constexpr int kFirstLine = 38;  // Line1
}  // namespace

TitledPane::TitledPane(CWnd* owner) : SamplePane(owner), m_title(std::make_unique<XChartTitle>(nullptr)) {}

TitledPane::~TitledPane() = default;

void TitledPane::Layout() {
    SamplePane::Layout();
    const RECT& plot = *Axis().GetPlotRect();
    m_title->SetRect(CRect(plot.left, plot.top, plot.right, plot.top + kTitleHeight));
}

void TitledPane::Recalc() {
    SamplePane::Recalc();
    const RECT& plot = *Axis().GetPlotRect();
    const int below = plot.bottom - plot.top - kTitleHeight;
    // A plot no taller than the title row would make the division below fail or turn the range
    // around, so the base range is kept.
    if (below <= 0) return;
    XValueRect values = *Axis().GetValueRect();
    // With a plot 218 high, 200 remain below the title. A range of 10 to 20 then gets a top of 20
    // + 10 * 18 / 200 = 20.9, which puts the old top of 20 exactly 18 pixels down.
    values.top += (values.top - values.bottom) * kTitleHeight / below;
    Axis().SetValueRect(values);
    // The objects hold a range of their own; without this they would be drawn to another scale
    // than the axis.
    for (const auto& object : Objects()) object->SetValueRect(values);
}

void TitledPane::DrawContent(CDC* dc) {
    SamplePane::DrawContent(dc);
    m_title->Draw(dc);
}

XChartBand* AddBand(SamplePane& pane, const std::vector<double>& first, const std::vector<double>& second) {
    // The band takes its colours as series too, one value per bar, so each constant colour is
    // spread over the length of the data.
    const std::vector<double> rise(first.size(), RGB(70, 24, 24)), fall(first.size(), RGB(20, 52, 30));
    XChartBand* band = pane.Add<XChartBand>();
    band->SetData(first.data(), rise.data(), second.data(), fall.data(), static_cast<int>(first.size()));
    return band;
}

XChartVolStick* AddVolumes(SamplePane& pane, const Bars& bars, const std::vector<double>& volumes) {
    XChartVolStick* sticks = pane.Add<XChartVolStick>();
    sticks->SetData(bars.open.data(), bars.close.data(), volumes.data(), bars.Count());
    pane.Axis().SetDigits(0);
    return sticks;
}

void ShowAverages(XChartTitle& title, const std::vector<std::vector<double>>& averages, int bar) {
    title.SetText(0, L"MA(5,10,20)", XGetColor(9), 0);
    const int periods[] = {5, 10, 20};
    // The bound of 3 keeps the index inside the table of periods.
    for (size_t k = 0; k < averages.size() && k < 3; ++k) {
        const std::vector<double>& values = averages[k];
        const size_t at = static_cast<size_t>(bar);
        CString text;
        text.Format(L"MA%d: %.2f", periods[k], values[at]);
        const int id = static_cast<int>(k) + 1;
        title.SetText(id, text, XGetColor(kFirstLine + static_cast<int>(k)), id);
        // The first bar has no predecessor, and an unchanged value gets no arrow.
        if (at > 0 && values[at] != values[at - 1])
            title.SetArrow(id, text, values[at] > values[at - 1] ? XTitleItem::kRise : XTitleItem::kFall);
    }
}

void AddPeriods(XWQuickBar& bar) {
    const wchar_t* const periods[] = {L"1分钟", L"5分钟", L"15分钟", L"30分钟", L"60分钟", L"日线", L"周线", L"月线"};
    int id = 101;
    for (const wchar_t* caption : periods) bar.AddItem(id++, 1, caption, caption, false, -1);
    // After the eight captions the id stands at 109, which the quarter takes; 106 is the sixth
    // caption, the day.
    bar.AddItem(id, 1, L"季线", L"季线", true, -1);
    bar.CheckItem(106);
}

}  // namespace chart_sample
