// CSPieWnd: items, ratios, layout and hit testing.
#include "controls/widgets/pie_wnd.h"

#include "controls/widgets/ui_common.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CSPieWnd, CWnd)

const double CSPieWnd::PI = 3.14159265;

CSPieWnd::CSPieWnd()
    : bkColor(GetSysColor(COLOR_BTNFACE)),
      titleTextColor(GetSysColor(COLOR_WINDOWTEXT)),
      labelTextColor(GetSysColor(COLOR_WINDOWTEXT)) {
    LOGFONT lf{};
    GetUiDefaultFont()->GetLogFont(&lf);
    // Both fonts are the chart's own copies of the default UI font, so SetTitleFont and
    // SetLabelFont can delete them without touching the shared one.
    titleFont.CreateFontIndirect(&lf);
    labelFont.CreateFontIndirect(&lf);
}

CSPieWnd::~CSPieWnd() { ClearMemDC(); }

BOOL CSPieWnd::PreCreateWindow(CREATESTRUCT& cs) {
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, LoadCursor(nullptr, IDC_ARROW), nullptr);
    return CWnd::PreCreateWindow(cs);
}

BOOL CSPieWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, nullptr, style, rect, parent, id);
}

int CSPieWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    CalcClient();
    InitMemDC(clientRect);
    return 0;
}

void CSPieWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    CalcClient();
    InitMemDC(clientRect);
}

// Rebuilds the off-screen bitmap at the given size. An empty rectangle leaves no memory DC, and
// OnPaint then draws straight to the window.
void CSPieWnd::InitMemDC(const CRect& rect) {
    ClearMemDC();
    if (rect.IsRectEmpty()) return;
    CClientDC dc(this);
    memDC.CreateCompatibleDC(&dc);
    memBitmap.CreateCompatibleBitmap(&dc, rect.Width(), rect.Height());
    memOldBitmap = memDC.SelectObject(&memBitmap);
}

void CSPieWnd::ClearMemDC() {
    if (memDC.m_hDC) {
        // GDI does not delete a bitmap that is still selected into a DC, so the original one goes
        // back in first.
        if (memOldBitmap) memDC.SelectObject(memOldBitmap);
        memDC.DeleteDC();
    }
    memOldBitmap = nullptr;
    memBitmap.DeleteObject();
}

void CSPieWnd::SetTitleFont(const LOGFONT* lf) {
    if (!lf) return;
    titleFont.DeleteObject();
    titleFont.CreateFontIndirect(lf);
}

void CSPieWnd::SetLabelFont(const LOGFONT* lf) {
    if (!lf) return;
    labelFont.DeleteObject();
    labelFont.CreateFontIndirect(lf);
}

int CSPieWnd::AddPieItem(double value, const CString& label, COLORREF color, COLORREF sideColor) {
    items.push_back({value, 0.0, label, color, sideColor});
    CalcPieItem();
    CalcClient();
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
    return GetPieItemCount() - 1;
}

void CSPieWnd::RemoveAllItems() {
    items.clear();
    CalcClient();
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

// An index out of range removes nothing, but the layout and the repaint still follow.
void CSPieWnd::RemoveItem(int index) {
    if (index >= 0 && index < GetPieItemCount()) {
        items.erase(items.begin() + index);
        CalcPieItem();
    }
    CalcClient();
    if (m_hWnd) InvalidateRect(nullptr, FALSE);
}

// Values 1, 3 and 4 sum to 8 and give ratios 0.125, 0.375 and 0.5. Each ratio depends on the sum,
// so adding or removing one item changes the others too.
void CSPieWnd::CalcPieItem() {
    double sum = 0;
    for (PieItem& item : items) {
        item.ratio = 0;
        sum += item.value;
    }
    if (sum > 0)
        for (PieItem& item : items) item.ratio = item.value / sum;
}

// CalcClient and DrawLabel both take the line height from here, which keeps the space reserved for
// the legend equal to the lines drawn.
int CSPieWnd::LineHeight(CDC* dc) const {
    CFont* old = dc->SelectObject(const_cast<CFont*>(&labelFont));
    const int h = std::max(static_cast<int>(dc->GetTextExtent(L"A").cy), 10);
    dc->SelectObject(old);
    return h;
}

// The legend takes the top of the client area inside a 2-pixel margin and the pie gets the rest.
// With a 200 by 200 client, three items and a line height of 16, labelRect runs from y = 2 to 2 +
// 3 * 18 = 56 and pieRect from 58 to 198. The title shares the legend's rectangle: it is drawn at
// the left, the labels at the right.
void CSPieWnd::CalcClient() {
    if (m_hWnd) GetClientRect(&clientRect);
    labelRect = clientRect;
    labelRect.DeflateRect(2, 2);
    pieRect = labelRect;
    CClientDC dc(m_hWnd ? this : nullptr);
    labelRect.bottom = labelRect.top + GetPieItemCount() * (LineHeight(&dc) + 2);
    titleRect = labelRect;
    pieRect.top = labelRect.bottom + 2;
}

CRect CSPieWnd::GetPieRect() const {
    CRect r = pieRect;
    if (styleEx & PWS_3D) {
        r.DeflateRect(4, 4);
        return r;
    }
    // The largest centred square: a pieRect from (2, 58) to (198, 198) has half = 70 and centre
    // (100, 128), giving (30, 58) to (170, 198).
    const int half = std::min(r.Width(), r.Height()) / 2;
    const CPoint c((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    return CRect(c.x - half, c.y - half, c.x + half, c.y + half);
}

CString CSPieWnd::LegendText(const PieItem& item) {
    CString text;
    // The threshold is the single-precision tenth, so that 1 of 10 takes the second form.
    if (item.ratio >= static_cast<double>(0.1f))
        text.Format(L"%s:%.1f%%", item.label.GetString(), item.ratio * 100);
    else
        text.Format(L"%s: %.1f%%", item.label.GetString(), item.ratio * 100);
    return text;
}
