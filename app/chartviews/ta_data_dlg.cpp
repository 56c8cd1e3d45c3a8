#include "app/chartviews/ta_data_dlg.h"

#include "app/chartviews/ta_data_dlg_texts.h"
#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "platform/winui/memory_dc.h"
#include "platform/winui/probe.h"

#include <mutex>

namespace {

constexpr int kFontEntry = 1;
constexpr int kRowCount = 12;
constexpr int kMargin = 2;

void RegisterDataWindowTemplate()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // No controls: the window paints its rows itself and takes its size from its font.
        DialogTemplate t;
        t.id = CTADataDlg::kTemplate;
        t.caption = L"数据窗口";
        t.cx = 90;
        t.cy = 0;
        t.style = WS_POPUP | WS_CAPTION | DS_SETFONT;
        t.ex_style = WS_EX_TOOLWINDOW;
        RegisterDialogTemplate(t);
    });
}

}  // namespace

CTADataDlg::CTADataDlg(CWnd* parent) : CDialog(kTemplate, parent), m_owner(parent) { RegisterDataWindowTemplate(); }

void CTADataDlg::SetPosition(int left, int top)
{
    m_record.left = left;
    m_record.top = top;
}

BOOL CTADataDlg::CreateWindowed() { return Create(kTemplate, m_owner); }

void CTADataDlg::SetTitle(const CString& title)
{
    // Kept in the record too, so that the next paint does not put the old caption back.
    m_record.title = title;
    if (!GetSafeHwnd()) return;
    CString current;
    GetWindowText(current);
    if (current != title) SetWindowText(title);
}

void CTADataDlg::Redraw() { Invalidate(FALSE); }

void CTADataDlg::RedrawIfVisible()
{
    if (IsWindowVisible()) Redraw();
}

BOOL CTADataDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CClientDC dc(this);
    CFont* old = dc.SelectObject(XGetFont(kFontEntry));
    const CSize text = dc.GetTextExtent(CString(L"时间时时99/99/99/五 99:99"));
    dc.SelectObject(old);

    // The position is in the view's client coordinates: the view owns the window.
    CPoint at(m_record.left, m_record.top);
    if (m_owner) m_owner->ClientToScreen(&at);
    CRect frame;
    GetWindowRect(&frame);
    SetWindowPos(nullptr, at.x, at.y, text.cx + 4, frame.Height() + kRowCount * text.cy + 28,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

// A test driving the program from outside reads the rows through the inspection socket as the
// window draws them: label, then value.
LRESULT CTADataDlg::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    static const UINT probe = RegisterWindowMessage(qen::winui::kProbeRowsMessage);
    if (message != probe || !lp || wp != qen::winui::kProbeShownRows) return CDialog::WindowProc(message, wp, lp);
    auto& lines = *reinterpret_cast<qen::winui::ProbeLines*>(lp);
    for (const TATextRow& row : TADataWindowRows(m_record))
        lines.push_back({std::wstring(row.label.GetString()), std::wstring(row.value.GetString())});
    return 1;
}

BOOL CTADataDlg::OnEraseBkgnd(CDC*) { return TRUE; }  // the paint covers the whole client

void CTADataDlg::OnPaint()
{
    SetTitle(CString(m_record.title));
    CPaintDC dc(this);
    CMemDC memory(dc, this);
    CDC& mem = memory.GetDC();
    const CRect& client = memory.GetClient();
    mem.FillSolidRect(&client, XGetColor(1));
    CFont* old = mem.SelectObject(XGetFont(kFontEntry));
    mem.SetBkMode(TRANSPARENT);

    const CSize label = mem.GetTextExtent(CString(L"开盘价"));
    const int rowHeight = label.cy + 2;
    const UINT format = DT_RIGHT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    int top = 0;
    for (const TATextRow& row : TADataWindowRows(m_record)) {
        CRect labelRect(kMargin, top, kMargin + label.cx, top + rowHeight);
        CRect valueRect(labelRect.right, top, client.right - kMargin, top + rowHeight);
        mem.SetTextColor(XGetColor(9));
        mem.DrawText(row.label, &labelRect, format);
        if (!row.value.IsEmpty()) {
            mem.SetTextColor(XGetColor(row.color));
            mem.DrawText(row.value, &valueRect, format);
        }
        top += rowHeight;
    }
    mem.SelectObject(old);
}
