/*
 * Prepares a device context for a label, writes the label and puts the context back when the
 * XShapeText scope ends.
 */
#include "app/charts/shape_text.h"

#include "app/charts/chart_fonts.h"

XShapeText::XShapeText(CDC* dc, CFont* font, COLORREF color) : m_dc(dc) {
    if (!m_dc) return;
    m_previousFont = m_dc->SelectObject(font);
    m_previousColor = m_dc->SetTextColor(color);
    m_previousMode = m_dc->SetBkMode(TRANSPARENT);
}

XShapeText::~XShapeText() {
    if (!m_dc) return;
    // SelectObject returns null on failure, and then there is no earlier font to select.
    if (m_previousFont) m_dc->SelectObject(m_previousFont);
    m_dc->SetTextColor(m_previousColor);
    m_dc->SetBkMode(m_previousMode);
}

CFont* ShapeFont(CFont*& held, int fallbackId) {
    if (!held) held = XGetFont(fallbackId);
    return held;
}

void DrawShapeLabel(CDC* dc, const CString& text, RECT box, UINT verticalAlign) {
    if (dc) dc->DrawText(text, &box, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | verticalAlign);
}
