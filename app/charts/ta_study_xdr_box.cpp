/*
 * Turns an ex-rights record into lines of text and paints them as a two-tone box beside the mouse.
 * The painter takes the hovered record, has the text built first, and then sizes the box from the
 * measured lines. An empty list of lines means that no box is drawn, so the text builder alone
 * decides whether a record is worth showing.
 */
#include "app/charts/ta_study_xdr_box.h"

#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "app/charts/ta_study.h"
#include "dmc/QuoApi.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kBoxFont = 12;
constexpr int kInset = 4;
constexpr COLORREF kBoxFill = RGB(164, 164, 164);
constexpr COLORREF kTitleFill = RGB(148, 148, 148);

bool IsSplitSecurity(uint16_t type) { return type == 267 || type == 520; }

CString Line(const wchar_t* format, double value) {
    CString text;
    text.Format(format, value);
    return text;
}

}  // namespace

std::vector<CString> XdrBoxLines(const XdrData& record, uint16_t securityType) {
    // The amounts are per share, and the texts scale them to ten shares: 0.25 in cash reads 2.500.
    const double cash = static_cast<double>(record.cash) + record.cash_extra;
    const double shares = static_cast<double>(record.bonus) + record.ratio_extra;
    const double ratio = record.rights, price = record.rights_price;
    std::vector<CString> lines;
    if (cash > 0) lines.push_back(Line(L"每10股派现%.3f元", cash * 10));
    if (shares > 0) lines.push_back(Line(L"每10股送股%.3f股", shares * 10));
    // A ratio that rounds to zero hundredths, such as 0.004, counts as none. A ratio of 0.3 reads
    // 3.000 shares per ten, while for a split security a ratio of 1 reads 2.000倍.
    if (std::round(ratio * 100) != 0) {
        lines.push_back(IsSplitSecurity(securityType) ? Line(L"扩股比例%.3f倍", ratio + 1)
                                                      : Line(L"每10股配股%.3f股", ratio * 10));
    }
    if (price > 0) lines.push_back(Line(L"每股配股价%.3f元", price));
    if (lines.empty()) return lines;
    const qen::xdate date = record.date;
    CString when;
    when.Format(L"日期:%04d/%02d/%02d", date.get_year(), date.get_month(), date.get_day());
    // The heading goes in last, so that the emptiness test above sees only real entries.
    lines.insert(lines.begin(), {CString(L"权息变动"), when});
    return lines;
}

void XWTAStudy::DrawXdrBox(CDC* dc) {
    const qen::xdate date = m_hoveredXdr.date;
    // An empty date means that no mark is hovered.
    if (date.isempty() || !date.isvalid()) return;
    const XdrData record = m_hoveredXdr;  // painting never changes the hovered record
    const std::vector<CString> lines = XdrBoxLines(record, QuoApi::GetSymbolSecid(m_symbol));
    if (lines.empty()) return;
    const int saved = dc->SaveDC();
    XFontSelector font(dc, XGetFont(kBoxFont));
    // The first line's height, plus 4 pixels, serves for every row.
    const int lineHeight = dc->GetTextExtent(lines.front()).cy + 4;
    int width = 0;
    for (const CString& line : lines) width = std::max(width, static_cast<int>(dc->GetTextExtent(line).cx));
    width += 2 * kInset;
    const int height = lineHeight * static_cast<int>(lines.size());
    CRect box(m_mouse.x, m_mouse.y - height, m_mouse.x + width, m_mouse.y);
    // The box stands on the mouse point and opens to the right, but flips to the left on reaching
    // the pane's edge. With the mouse at 500, a width of 120 and the edge at 600, it spans 380 to
    // 500.
    if (box.right >= m_rect.right) box.OffsetRect(-width, 0);
    dc->FillSolidRect(&box, kBoxFill);
    // Painted after the whole box, so that it covers the first row.
    dc->FillSolidRect(CRect(box.left, box.top, box.right, box.top + lineHeight), kTitleFill);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SetBkMode(TRANSPARENT);
    for (size_t i = 0; i < lines.size(); ++i) {
        CRect row(box.left + kInset, box.top + lineHeight * static_cast<int>(i), box.right - kInset,
                  box.top + lineHeight * static_cast<int>(i + 1));
        dc->DrawText(lines[i], &row, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    dc->RestoreDC(saved);
}
