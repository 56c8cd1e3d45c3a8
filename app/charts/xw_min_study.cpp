/*
 * Computes one of four per-minute studies and draws it as a title row, a value axis and a few
 * series objects. SetData drives everything: it blanks the pane, makes the series for the kind,
 * has Fill write their values into the shared buffers, then scales, lays out and titles the
 * result. Series and title entries sit in two vectors matched by index. Any change to the days or
 * the minutes per day passes through SetVisibleCount, which keeps the axis and the series on the
 * same slot count. The axis and series work in pane-local coordinates, while the mouse position
 * and title use the owner's, so many methods convert between them.
 */
#include "app/charts/xw_min_study.h"

#include "app/charts/chart_axis.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_color_stick.h"
#include "app/charts/chart_curve.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_title.h"
#include "app/charts/xw_min_days.h"
#include "app/charts/xw_min_texts.h"
#include "base/common/xmath.h"
#include "base/common/xstr.h"
#include "data/xmincontext.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kPaneFont = 18;
constexpr int kTitleFont = 18;
constexpr int kAxisFont = 12;
constexpr int kAxisLabels = 12;  // ValueUp
constexpr int kLine1 = 38, kLine2 = 39;
constexpr int kText = 9;
constexpr int kRise = 12, kFall = 13;
constexpr int kCrossLine = 63;
constexpr int kLabelText = 11;
// GetMinMax results this large are the "nothing found" marks of a float range.
constexpr double kFloatLimit = 3.4028234663852886e38;

}  // namespace

// m_labels is declared before the title, axis and series that receive its raw pointer, so it is
// built before them and destroyed after them. The first slot count is 240 x 1 = 240.
XWMinStudy::XWMinStudy(CWnd* owner)
    : XWindow(owner),
      m_labels(std::make_unique<XLabelLayout>()),
      m_title(std::make_unique<XChartTitle>(m_labels.get())),
      m_axis(std::make_unique<XChartAxis>(m_labels.get())) {
    m_title->SetFont(XGetFont(kTitleFont));
    m_axis->SetTextColor(XGetColor(kAxisLabels));
    m_axis->SetFont(XGetFont(kAxisFont));
    m_axis->SetDigits(0);
    m_font = XGetFont(kPaneFont);
    SetVisibleCount(m_minutes * m_days);
}

XWMinStudy::~XWMinStudy() = default;

// Appends to m_series and m_entries together, so that index i means the same series in both, as
// UpdateTitleValues requires. m_series owns the object; the returned pointer is good only until
// SetKind clears the vector.
template <class Object>
Object* XWMinStudy::AddSeries(const wchar_t* name, int titleId, COLORREF color) {
    auto object = std::make_shared<Object>(m_labels.get());
    m_series.push_back(object);
    m_entries.push_back(Entry{XStr::UNC2ASC(CString(name)), titleId, color});
    return object.get();
}

void XWMinStudy::SetKind(int kind) {
    // SetData calls this on every load, so for an unchanged kind the existing objects stay and are
    // just refilled.
    if (kind == m_kind) return;
    m_kind = kind;
    m_series.clear();
    m_entries.clear();
    auto curve = [&](const wchar_t* name, int id, int color, int digits) {
        XChartCurve* c = AddSeries<XChartCurve>(name, id, XGetColor(color));
        c->SetColor(XGetColor(color));
        c->SetDigits(digits);
        // One segment is one day's minutes. SetMinCount has to pass on any later change.
        c->SetSegment(m_minutes);
        return c;
    };
    switch (kind) {
        case kVolumeRatio:
            m_axis->SetDigits(2);
            // Fill stores 0 where there is no average volume to compare with, so 0 is declared
            // invalid for this curve.
            curve(L"量比", 1, kLine1, 2)->SetInvalidValue(0.0);
            break;
        case kBidAsk:
        case kAdvanceDecline:
            m_axis->SetDigits(0);
            // The sticks must come first: Fill gives buffer 0, the difference, to series 0 and the
            // two sides to series 1 and 2. Title id 0 keeps them out of the title row.
            AddSeries<XChartColorStick>(L"", 0, XGetColor(kText));
            curve(kind == kBidAsk ? L"委买" : L"涨家数", 1, kLine1, 0);
            curve(kind == kBidAsk ? L"委卖" : L"跌家数", 2, kLine2, 0);
            break;
        case kLongShort:
            m_axis->SetDigits(2);
            curve(L"多空", 1, kLine1, 2);
            break;
        default: break;
    }
    // Newly made series have not been told the slot count yet.
    SetVisibleCount(m_days * m_minutes);
}

// Changes only the slot geometry. The buffers keep their old contents until the next SetData fills
// them for the new size; the same holds for SetDays.
void XWMinStudy::SetMinCount(int minutes) {
    if (minutes != m_minutes) {
        m_minutes = minutes;
        // Only curves have a segment length, and the type test is what makes the unchecked cast
        // valid.
        for (const auto& o : m_series)
            if (o->GetType() == XChartObject::kCurve) static_cast<XChartCurve&>(*o).SetSegment(minutes);
    }
    SetVisibleCount(m_days * m_minutes);
}

void XWMinStudy::SetDays(int days) {
    // Out-of-range requests are pulled in: 0 becomes 1 and 15 becomes 10.
    m_days = std::clamp(days, 1, kMaxDays);
    SetVisibleCount(m_minutes * m_days);
}

// Empties the objects but keeps them, along with m_kind, so the next SetData of the same kind can
// reuse them.
void XWMinStudy::Clear() {
    m_title->Clear();
    m_axis->Clear();
    for (const auto& o : m_series) o->Clear();
}

void XWMinStudy::SetVisibleCount(int count) {
    m_axis->SetVisibleCount(count);
    for (const auto& o : m_series) o->SetVisibleCount(count);
    BuildGrid();
}

// The order matters. Clearing first leaves a blank pane when there is no data, SetKind must create
// the series before Fill hands them values, and BuildTitleNames clears the title, so the values
// have to be written after it.
bool XWMinStudy::SetData(int kind, XMinContext* data) {
    Clear();
    if (!data || data->GetMinDataSize() == 0) return false;
    SetKind(kind);
    Fill(*data);
    Recalc();
    Layout();
    BuildTitleNames();
    UpdateTitleValues(ShownIndex());
    return true;
}

// Without a cross the index is one past the last slot, such as 240 for one day of 240 minutes,
// rather than a particular minute.
int XWMinStudy::ShownIndex() const { return m_crossShown ? m_crossIndex : m_minutes * m_days; }

// Lays the days end to end in each buffer, m_minutes values per day, then gives each series its
// buffer. With 240 minutes, day slot 1 starts at element 240.
void XWMinStudy::Fill(const XMinContext& data) {
    const int n = m_minutes * m_days;
    if (n <= 0) return;
    for (XDoubleArray& buffer : m_buffers) {
        buffer.Resize(n);
        // Minutes that no day fills keep DBL_MAX, which UpdateTitleValues takes as "no value".
        std::fill(buffer.Data(), buffer.Data() + n, DBL_MAX);
    }
    const bool threeObjects = m_series.size() == 3;
    // These two kinds write to series 1 and 2 below, so all three objects must exist.
    if ((m_kind == kBidAsk || m_kind == kAdvanceDecline) && !threeObjects) return;
    if (m_kind != kVolumeRatio && m_kind != kBidAsk && m_kind != kLongShort && m_kind != kAdvanceDecline) return;
    // Shares per lot; a unit that is not positive counts as 100.
    const double unit = data.m_nVolUnit > 0 ? data.m_nVolUnit : 100;
    // s.slot picks the day's block in the buffers, while s.index picks its entry in the average
    // volumes. The returned count is the number of values each series receives.
    const int count = XForEachDaySlot(data, m_days, m_minutes, [&](const XMinDaySlot& s) {
        const XMinData& day = *s.day;
        double* first = m_buffers[0].Data() + s.slot * m_minutes;
        double* second = m_buffers[1].Data() + s.slot * m_minutes;
        double* third = m_buffers[2].Data() + s.slot * m_minutes;
        const auto at = [](const auto& column, int j) { return static_cast<double>(column[static_cast<size_t>(j)]); };
        switch (m_kind) {
            case kVolumeRatio: {
                // A day beyond the end of the averages counts as average 0, which makes its ratio
                // 0 instead of dividing by zero.
                const double average = static_cast<size_t>(s.index) < data.m_bufAvgVolume.size()
                                           ? data.m_bufAvgVolume[static_cast<size_t>(s.index)] : 0;
                const double perMinute = average / m_minutes;
                // Dividing by j + 1 treats the volume as a running total up to minute j. With an
                // average of 240000 over 240 minutes, perMinute is 1000; a volume of 150 at j = 9
                // is 15 a minute, giving 100 * 15 / 1000 = 1.5.
                for (int j = 0; j < s.count; ++j)
                    first[j] = perMinute == 0 ? 0 : 100 * (at(day.m_bufVolume, j) / (j + 1)) / perMinute;
                break;
            }
            case kBidAsk:
                for (int j = 0; j < s.count; ++j) {
                    // Volumes become lots before the difference is taken: bid 5000 and ask 3000
                    // with a unit of 100 give 50, 30 and a stick of 20.
                    second[j] = at(day.m_bufBidVolume, j) / unit;
                    third[j] = at(day.m_bufAskVolume, j) / unit;
                    first[j] = second[j] - third[j];
                }
                break;
            case kLongShort: {
                double ups = 0, downs = 0;
                // The totals cover all the day's minutes loaded so far, so they must be complete
                // before the next loop, and new data shifts the earlier values too.
                for (int j = 0; j < s.count; ++j) ups += at(day.m_bufUpCount, j), downs += at(day.m_bufDnCount, j);
                for (int j = 0; j < s.count; ++j) {
                    double u5 = 0, d5 = 0;
                    // The window is the latest five minutes, shorter at the start of the day: j =
                    // 2 covers minutes 0 to 2.
                    for (int i = std::max(0, j - 4); i <= j; ++i) u5 += at(day.m_bufUpCount, i), d5 += at(day.m_bufDnCount, i);
                    // The recent up/down ratio less the whole day's: 30 / 20 against 100 / 100
                    // gives 0.5. If either divisor is 0 the result is 0.
                    first[j] = d5 != 0 && downs != 0 ? u5 / d5 - ups / downs : 0;
                }
                break;
            }
            case kAdvanceDecline:
                for (int j = 0; j < s.count; ++j) {
                    second[j] = at(day.m_bufUpCount, j);
                    third[j] = at(day.m_bufDnCount, j);
                    first[j] = second[j] - third[j];
                }
                break;
            default: break;
        }
    });
    // The cast is unchecked, so every object AddSeries creates here has to derive from
    // XChartSeries.
    auto give = [&](size_t object, const XDoubleArray& buffer) {
        static_cast<XChartSeries&>(*m_series[object]).SetValues(buffer.Data(), count);
    };
    if (m_kind == kVolumeRatio || m_kind == kLongShort) {
        give(0, m_buffers[0]);
    } else {
        give(0, m_buffers[0]);
        give(1, m_buffers[1]);
        give(2, m_buffers[2]);
    }
}

// Sets the axis and curves to the curves' joint range plus 15% at each end, and gives the sticks a
// scale of their own. Lows and highs of 10 and 30 become 7 and 33.
void XWMinStudy::Recalc() {
    bool any = false;
    double top = 0, bottom = 0;
    // The extremes of the last series that had any: the sticks are scaled against them.
    double lastMin = 0, lastMax = 0;
    bool last = false;
    for (const auto& o : m_series) {
        // Differences may be negative or far smaller than the two sides, so they take no part in
        // the axis range.
        if (o->GetType() == XChartObject::kColorStick) continue;
        double low = 0, high = 0;
        o->GetMinMax(&low, &high);
        if (std::fabs(low) >= kFloatLimit || std::fabs(high) >= kFloatLimit) continue;
        top = any ? std::max(top, high) : high;
        bottom = any ? std::min(bottom, low) : low;
        any = true;
        lastMin = low, lastMax = high, last = true;
    }
    if (any) {
        // When all values are equal the padding is 0 and the range stays flat; BuildGrid and
        // DrawInfo both test for that.
        const double pad = (top - bottom) * 0.15;
        top += pad, bottom -= pad;
    }
    const XValueRect range(0, top, 0, bottom);
    m_axis->SetValueRect(range);
    for (const auto& o : m_series) {
        if (o->GetType() != XChartObject::kColorStick) {
            o->SetValueRect(range);
            continue;
        }
        // The stick range is symmetric, so zero lies at its middle. Last extremes of 200 and 1500
        // give 1650; if top is 1700, that wins and the range is 1700 to -1700.
        const double reach = last ? std::max(1.1 * std::max(std::fabs(lastMin), std::fabs(lastMax)), top) : top;
        o->SetValueRect(XValueRect(0, reach, 0, -reach));
    }
    BuildGrid();
}

// Places value lines on round values. It depends on both the value range and the axis height, so
// Recalc and Layout each call it.
void XWMinStudy::BuildGrid() {
    m_axis->ClearValueLines();
    const XValueRect* range = m_axis->GetValueRect();
    if (m_days < 1 || range->IsFlat()) return;
    const double top = range->top, bottom = range->bottom;
    const int h = m_axis->GetRect().bottom - m_axis->GetRect().top;
    // About one interval per 20 pixels, held between 3 and 6: a height of 90 gives 4.
    const int c = std::clamp(h / 20, 3, 6);
    double step = (top - bottom) / c;
    const double p = XMath::divnum(step);
    // Rounding the step and the start up to multiples of p puts each line on such a multiple. For
    // 0 to 92 in 4 intervals the step is 23; if p is 10 it becomes 30, with lines at 30, 60 and
    // 90.
    step = std::ceil(step / p) * p;
    const double first = std::ceil(bottom / p) * p;
    std::vector<double> values;
    // Starting at 1 leaves out the line at first. The enlarged step can overshoot, hence the stop
    // at top.
    for (int i = 1; i < c; ++i) {
        const double v = first + i * step;
        if (v > top) break;
        values.push_back(v);
    }
    std::sort(values.begin(), values.end());
    for (double v : values) m_axis->AddValueLine(v, v, 1, 0);
}

void XWMinStudy::Layout() {
    m_labels->SetBounds(m_rect);
    if (m_days < 1) return;
    const CRect& r = m_rect;
    const CRect& margins = m_axis->GetMargins();
    m_titleRect.SetRect(r.left + margins.left, r.top, r.right - margins.right, r.top + kTitleHeight);
    m_axisArea.SetRect(r.left, m_titleRect.bottom + 1, r.right, r.bottom - 1);
    CRect local(m_axisArea);
    // The axis takes local coordinates, whereas the title rectangle stays in the owner's.
    ClientToLocal(&local);
    m_axis->SetRect(local);
    // The plot rectangle comes from the axis, so the axis must have its new rectangle first.
    for (const auto& o : m_series) o->SetRect(*m_axis->GetPlotRect());
    m_title->SetRect(m_titleRect);
    BuildGrid();
    Invalidate();
}

void XWMinStudy::ApplyColors() {
    m_axis->SetTextColor(XGetColor(kAxisLabels));
    const int kind = m_kind;
    // Series colours are fixed when the objects are made. Resetting the kind gets past SetKind's
    // early return so that they are made again, and the new objects then need their rectangles.
    m_kind = kNone;
    SetKind(kind);
    for (const auto& o : m_series) o->SetRect(*m_axis->GetPlotRect());
}

bool XWMinStudy::BuildTitleNames() {
    m_title->Clear();
    if (m_series.empty()) return false;
    for (const Entry& e : m_entries)
        if (e.titleId != 0 && !e.name.empty()) m_title->SetText(e.titleId, XStr::ASC2UNC(e.name), e.color, 0);
    return true;
}

void XWMinStudy::UpdateTitleValues(int index) {
    for (size_t i = 0; i < m_series.size(); ++i) {
        const Entry& e = m_entries[i];
        if (e.titleId == 0 || e.name.empty()) continue;
        const XChartObject& o = *m_series[i];
        // A series without values has no value to show, whatever its sentinel.
        const double v = o.GetCount() > 0 ? o.GetValue(index) : DBL_MAX;
        const CString name = XStr::ASC2UNC(e.name);
        CString text;
        // All three marks for a missing value leave just the name and a colon.
        if (v == DBL_MAX || v == DBL_MIN || std::isnan(v)) text.Format(L"%s:", static_cast<const wchar_t*>(name));
        else text.Format(L"%s:%.*f", static_cast<const wchar_t*>(name), o.GetDigits(), v);
        m_title->SetArrow(e.titleId, text, XTitleItem::kNoArrow);
        // Zero takes the rising colour.
        if (m_kind == kLongShort) m_title->SetItemColor(e.titleId, XGetColor(v >= 0 ? kRise : kFall));
    }
}

void XWMinStudy::ShowCross(bool show) {
    // The base call comes first because ShownIndex depends on the cross state.
    XWindow::ShowCross(show);
    UpdateTitleValues(ShownIndex());
}

int XWMinStudy::IndexFromPoint(const POINT* point) {
    if (!point) return m_crossIndex;
    POINT local = *point;
    ClientToLocal(&local);
    const RECT* plot = m_axis->GetPlotRect();
    // Left or right of the plot, the cross stays where it was.
    if (local.x < plot->left || local.x > plot->right) return m_crossIndex;
    const int values = m_series.empty() ? m_minutes * m_days : m_series.front()->GetCount();
    // The limit is the first series' last value, not the last slot, so the cross stops where the
    // data does. With no values the upper bound is -1 and the outer max still yields 0.
    return std::max(0, std::min(m_axis->IndexFromX(local.x), values - 1));
}

void XWMinStudy::SetCrossIndex(int index) {
    if (m_days < 1) return;
    const int visible = m_axis->GetVisibleCount();
    // Stepping past either end wraps round: with 240 slots, -1 becomes 239 and 240 becomes 0.
    if (index < 0) index = std::max(0, visible - 1);
    else if (index >= visible) index = 0;
    m_crossIndex = index;
    const RECT* plot = m_axis->GetPlotRect();
    const double w = static_cast<double>(plot->right - plot->left) / (m_minutes * m_days);
    // The x is the middle of the slot: a 480-pixel plot with 240 slots has w = 2, so index 10 lies
    // 21 pixels in. The y is the pane's full height, below the plot, so DrawCross draws only the
    // vertical line.
    POINT p{plot->left + XPixel(w * index + w / 2), m_rect.Height()};
    LocalToClient(&p);
    m_mouse = p;
    UpdateTitleValues(index);
}

bool XWMinStudy::GetCursorValue(double* value) {
    POINT local = m_mouse;
    ClientToLocal(&local);
    return m_axis->ValueFromPoint(&local, value);
}

int XWMinStudy::OnMouseMove(UINT flags, int x, int y) {
    const int result = XWindow::OnMouseMove(flags, x, y);
    // m_crossIndex is read after the base handler has run, so the title follows the index it
    // leaves.
    if (result == 1 && m_crossShown) UpdateTitleValues(m_crossIndex);
    return result;
}

int XWMinStudy::OnLButtonDown(UINT flags, int x, int y) {
    XWindow::OnLButtonDown(flags, x, y);
    return 0;
}

int XWMinStudy::OnLButtonDblClk(UINT flags, int x, int y) {
    XWindow::OnLButtonDblClk(flags, x, y);
    return 0;
}

void XWMinStudy::DrawContent(CDC* dc) {
    // The axis, title and series share this label layout, so each paint starts it empty.
    m_labels->Clear();
    XWindow::DrawContent(dc);
    m_axis->Draw(dc);
    for (const auto& o : m_series) o->Draw(dc);
}

void XWMinStudy::DrawOverlay(CDC* dc) { m_title->Draw(dc); }

CRect XWMinStudy::ClientPlot() const {
    CRect plot(*m_axis->GetPlotRect());
    LocalToClient(&plot);
    return plot;
}

// The vertical line needs only the mouse's x within the plot and runs through the whole axis area;
// the horizontal one needs the mouse inside the plot.
void XWMinStudy::DrawCross(CDC* dc) {
    const CRect plot = ClientPlot();
    CPen pen(PS_SOLID, 1, XGetColor(kCrossLine));
    XPenSelector keep(dc, &pen);
    if (m_mouse.x >= plot.left && m_mouse.x <= plot.right) {
        dc->MoveTo(m_mouse.x, m_axisArea.top + 1);
        dc->LineTo(m_mouse.x, m_axisArea.bottom - 1);
    }
    if (plot.PtInRect(m_mouse)) {
        dc->MoveTo(plot.left + 1, m_mouse.y);
        dc->LineTo(plot.right - 1, m_mouse.y);
    }
}

void XWMinStudy::DrawInfo(CDC* dc) {
    const CRect plot = ClientPlot();
    if (!plot.PtInRect(m_mouse) || m_axis->GetValueRect()->IsFlat()) return;
    POINT local = m_mouse;
    ClientToLocal(&local);
    double value = 0;
    m_axis->ValueFromPoint(&local, &value);
    CString text;
    text.Format(L"%.*f", m_axis->GetDigits(), value);
    // The box fills the strip between the plot and the pane's right edge, 16 pixels high with its
    // bottom at the cursor line.
    XDrawCursorBox(dc, CRect(plot.right, m_mouse.y - 16, m_rect.right, m_mouse.y), text, m_font, XGetColor(kLabelText));
}
