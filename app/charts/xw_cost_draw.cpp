// The cost pane's paint: the distribution lines (or one area per period), the average-cost mark
// and the summary lines stacked upward from the bottom.
#include "app/charts/chart_color.h"
#include "app/charts/chart_color_ramp.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/xw_cost.h"

#include <algorithm>
#include <map>

namespace {
constexpr int kTextColor = 9;
constexpr int kLineColor = 104;      // chips above the close (and the profit bar's ground)
constexpr int kProfitColor = 103;    // chips at or below the close
constexpr int kProfitBarColor = 102;
constexpr int kAverageColor = 40;
constexpr int kLegendTextColor = 1;
constexpr int kRightGap = 8;         // between the plot and the pane's right edge
constexpr int kTextInset = 3;
constexpr int kBarGap = 10;          // between the profit bar or a legend and the right edge
constexpr int kSummaryLines = 6;     // two concentrations, average cost, two profit shares, the date

using Nodes = std::vector<T_CostCalcNode>;

double Sum(const Nodes& nodes) {
    double s = 0;
    for (const T_CostCalcNode& n : nodes) s += n.amount;
    return s;
}

// The share of the volume priced at or below the price.
double ShareAtOrBelow(const Nodes& nodes, double price) {
    double s = 0;
    for (const T_CostCalcNode& n : nodes)
        if (n.price <= price) s += n.amount;
    return s;
}

// Walking from the highest price down, the price of the first node where the running volume
// reaches `target`; 0 when it never does.
double PriceFromTop(const Nodes& nodes, double target) {
    double run = 0;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it)
        if ((run += it->amount) >= target) return it->price;
    return 0;
}

double PriceFromBottom(const Nodes& nodes, double target) {
    double run = 0;
    for (const T_CostCalcNode& n : nodes)
        if ((run += n.amount) >= target) return n.price;
    return 0;
}

CString Text(const wchar_t* format, auto... values) {
    CString s;
    s.Format(format, values...);
    return s;
}
}  // namespace

struct XWTACost::Scale {
    CRect plot;
    XValueRect range;
    double total = 0;        // period 0's volume
    double periodTotal = 0;  // the other periods' volume
    double vmin = kNoMinVolume;
    double vmax = -kNoMinVolume;
    std::map<int, double> sums;
    double profit = 0;  // share of period 0 at or below the close
    int closeY = 0;
    int avgX = 0;
    int avgY = 0;

    static constexpr double kNoMinVolume = 3.4028234663852886e38;

    bool HasVolumeScale() const { return vmin < vmax; }
    int X(double volume) const {
        if (!HasVolumeScale()) return plot.left;
        const double x = plot.left + (volume - vmin) / (vmax - vmin) * plot.Width();
        return std::clamp(XPixel(x), static_cast<int>(plot.left), static_cast<int>(plot.right));
    }
    int Y(double price) const { return range.YToPixelInt(plot, price, true); }
};

void XWTACost::DrawContent(CDC* dc) {
    XWindow::DrawContent(dc);
    const auto whole = m_result.find(0);
    if (m_priceRange.IsFlat() || m_result.empty() || whole == m_result.end() || whole->second.empty()) return;
    const CRect r(0, 0, m_rect.Width(), m_rect.Height());
    Scale s;
    s.plot.SetRect(r.left, r.top + m_bandTop, r.right - kRightGap, r.top + m_bandBottom);
    s.range = m_priceRange;
    const Nodes& nodes = whole->second;
    for (const auto& [period, list] : m_result) {
        const double sum = Sum(list);
        s.sums[period] = sum;
        if (period == 0) s.total = sum;
        else s.periodTotal += sum;
    }
    for (const T_CostCalcNode& n : nodes) {
        if (n.price < m_priceRange.bottom || n.price > m_priceRange.top) continue;
        s.vmin = std::min(s.vmin, n.amount);
        s.vmax = std::max(s.vmax, n.amount);
    }
    s.profit = s.total != 0 ? ShareAtOrBelow(nodes, m_close) / s.total : 0;
    s.closeY = s.Y(m_close);
    if (s.total > 0) {
        const double average = PriceFromTop(nodes, s.total / 2);
        s.avgY = s.Y(average);
        double volume = 0;
        for (const T_CostCalcNode& n : nodes)
            if (n.price == average) volume = n.amount;
        s.avgX = s.HasVolumeScale() ? s.X(volume) : (s.plot.left + s.plot.right) / 2;
    }
    if (!s.plot.IsRectEmpty()) {
        const int saved = dc->SaveDC();
        // The summary lines have the pane's bottom to themselves: where the price band reaches
        // down to them the chips stop above their first line, on the same price scale.
        CRect chips(s.plot);
        chips.bottom = std::min<LONG>(chips.bottom, SummaryTop(dc));
        dc->IntersectClipRect(&chips);
        if (s.HasVolumeScale()) {
            if (m_costType == kSingle) {
                DrawDistribution(dc, s, true);
            } else {
                DrawDistribution(dc, s, false);
                if (s.periodTotal > 0) DrawAreas(dc, s);
            }
        }
        dc->RestoreDC(saved);
    }
    DrawTexts(dc, s);
}

void XWTACost::DrawDistribution(CDC* dc, const Scale& s, bool profitColors) const {
    const auto whole = m_result.find(0);
    if (s.plot.IsRectEmpty() || m_priceRange.IsFlat() || whole == m_result.end() || !s.HasVolumeScale()) return;
    CPen above(PS_SOLID, 0, XGetColor(kLineColor)), below(PS_SOLID, 0, XGetColor(kProfitColor));
    XPenSelector keep(dc, &above);
    bool inProfit = false;
    int previousX = -1;
    const Nodes& nodes = whole->second;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        const int x = s.X(it->amount), y = s.Y(it->price);
        if (profitColors && !inProfit && s.closeY > 0 && y > s.closeY) {
            inProfit = true;
            dc->SelectObject(&below);
        }
        if (x == previousX) continue;
        previousX = x;
        dc->MoveTo(s.plot.left, y);
        dc->LineTo(x, y);
    }
    if (s.avgY > s.plot.top) {
        CPen average(PS_SOLID, 0, XGetColor(kAverageColor));
        dc->SelectObject(&average);
        dc->MoveTo(s.plot.left, s.avgY);
        dc->LineTo(s.avgX, s.avgY);
        dc->SelectObject(&above);
    }
}

std::map<int, COLORREF> XWTACost::PeriodColors() const {
    // The areas in their drawing order: ascending for the older chips (the longest period, the
    // smallest area, on top), descending for the newer ones.
    std::vector<int> order;
    for (const auto& entry : m_result)
        if (entry.first != 0) order.push_back(entry.first);
    if (m_costType == kNewerChips) std::reverse(order.begin(), order.end());
    const bool older = m_costType == kOlderChips;
    XColorRamp ramp;
    // The ramp runs over the periods; it needs one step at least, or one or two periods would
    // divide by zero.
    ramp.Init(XGetColor(older ? 105 : 107), XGetColor(older ? 103 : 106),
              std::max(1, static_cast<int>(m_periods.size()) - 2), true);
    std::map<int, COLORREF> colors;
    for (const int period : order) colors[period] = ramp.Next();
    return colors;
}

void XWTACost::DrawAreas(CDC* dc, const Scale& s) const {
    const std::map<int, COLORREF> colors = PeriodColors();
    std::vector<int> order;
    for (const auto& entry : colors) order.push_back(entry.first);
    if (m_costType == kNewerChips) std::reverse(order.begin(), order.end());
    for (const int period : order) {
        const Nodes& nodes = m_result.at(period);
        if (nodes.empty()) continue;
        const COLORREF color = colors.at(period);
        std::vector<POINT> points{{s.plot.left, s.Y(nodes.back().price)}};
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            const POINT p{s.X(it->amount), s.Y(it->price)};
            if (points.size() > 1 && points.back().x == p.x) points.back() = p;
            else points.push_back(p);
        }
        points.push_back({s.plot.left, s.Y(nodes.front().price)});
        CPen pen(PS_SOLID, 0, color);
        CBrush brush(color);
        XPenSelector keepPen(dc, &pen);
        XBrushSelector keepBrush(dc, &brush);
        dc->BeginPath();
        dc->Polygon(points.data(), static_cast<int>(points.size()));
        dc->EndPath();
        dc->StrokeAndFillPath();
    }
}

int XWTACost::LineHeight(CDC* dc) const {
    XFontSelector font(dc, m_font);
    return dc->GetTextExtent(CString(L"测试高度")).cy + 4;
}

int XWTACost::SummaryTop(CDC* dc) const { return m_rect.Height() - kTextInset - kSummaryLines * LineHeight(dc); }

void XWTACost::DrawTexts(CDC* dc, const Scale& s) const {
    XFontSelector font(dc, m_font);
    const COLORREF oldColor = dc->SetTextColor(XGetColor(kTextColor));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int lineHeight = LineHeight(dc);
    CRect box(kTextInset, 0, m_rect.Width(), m_rect.Height() - kTextInset);
    const UINT format = DT_LEFT | DT_BOTTOM | DT_SINGLELINE | DT_NOPREFIX;
    // The price band may reach down into the summary: each text gets the background behind it,
    // so that no chip line runs through it.
    m_drawnTexts.Clear();
    auto write = [&](const CString& text) {
        if (m_bkColor != kNoColor) {
            const CRect behind(box.left, box.bottom - lineHeight, box.left + dc->GetTextExtent(text).cx, box.bottom);
            dc->FillSolidRect(&behind, m_bkColor);
        }
        // Bottom-aligned, the line's own band places the text where the whole box would.
        m_drawnTexts.Draw(dc, text, CRect(box.left, box.bottom - lineHeight, box.right, box.bottom), format);
    };
    auto line = [&](const CString& text) {
        write(text);
        box.bottom -= lineHeight;
    };
    const auto whole = m_result.find(0);
    static const Nodes kNone;
    const Nodes& nodes = whole != m_result.end() ? whole->second : kNone;
    const double total = s.total < 1 ? 1 : s.total;
    for (const double level : {0.7, 0.9}) {
        const double target = (1 - level) / 2 * total;
        const double high = PriceFromTop(nodes, target), low = PriceFromBottom(nodes, target);
        const double concentration = high + low != 0 ? (high - low) / (high + low) * 100 : 0;
        line(Text(L"%0.0f%%成本%0.*f-%0.*f 集中%0.1f%%", level * 100, m_digits, low, m_digits, high, concentration));
    }
    line(Text(L"平均成本 %0.*f", m_digits, PriceFromTop(nodes, total / 2)));
    line(Text(L"%0.*f处获利盘: %0.2f%%", m_digits, m_queryPrice, ShareAtOrBelow(nodes, m_queryPrice) / total * 100));
    // The profit share at the close as a bar after its caption.
    const CString caption(L"获利比例: ");
    write(caption);
    CRect bar(box.left + dc->GetTextExtent(caption).cx, box.bottom - lineHeight + 2, box.right - kBarGap, box.bottom - 2);
    if (bar.right > bar.left) {
        dc->FillSolidRect(&bar, XGetColor(kLineColor));
        CRect part(bar);
        part.right = part.left + XPixel(bar.Width() * s.profit + 1);
        part.right = std::min(part.right, bar.right);
        dc->FillSolidRect(&part, XGetColor(kProfitBarColor));
        m_drawnTexts.Draw(dc, Text(L"%0.1f%%", s.profit * 100), bar, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    box.bottom -= lineHeight;
    line(Text(L"成本分布,日期: %04d/%02d/%02d", m_date.get_year(), m_date.get_month(), m_date.get_day()));
    if (m_costType == kOlderChips || m_costType == kNewerChips) DrawLegends(dc, s, box, lineHeight);
    dc->SetTextColor(oldColor);
    dc->SetBkMode(oldMode);
}

void XWTACost::DrawLegends(CDC* dc, const Scale& s, CRect& box, int lineHeight) const {
    const double total = s.total < 1 ? 1 : s.total;
    // Each legend box has the colour of its period's area.
    const std::map<int, COLORREF> colors = PeriodColors();
    const int width = dc->GetTextExtent(CString(L" 999日前比率: 100.0% ")).cx + 10;
    // Type 1 holds the chips bought before the last N bars, type 2 those bought within them.
    const wchar_t* format = m_costType == kOlderChips ? L"%d日前成本: %0.1f%%" : L"%d日内成本: %0.1f%%";
    dc->SetTextColor(XGetColor(kLegendTextColor));
    for (auto it = s.sums.rbegin(); it != s.sums.rend(); ++it) {
        if (it->first == 0) continue;
        CRect legend(box.right - kBarGap - width, box.bottom - lineHeight + 1, box.right - kBarGap, box.bottom - 1);
        dc->FillSolidRect(&legend, colors.at(it->first));
        CRect text(legend);
        text.DeflateRect(3, 0);
        m_drawnTexts.Draw(dc, Text(format, it->first, it->second / total * 100), text,
                          DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        box.bottom -= lineHeight;
    }
}
