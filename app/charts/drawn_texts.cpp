/*
 * Records texts as they are drawn and later reports them in screen coordinates. Draw and Measure
 * add to one list, AppendTo turns it into lines, and DrawnItemsQuestion and ScreenOrigin supply
 * the target and offset for that. The list grows until Clear is called, so a paint that skips
 * Clear reports the earlier texts too.
 */
#include "app/charts/drawn_texts.h"

#include "app/charts/chart_pane.h"
#include "platform/winui/wnd.h"

int XDrawnTexts::Draw(CDC* dc, const CString& text, const CRect& rect, UINT format)
{
    Measure(dc, text, rect);
    // DrawText takes a rectangle it may change (DT_CALCRECT does so), so it gets a copy and the
    // caller's stays as recorded.
    CRect drawn(rect);
    return dc->DrawText(text, &drawn, format);
}

void XDrawnTexts::Measure(CDC* dc, const CString& text, const CRect& rect)
{
    const CSize size = dc->GetTextExtent(text);
    m_texts.push_back({text, rect, static_cast<int>(size.cx), static_cast<int>(size.cy)});
}

void XDrawnTexts::AppendTo(POINT screenOrigin, const std::wstring& where, qen::winui::ProbeLines& lines) const
{
    for (const Text& t : m_texts) {
        const CRect r(t.rect.left + screenOrigin.x, t.rect.top + screenOrigin.y, t.rect.right + screenOrigin.x,
                      t.rect.bottom + screenOrigin.y);
        lines.push_back({L"text", where, t.text.GetString(),
                         std::to_wstring(r.left) + L' ' + std::to_wstring(r.top) + L' ' + std::to_wstring(r.Width()) + L' ' +
                             std::to_wstring(r.Height()),
                         std::to_wstring(t.width)});
    }
}

qen::winui::ProbeLines* DrawnItemsQuestion(UINT message, WPARAM wp, LPARAM lp)
{
    // Registered once; the same string yields the same number in every process of the session.
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message != probe || !lp || wp != qen::winui::kProbeDrawnItems) return nullptr;
    return reinterpret_cast<qen::winui::ProbeLines*>(lp);
}

POINT ScreenOrigin(const CWnd& view)
{
    POINT origin{0, 0};
    view.ClientToScreen(&origin);
    return origin;
}

POINT ScreenOrigin(const CWnd& view, const XWindow& pane)
{
    POINT origin{0, 0};
    pane.LocalToClient(&origin);
    view.ClientToScreen(&origin);
    return origin;
}
