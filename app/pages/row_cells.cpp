/*
 * Paints the cells of a row list into the rectangles their rows have set. Each drawing cell fills
 * its own background first, then draws text or bars with colours and fonts looked up in its
 * constructor unless a setter replaced them. The bar cells share a scoped helper that selects pen,
 * font and text mode and puts the old ones back, while the text cell saves and restores its state
 * by hand, so a cell leaves the device context as it found it.
 */
#include "app/pages/row_cells.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "platform/winui/dc.h"

#include <algorithm>

namespace {

// Palette slots and chart fonts of the cells.
constexpr int kTextSlot = 9;
constexpr int kBarPenSlot = 20;
constexpr int kLongSlot = 29;
constexpr int kShortSlot = 30;
constexpr int kTrackSlot = 31;
constexpr int kMarkSlot = 122;
constexpr int kTextFont = 20;
constexpr int kMarkFont = 16;
constexpr int kBarFont = 18;

// Bars keep 40 pixels on each side for their labels (50 and 40 for the ranking bar); a label
// band is 37 pixels wide.
constexpr int kBarMargin = 40;
// The band is 3 pixels narrower than the 40-pixel margin, which leaves a gap between label and
// bar.
constexpr int kLabelBand = 37;

// Pen, brush, font, text colour and background mode selected for one scope.
class DrawState {
public:
    // The pen outlines the boxes; width 0 gives a line one pixel wide. With a null font the
    // current one stays selected, and the null m_oldFont tells the destructor to leave it alone.
    DrawState(CDC* dc, CFont* font) : m_dc(dc), m_pen(PS_SOLID, 0, XGetColor(kBarPenSlot)) {
        m_oldPen = dc->SelectObject(&m_pen);
        m_oldFont = font ? dc->SelectObject(font) : nullptr;
        m_oldMode = dc->SetBkMode(TRANSPARENT);
        // Saved here although nothing is set yet, because DrawBandText changes the text colour
        // without restoring it.
        m_oldColor = dc->GetTextColor();
    }
    // Runs before the member m_pen is destroyed, so the pen is no longer selected when its GDI
    // object is deleted.
    ~DrawState() {
        m_dc->SelectObject(m_oldPen);
        if (m_oldFont) m_dc->SelectObject(m_oldFont);
        m_dc->SetBkMode(m_oldMode);
        m_dc->SetTextColor(m_oldColor);
    }
    DrawState(const DrawState&) = delete;
    DrawState& operator=(const DrawState&) = delete;

    void Box(int left, int top, int right, int bottom, COLORREF color) {
        CBrush brush(color);
        CBrush* previous = m_dc->SelectObject(&brush);
        m_dc->Rectangle(left, top, right, bottom);
        // The brush must be deselected before it goes out of scope. The outline comes from the pen
        // selected by the constructor.
        m_dc->SelectObject(previous);
    }

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_oldPen;
    CFont* m_oldFont;
    int m_oldMode;
    COLORREF m_oldColor;
};

void DrawBandText(CDC* dc, const CString& text, int left, int top, int right, int bottom, UINT align, COLORREF color) {
    CRect band(left, top, right, bottom);
    dc->SetTextColor(color);
    dc->DrawText(text, &band, align | DT_VCENTER | DT_SINGLELINE);
}

CString OneDecimal(float value) {
    CString text;
    text.Format(L"%.1f", value);
    return text;
}

}  // namespace

XCellBase::~XCellBase() = default;

// A plain cell paints nothing, not even its background colour; the subclasses call DrawBackground
// themselves.
void XCellBase::Draw(CDC*) {}

void XCellBase::DrawBackground(CDC* dc) const {
    if (m_bkColor != kNoColor) dc->FillSolidRect(&m_rect, m_bkColor);
}

XCellString::XCellString()
    : m_textColor(XGetColor(kTextSlot)), m_markColor(XGetColor(kMarkSlot)), m_font(XGetFont(kTextFont)),
      m_markFont(XGetFont(kMarkFont)), m_format(DT_VCENTER) {}

void XCellString::Draw(CDC* dc) {
    DrawBackground(dc);
    CFont* oldFont = dc->SelectObject(m_font);
    const COLORREF oldColor = dc->SetTextColor(m_textColor);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const CRect cell(GetRect());
    CRect text(cell.left + 4, cell.top, cell.right - 4, cell.bottom);
    dc->DrawText(m_text, &text, m_format | DT_VCENTER | DT_SINGLELINE);
    if (m_showMark) {
        // Measured while the text font is still selected, because the mark starts 2 pixels after
        // the end of the text.
        const int textWidth = dc->GetTextExtent(m_text).cx;
        CRect mark(text.left + textWidth + 2, cell.top + 2, text.right, cell.bottom);
        dc->SelectObject(m_markFont);
        dc->SetTextColor(m_markColor);
        const int markWidth = dc->GetTextExtent(m_markText).cx;
        // A mark that does not fit keeps at most four characters' width, against the right edge.
        if (markWidth > mark.Width()) mark.left = mark.right - std::min(markWidth, 4 * dc->GetTextExtent(CString(L"字")).cx);
        dc->DrawText(m_markText, &mark, DT_SINGLELINE | DT_TOP);
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColor);
    dc->SelectObject(oldFont);
}

XCellDKColumn::XCellDKColumn()
    : m_longColor(XGetColor(kLongSlot)), m_shortColor(XGetColor(kShortSlot)), m_font(XGetFont(kBarFont)) {}

CRect XCellDKColumn::BarArea() const {
    const CRect cell(GetRect());
    return CRect(cell.left + 8, cell.top + 4, cell.right - 8, cell.bottom - 4);
}

void XCellDKColumn::DrawLabel(CDC* dc, const CRect& area, bool left, float value, COLORREF color) const {
    if (left)
        DrawBandText(dc, OneDecimal(value), area.left, area.top, area.left + kLabelBand, area.bottom, DT_RIGHT, color);
    else
        DrawBandText(dc, OneDecimal(value), area.right - kLabelBand, area.top, area.right, area.bottom, DT_LEFT, color);
}

void XCellDKColumn::Draw(CDC* dc) {
    DrawBackground(dc);
    // A long value of 0, as before the first SetLongValue, leaves just the background.
    if (m_long <= 0) return;
    DrawState state(dc, m_font);
    const CRect r = BarArea();
    const int bar = r.Width() - 2 * kBarMargin;
    // For a cell from 0 to 216 the area runs from 8 to 208 and the bar is 120 wide. A long value
    // of 25 puts the split at 30 + 8 + 40 = 78, so the long box covers 48 to 78 and the short box
    // 78 to 168.
    const int split = static_cast<int>(bar * m_long / 100 + r.left + kBarMargin);
    state.Box(r.left + kBarMargin, r.top, split, r.bottom, m_longColor);
    state.Box(split, r.top, r.right - kBarMargin, r.bottom, m_shortColor);
    DrawLabel(dc, r, true, m_long, m_longColor);
    DrawLabel(dc, r, false, 100 - m_long, m_shortColor);
}

// The two values are independent and need not add up to 100. The track is painted first over the
// full width, and the short bar last, so it covers the long one where they overlap: 70 and 60
// share the middle 30 percent.
void XCellDuoKongPK::Draw(CDC* dc) {
    DrawBackground(dc);
    if (m_long <= 0 && m_short <= 0) return;
    DrawState state(dc, m_font);
    const CRect r = BarArea();
    const int bar = r.Width() - 2 * kBarMargin;
    state.Box(r.left + kBarMargin, r.top, r.right - kBarMargin, r.bottom, XGetColor(kTrackSlot));
    state.Box(r.left + kBarMargin, r.top, static_cast<int>(bar * m_long / 100 + r.left + kBarMargin), r.bottom, m_longColor);
    DrawLabel(dc, r, true, m_long, m_longColor);
    state.Box(static_cast<int>(r.right - kBarMargin - bar * m_short / 100), r.top, r.right - kBarMargin, r.bottom, m_shortColor);
    DrawLabel(dc, r, false, m_short, m_shortColor);
}

XCellSymbolRanking::XCellSymbolRanking()
    : m_textColor(XGetColor(kTextSlot)), m_barColor(XGetColor(kLongSlot)), m_font(XGetFont(kBarFont)) {}

void XCellSymbolRanking::Draw(CDC* dc) {
    DrawBackground(dc);
    // Besides avoiding a division by zero, this keeps the unsigned subtraction below from wrapping
    // when the rank exceeds the total.
    if (m_total == 0 || m_rank > m_total) return;
    DrawState state(dc, m_font);
    const CRect r(GetRect().left + 8, GetRect().top + 4, GetRect().right - 8, GetRect().bottom - 4);
    // Rank 1 of 200 gives 199 / 200, shown as 99.5%; the last rank gives 0.0% and a bar without
    // length.
    const float beaten = static_cast<float>(m_total - m_rank) / static_cast<float>(m_total);
    // The 90 is the 50 pixels kept on the left for the rank plus the 40 on the right for the
    // percentage.
    state.Box(r.left + 50, r.top, static_cast<int>((r.Width() - 90) * beaten + r.left + 50), r.bottom, m_barColor);
    CString rank;
    rank.Format(L"%u名", m_rank);
    DrawBandText(dc, rank, r.left, r.top, r.left + 47, r.bottom, DT_RIGHT, m_textColor);
    CString share;
    share.Format(L"%.1f%%", beaten * 100);
    DrawBandText(dc, share, r.right - kLabelBand, r.top, r.right, r.bottom, DT_LEFT, m_textColor);
}
