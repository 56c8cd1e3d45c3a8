/*
 * Paints small texts onto a caller's device context and puts its state back afterwards.
 * XDrawCursorBox does so within one call. XPanelColumn does so over its lifetime: Begin must
 * precede the rows, each row moves m_y down, and End uses the final m_y for its edges.
 */
#include "app/charts/xw_min_texts.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_selectors.h"

namespace {
constexpr int kLabelBackground = 65;  // CrossValueBackgroud
constexpr int kLabelEdge = 4;         // ViewBorder
constexpr int kLabelInset = 4;
constexpr COLORREF kNoColor = 0xFFFFFFFF;
}  // namespace

void XDrawCursorBox(CDC* dc, const CRect& box, const CString& text, CFont* font, COLORREF textColor) {
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&box, XGetColor(kLabelBackground));
    CPen edge(PS_SOLID, 1, XGetColor(kLabelEdge));
    XPenSelector pen(dc, &edge);
    dc->MoveTo(box.left, box.top);
    dc->LineTo(box.right, box.top);
    // The fill stops short of box.bottom, so this edge lies just below it: a box from 100 to 116
    // is filled to 115 and edged at 116.
    dc->MoveTo(box.left, box.bottom);
    dc->LineTo(box.right, box.bottom);
    XFontSelector selected(dc, font);
    dc->SetTextColor(textColor);
    dc->SetBkMode(TRANSPARENT);
    CRect r(box);
    r.left += kLabelInset;
    dc->DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->RestoreDC(saved);
}

XPanelColumn::XPanelColumn(CDC* dc, CFont* font, COLORREF background, int rowHeight)
    : m_dc(dc), m_background(background), m_rowHeight(rowHeight) {
    m_savedDC = m_dc->SaveDC();
    // Without a font, the one already selected stays in use.
    if (font) m_dc->SelectObject(font);
    m_dc->SetBkMode(TRANSPARENT);
}

XPanelColumn::~XPanelColumn() { m_dc->RestoreDC(m_savedDC); }

void XPanelColumn::Begin(int left, int right, int top, COLORREF textColor) {
    // m_top stays put for End's right edge while m_y advances.
    m_left = left, m_right = right, m_top = m_y = top;
    m_textColor = textColor;
}

void XPanelColumn::Text(const CString& text, COLORREF color, UINT align) {
    CRect row(m_left, m_y, m_right, m_y + m_rowHeight);
    if (m_background != kNoColor) m_dc->FillSolidRect(&row, m_background);
    m_dc->SetTextColor(color);
    m_dc->DrawText(text, &row, align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    m_y += m_rowHeight;
}

// An entry takes two rows, the value below its label, so with a row height of 16 Bottom() grows by
// 32.
void XPanelColumn::Row(const wchar_t* label, const CString& value, COLORREF valueColor) {
    Text(CString(label), m_textColor, DT_LEFT);
    Text(value, valueColor, DT_RIGHT);
}

void XPanelColumn::End(COLORREF color) {
    CPen pen(PS_SOLID, 1, color);
    XPenSelector keep(m_dc, &pen);
    m_dc->MoveTo(m_right + 1, m_top);
    m_dc->LineTo(m_right + 1, m_y);
    m_dc->MoveTo(m_left - 1, m_y);
    m_dc->LineTo(m_right + 1, m_y);
}
