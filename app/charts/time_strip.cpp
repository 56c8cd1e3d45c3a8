/*
 * Keeps a time axis and its label layout the size of the pane and converts between the axis's
 * local coordinates and the owner's client coordinates. Layout must have set the axis rectangle
 * before the cross-hair methods give useful positions. One of them turns a bar number into a mouse
 * point, another turns the mouse point back into a bar, and the cursor label is measured and drawn
 * in the axis's own font.
 */
#include "app/charts/time_strip.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_label_layout.h"
#include "app/charts/chart_pixels.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/chart_time.h"
#include "app/charts/draw_geometry.h"

#include <algorithm>

namespace {

constexpr int kStripFont = 1;
constexpr int kBackground = 1;       // ViewBackground
constexpr int kBorderColor = 4;      // ViewBorder
constexpr int kLabelText = 9;        // Text
constexpr int kLabelBackground = 65;  // CrossValueBackgroud
constexpr int kLabelPadding = 2;

}  // namespace

// The axis takes a raw pointer to the label layout, so m_labels must stay declared before m_axis.
// It is then built first and destroyed last.
XWTimeStrip::XWTimeStrip(CWnd* owner)
    : XWindow(owner), m_labels(std::make_unique<XLabelLayout>()), m_axis(std::make_unique<XChartTime>(m_labels.get())) {
    m_font = XGetFont(kStripFont);
    m_axis->SetBackColor(XGetColor(kBackground));
}

// Defined here because the header only forward-declares the two types, and unique_ptr needs them
// complete to delete them.
XWTimeStrip::~XWTimeStrip() = default;

void XWTimeStrip::SetAxisMargins(int left, int right) { m_axis->SetMargins(left, right); }

void XWTimeStrip::Layout() {
    m_labels->SetBounds(m_rect);
    // The axis works in local coordinates, so its rectangle starts at 0,0 whatever the pane's
    // position.
    m_axis->SetRect(CRect(0, 0, m_rect.Width(), m_rect.Height()));
    Invalidate();
}

void XWTimeStrip::ApplyColors() {
    // The axis was given its colour at construction, so a change of palette has to be passed on.
    m_axis->SetBackColor(XGetColor(kBackground));
    XWindow::ApplyColors();
}

void XWTimeStrip::DrawContent(CDC* dc) {
    m_labels->Clear();
    XWindow::DrawContent(dc);
    m_axis->Draw(dc);
}

CRect XWTimeStrip::ClientPlot() const {
    RECT plot;
    m_axis->GetDrawRect(&plot);
    LocalToClient(&plot);
    return CRect(plot);
}

void XWTimeStrip::PlaceCross(int k, int visible) {
    // `visible` must be at least 1, since std::clamp needs a low bound no greater than the high
    // one. With 40 bars, 50 becomes 39 and -3 becomes 0.
    m_crossIndex = std::clamp(k, 0, visible - 1);
    const double bar = m_axis->GetBarWidth();
    RECT plot;
    m_axis->GetDrawRect(&plot);
    // The point is the bar's middle: with bars 8 pixels wide, bar 3 lies 28 pixels from the plot's
    // left edge.
    POINT p{plot.left + XPixel(bar * m_crossIndex + bar * 0.5), plot.bottom + 1};
    LocalToClient(&p);
    m_mouse = p;
}

int XWTimeStrip::BarUnderMouse() const {
    POINT local = m_mouse;
    ClientToLocal(&local);
    RECT plot;
    m_axis->GetDrawRect(&plot);
    if (local.x < plot.left || local.x > plot.right) return -1;
    return m_axis->IndexFromX(local.x);
}

int XWTimeStrip::TextWidth(CDC* dc, const CString& text) const {
    XFontSelector font(dc, m_axis->GetFont());
    return dc->GetTextExtent(text).cx;
}

void XWTimeStrip::DrawCursorLabel(CDC* dc, const CString& text, const CRect& box, bool fromRight) {
    XFontSelector font(dc, m_axis->GetFont());
    const int w = dc->GetTextExtent(text).cx + kLabelPadding;
    CRect r(box);
    if (fromRight) r.left = r.right - w;
    else r.right = r.left + w;
    DrawCursorLabelBox(dc, r, text, XGetColor(kLabelBackground), XGetColor(kBorderColor), XGetColor(kLabelText));
}
