/*
 * Draws a small two-band pop-up, a mark above and a note below, and fits its size to the note.
 * SetMark stores both texts, measures the note and invalidates the window; OnPaint later draws
 * from the stored texts in the same font, so measured and drawn sizes agree. Key presses that land
 * on the pop-up are posted on to the owner window.
 */
#include "app/blocks/dialogs/symbol_mark_tip.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "platform/winui/dc.h"
#include "platform/winui/resource.h"

#include <algorithm>
#include <mutex>

namespace {

void RegisterMarkTipTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        DialogTemplate t;
        t.id = CSymbolMarkTip::kTemplate;
        t.style = WS_POPUP | WS_BORDER;
        t.cx = 60;
        t.cy = 20;
        RegisterDialogTemplate(t);
    });
}

}  // namespace

// The extra 4 and 6 pixels cover a one-pixel border on each side plus the text margins that
// OnPaint uses: a note of 130 x 16 gives 134 x 38, whose 36-pixel client height holds two bands of
// 16 + 2.
CSize CSymbolMarkTip::SizeFor(CSize note)
{
    return CSize(std::max(static_cast<int>(note.cx), kMinWidth) + 4, 2 * note.cy + 6);
}

CSymbolMarkTip::CSymbolMarkTip(CWnd* owner) : CDialog(kTemplate, owner), m_owner(owner) { RegisterMarkTipTemplate(); }

BOOL CSymbolMarkTip::Create(CWnd* owner)
{
    m_owner = owner;
    return CDialog::Create(kTemplate, owner);
}

void CSymbolMarkTip::SetMark(const CString& mark, const CString& note)
{
    m_mark = mark;
    m_note = note;
    // Without a window there is no DC to measure with, so only the texts are kept.
    if (!GetSafeHwnd())
        return;
    CClientDC dc(this);
    CFont* old = dc.SelectObject(XGetFont(kFont));
    // The width follows the note only.
    const CSize size = SizeFor(dc.GetTextExtent(m_note.IsEmpty() ? CString(L"字") : m_note));
    dc.SelectObject(old);
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // A mark can change while the size stays the same, so the repaint is asked for explicitly.
    Invalidate();
}

void CSymbolMarkTip::OnPaint()
{
    CPaintDC dc(this);
    CFont* old = dc.SelectObject(XGetFont(kFont));
    const int line = static_cast<int>(dc.GetTextExtent(CString(L"字")).cy);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, XGetColor(108));
    dc.FillSolidRect(0, 0, client.Width(), line + 2, XGetColor(110));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(XGetColor(109));
    CRect top(2, 0, client.right, line + 2);
    dc.DrawText(m_mark, &top, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    CRect below(2, line + 2, client.right, 2 * (line + 2));
    dc.DrawText(m_note, &below, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    dc.SelectObject(old);
}

LRESULT CSymbolMarkTip::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    // With no live owner window the key falls through to the normal dialog handling.
    if ((message == WM_KEYDOWN || message == WM_KEYUP) && m_owner && m_owner->GetSafeHwnd()) {
        m_owner->PostMessage(message, wp, lp);
        return 0;
    }
    return CDialog::WindowProc(message, wp, lp);
}
