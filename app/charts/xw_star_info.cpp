// What the scatter pane draws on the screen after its buffer: the two item names beside the
// axes, the hover box of the point under the mouse (once per hover) and the rubber band.
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/xw_star.h"
#include "app/config/itemno_config.h"
#include "app/pages/format/xformat.h"
#include "base/common/xstr.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <array>

namespace {
constexpr int kNameFont = 12;
constexpr int kNameColor = 16;
constexpr int kNameHeight = 16;
constexpr COLORREF kBoxColor = RGB(164, 164, 164);
constexpr COLORREF kBoxHeadColor = RGB(148, 148, 148);
constexpr COLORREF kBandColor = RGB(255, 0, 0);
constexpr int kBoxInset = 4;
constexpr UINT kSingleLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;

}  // namespace

// Decimals come from the same LabelDecimals the axis labels use, so a point's value in the box has
// the same precision as the axis beside it. A nonzero MU turns the unit suffix on.
CString XWStar::ItemValue(const tagITEMCFG& item, double value) {
    CXFormat format;
    format.SetDouble(value);
    format.SetDecimals(LabelDecimals(item));
    format.SetUnitSuffix(item.MU != 0);
    return format.Format(CString(L"--"));
}

// The axis is laid out in local coordinates, while m_mouse and m_rect are in client ones. The
// conversion works on a copy, so the axis keeps its own rectangle.
RECT XWStar::ClientPlot() {
    RECT plot = *m_axis.GetPlotRect();
    LocalToClient(&plot);
    return plot;
}

void XWStar::DrawInfo(CDC* screen) {
    if (!m_data) return;
    const tagITEMCFG *x, *y;
    FindItems(&x, &y);
    // Both items must be known and named; otherwise the hover box and the band are left out too.
    if (!x || !y || x->N.empty() || y->N.empty()) return;
    // Stays in scope through DrawHoverBox, which measures and draws its lines with the font
    // selected here.
    XFontSelector font(screen, XGetFont(kNameFont));
    const COLORREF oldColor = screen->SetTextColor(XGetColor(kNameColor));
    const int oldMode = screen->SetBkMode(TRANSPARENT);
    const CRect plot(ClientPlot());
    CRect yName(m_rect.left, m_rect.top + 4, plot.left, m_rect.top + 20);
    screen->DrawText(XStr::ASC2UNC(y->N), &yName, DT_RIGHT | kSingleLine);
    CRect xName(plot.right, plot.bottom, m_rect.right, plot.bottom + kNameHeight);
    screen->DrawText(XStr::ASC2UNC(x->N), &xName, DT_RIGHT | kSingleLine);
    if (plot.PtInRect(m_mouse)) {
        // An empty code together with market 0 means that no point is waiting to be shown.
        if (!m_hovered.symbol.code.empty() || m_hovered.symbol.market != 0) DrawHoverBox(screen, *x, *y);
        if (m_bandActive) DrawBand(screen);
    }
    // DrawHoverBox leaves the text colour black, so the caller's colour has to be put back after
    // it.
    screen->SetTextColor(oldColor);
    screen->SetBkMode(oldMode);
}

void XWStar::DrawHoverBox(CDC* screen, const tagITEMCFG& x, const tagITEMCFG& y) {
    const std::array<CString, 3> lines = {
        XStr::ASC2UNC(m_hovered.symbol.code + " " + QuoApi::GetSymbolName(m_hovered.symbol)),
        XStr::ASC2UNC(x.N) + L": " + ItemValue(x, m_hovered.x),
        XStr::ASC2UNC(y.N) + L": " + ItemValue(y, m_hovered.y),
    };
    int widest = 0, height = 0;
    for (const CString& line : lines) {
        const CSize size = screen->GetTextExtent(line);
        widest = std::max(widest, static_cast<int>(size.cx));
        height = std::max(height, static_cast<int>(size.cy));
    }
    const int lineHeight = height + 4;
    // The bottom edge sits at the mouse and the box grows upwards. With text 90 wide and 14 high,
    // lines are 18 high and the box is 98 by 54; the inset of 4 at each side leaves exactly 90 for
    // the text.
    CRect box(m_mouse.x, m_mouse.y - 3 * lineHeight, m_mouse.x + widest + 8, m_mouse.y);
    // Near the right edge the box opens to the left of the mouse.
    if (box.right >= m_rect.right) box.SetRect(m_mouse.x - widest - 8, box.top, m_mouse.x, box.bottom);
    screen->FillSolidRect(&box, kBoxColor);
    // Painted after the whole box, since it covers the strip of the first line, the one with code
    // and name.
    screen->FillSolidRect(box.left, box.top, box.Width(), lineHeight, kBoxHeadColor);
    screen->SetTextColor(RGB(0, 0, 0));
    for (size_t i = 0; i < lines.size(); ++i) {
        CRect strip(box.left + kBoxInset, box.top + static_cast<int>(i) * lineHeight, box.right - kBoxInset,
                    box.top + static_cast<int>(i + 1) * lineHeight);
        screen->DrawText(lines[i], &strip, DT_LEFT | kSingleLine);
    }
    // Shown once per hover: the next move over a point sets it again.
    m_hovered = Point{};
}

// The moving corner is m_mouse because m_bandEnd is set only when the button is released. The four
// lines join the corners in turn, so a drag in any direction gives a closed rectangle.
void XWStar::DrawBand(CDC* screen) const {
    CPen pen(PS_SOLID, 1, kBandColor);
    // Declared after the pen and so destroyed before it, while the pen still exists.
    XPenSelector keep(screen, &pen);
    const POINT a = m_bandStart, b = m_mouse;
    screen->MoveTo(a.x, a.y);
    screen->LineTo(b.x, a.y);
    screen->LineTo(b.x, b.y);
    screen->LineTo(a.x, b.y);
    screen->LineTo(a.x, a.y);
}
