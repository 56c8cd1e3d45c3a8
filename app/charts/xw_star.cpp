#include "app/charts/xw_star.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/draw_dots.h"
#include "app/config/config.h"
#include "data/xstardata.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {
constexpr int kPaneFont = 18;
constexpr int kAxisFont = 12;
constexpr int kBandColor = 2;
constexpr int kAxisTextColor = 12;
constexpr int kAxisBackground = 1;
constexpr int kAxisGridColor = 22;
constexpr int kTitleHeight = 18;
constexpr int kAxisTop = 19;
constexpr int kMinBand = 3;   // pixels a rubber band needs either way to zoom
constexpr int kXLines = 7;
constexpr uint8_t kMaxDecimals = 6;    // more in the catalogue: each symbol's own price precision
constexpr uint8_t kPriceDecimals = 2;

bool Usable(double v) { return !std::isnan(v) && v != DBL_MAX && v != DBL_MIN; }
}  // namespace

XWStar::XWStar(CWnd* owner) : XWindow(owner), m_title(&m_labels), m_axis(&m_labels), m_dots(&m_labels) {
    m_font = XGetFont(kPaneFont);
    m_title.SetFont(m_font);
    m_axis.SetFont(XGetFont(kAxisFont));
    m_axis.SetLeftBandColor(XGetColor(kBandColor));
    m_axis.SetRightBandColor(XGetColor(kBandColor));
    m_axis.ModifyStyle(0, XChartAxis::kNoTopBorder | XChartAxis::kNoRightBorder);
    m_dots.SetStyle(XChartDot::kScatter);
}

void XWStar::SetDigits(int digits) {
    m_decimals = digits;
    m_axis.SetDigits(digits);
}

void XWStar::Clear() {
    m_title.Clear();
    m_axis.Clear();
}

bool XWStar::SetData(XStarData* data) {
    m_data = data;
    if (!data || data->m_vPoints.empty()) {
        Clear();
        return false;
    }
    // The points' items: the view may ask for other items before their values come, and until
    // then the axes label these points in these items' formats.
    data->GetItemNo(m_xItem, m_yItem);
    m_points.clear();
    std::vector<XChartDot::ScatterPoint> scatter;
    for (const xstar_point_t& record : data->m_vPoints) {
        if (m_zoomed && !(m_minX < record.x && record.x < m_maxX && m_minY < record.y && record.y < m_maxY)) continue;
        const COLORREF color = record.change_ratio > 0 ? kRise : kFall;
        scatter.push_back({static_cast<int>(m_points.size()), record.symbol.code, record.x, record.y,
                           static_cast<int>(color)});
        m_points.push_back(Point{record.symbol, record.x, record.y, color});
    }
    m_dots.SetScatter(scatter);
    return true;
}

void XWStar::ApplyRange(const XValueRect& range) {
    m_current = range;
    m_minX = range.left, m_maxY = range.top, m_maxX = range.right, m_minY = range.bottom;
    m_axis.SetValueRect(range);
    m_dots.SetValueRect(range);
    BuildGrid();
}

void XWStar::Recalc() {
    if (!m_data) return;
    double minX = FLT_MAX, maxX = -FLT_MAX, minY = FLT_MAX, maxY = -FLT_MAX;
    for (const xstar_point_t& record : m_data->m_vPoints) {
        if (!Usable(record.x) || !Usable(record.y)) continue;
        minX = std::min(minX, record.x), maxX = std::max(maxX, record.x);
        minY = std::min(minY, record.y), maxY = std::max(maxY, record.y);
    }
    // The x range always holds 0.
    ApplyRange(XValueRect(std::min(0.0, minX), maxY, std::max(0.0, maxX), minY));
}

void XWStar::UpdatePoints() {
    if (!m_data) return;
    if (std::abs(m_bandEnd.x - m_bandStart.x) < kMinBand || std::abs(m_bandEnd.y - m_bandStart.y) < kMinBand) return;
    POINT a = m_bandStart, b = m_bandEnd;
    ClientToLocal(&a);
    ClientToLocal(&b);
    // A band dragged leftwards or upwards is the same rectangle; corners outside the plot count
    // at its edge.
    const CRect area(m_dots.GetRect());
    auto clampX = [&](LONG x) { return std::clamp<LONG>(x, area.left, area.right); };
    auto clampY = [&](LONG y) { return std::clamp<LONG>(y, area.top, area.bottom); };
    const LONG left = clampX(std::min(a.x, b.x)), right = clampX(std::max(a.x, b.x));
    const LONG top = clampY(std::min(a.y, b.y)), bottom = clampY(std::max(a.y, b.y));
    const XValueRect& v = m_current;
    ApplyRange(XValueRect(v.PixelToX(area, left, true), v.PixelToY(area, top, true), v.PixelToX(area, right, true),
                          v.PixelToY(area, bottom, true)));
}

std::vector<symbol_info> XWStar::GetSelection() const {
    std::vector<XChartDot::DrawnPoint> drawn;
    m_dots.GetDrawnScatter(drawn);
    std::vector<symbol_info> out;
    for (const XChartDot::DrawnPoint& p : drawn)
        if (p.id >= 0 && static_cast<size_t>(p.id) < m_points.size()) out.push_back(m_points[static_cast<size_t>(p.id)].symbol);
    return out;
}

void XWStar::FindItems(const tagITEMCFG** x, const tagITEMCFG** y) const {
    *x = *y = nullptr;
    if (!m_data) return;
    const unsigned short xItem = m_xItem, yItem = m_yItem;
    const CItemNoConfig& items = boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig();
    // An axis item the catalogue does not hold (the tradable shares) is known by its hot-spot
    // entry: its name and format are that entry's.
    *x = items.FindItem(xItem);
    if (!*x) *x = items.FindHotStarItem(xItem);
    *y = items.FindItem(yItem);
    if (!*y) *y = items.FindHotStarItem(yItem);
}

// A scatter mixes symbols, so an item shown in each symbol's own precision has none of its own
// here: it takes the decimals of its hot-spot entry, the price precision without one (a float
// price printed to seven places shows its rounding noise).
uint8_t XWStar::LabelDecimals(const tagITEMCFG& item) {
    if (item.D <= kMaxDecimals) return item.D;
    const CItemNoConfig& items = boost::serialization::singleton<CConfig>::get_mutable_instance().GetItemNoConfig();
    const tagITEMCFG* axis = items.FindHotStarItem(item.I);
    return axis && axis->D <= kMaxDecimals ? axis->D : kPriceDecimals;
}

void XWStar::BuildGrid() {
    if (!m_data) return;
    m_axis.ClearValueLines();
    m_axis.ClearTimeLines();
    const tagITEMCFG *xItem, *yItem;
    FindItems(&xItem, &yItem);
    // An unknown item is labelled as a price, never in the format of the axis's previous item.
    m_axis.SetXDecimals(xItem ? LabelDecimals(*xItem) : kPriceDecimals);
    m_axis.SetXUnitFlag(xItem ? xItem->MU : 0);
    m_axis.SetYDecimals(yItem ? LabelDecimals(*yItem) : kPriceDecimals);
    m_axis.SetYUnitFlag(yItem ? yItem->MU : 0);
    const RECT inner = m_axis.GetInnerRect();
    const int h = inner.bottom - inner.top;
    // Value lines at least 20 pixels apart: 4, else 2, else 1.
    const int k = h < 20 ? 1 : (h < 80 ? 2 : 4);
    m_axis.SetReference(0);
    const XValueRect& v = m_current;
    if (XChartStarAxis::SpreadsY(v))
        for (int i = 1; i <= k; ++i) {
            const double value = v.bottom + (v.top - v.bottom) * i / k;
            m_axis.AddValueLine(value, value, 1, 1);
        }
    if (XChartStarAxis::SpreadsX(v))
        for (int j = 1; j <= kXLines; ++j) m_axis.AddTimeLine(v.right - (v.right - v.left) * j / kXLines, 1, 1);
}

void XWStar::Layout() {
    const CRect& r = m_rect;
    m_labels.SetBounds(r);
    const CRect& margins = m_axis.GetMargins();
    m_titleRect.SetRect(r.left + margins.left, r.top, r.right - margins.right, r.top + kTitleHeight);
    m_title.SetRect(m_titleRect);
    m_axisArea.SetRect(r.left, r.top + kAxisTop, r.right, r.bottom);
    m_axis.SetLeftBand(m_leftBandWidth);
    m_axis.SetRightBand(m_rightBandWidth);
    CRect local(m_axisArea);
    ClientToLocal(&local);
    m_axis.SetRect(local);
    m_axis.SetDigits(m_decimals);
    m_dots.SetRect(m_axis.GetInnerRect());
    BuildGrid();
}

void XWStar::ApplyColors() {
    XWindow::ApplyColors();
    m_axis.SetTextColor(XGetColor(kAxisTextColor));
    m_axis.SetBackColor(XGetColor(kAxisBackground));
    m_axis.SetGridColor(XGetColor(kAxisGridColor));
}

int XWStar::IndexFromPoint(const POINT* point) {
    if (!point) return 0;
    const RECT plot = *m_axis.GetPlotRect();
    POINT local = *point;
    ClientToLocal(&local);
    const int x = std::clamp<LONG>(local.x, plot.left, plot.right);
    const int last = std::max(0, static_cast<int>(m_points.size()) - 1);
    return std::clamp(m_axis.IndexFromX(x), 0, last);
}

int XWStar::OnMouseMove(UINT flags, int x, int y) {
    if (XWindow::OnMouseMove(flags, x, y) == 0) return 0;
    POINT local{x, y};
    ClientToLocal(&local);
    const int i = m_dots.IndexOfDotAt(local);
    const auto* stars = dynamic_cast<const XDrawStarDot*>(m_dots.GetShape());
    if (i < 0 || !stars || static_cast<size_t>(i) >= stars->ids.size()) return 0;
    const int id = stars->ids[static_cast<size_t>(i)];
    if (id < 0 || static_cast<size_t>(id) >= m_points.size()) return 0;
    m_hovered = m_points[static_cast<size_t>(id)];
    return 1;
}

int XWStar::OnLButtonDown(UINT flags, int x, int y) {
    if (XWindow::OnLButtonDown(flags, x, y) == 0) return 0;
    m_bandStart = POINT{x, y};
    m_bandActive = true;
    m_zoomed = false;
    return 1;
}

int XWStar::OnLButtonUp(UINT flags, int x, int y) {
    if (XWindow::OnLButtonUp(flags, x, y) == 0) return 0;
    m_bandEnd = POINT{x, y};
    m_bandActive = false;
    m_zoomed = true;
    return 1;
}

int XWStar::OnLButtonDblClk(UINT flags, int x, int y) {
    XWindow::OnLButtonDblClk(flags, x, y);
    return 0;
}

int XWStar::OnRButtonUp(UINT flags, int x, int y) { return XWindow::OnRButtonUp(flags, x, y) ? 1 : 0; }

void XWStar::DrawContent(CDC* dc) {
    m_labels.Clear();
    XWindow::DrawContent(dc);
    m_axis.Draw(dc);
    // A flat range places nothing: the dots are drawn only where both values spread.
    if (XChartStarAxis::SpreadsX(m_current) && XChartStarAxis::SpreadsY(m_current)) {
        m_dots.Draw(dc);
    } else {
        std::vector<XChartDot::ScatterPoint> kept;
        m_dots.GetScatter(kept);
        m_dots.SetScatter({});
        m_dots.Draw(dc);
        m_dots.SetScatter(kept);
    }
}

void XWStar::DrawOverlay(CDC* screen) { m_title.Draw(screen); }
