/*
 * Keeps the tab groups of hidden bars and shows them as a strip along one edge of the frame.
 * HidePageBar adds a group and sets kHasItems; while that flag is set, OnSizeParent cuts the strip
 * out of the room during the frame's layout. Painting drives the tab layout: OnPaint has
 * UpDateSize store the rectangles in the groups and pages, then DrawItem paints from them, and
 * OnMouseMove tests the mouse against the same rectangles. A group leaves through
 * WM_SBAR_UNPIN_ITEM: WindowProc calls Unpin, which comes back into UpdateBar, where the emptied
 * group is deleted.
 */
#include "controls/bars/auto_hide_bar.h"

#include "controls/bars/auto_hide_float_wnd.h"
#include "controls/bars/stud_bar.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSAutoHideBar, CControlBar)

namespace {
constexpr COLORREF kOutline = RGB(128, 128, 128);

LPCTSTR auto_hide_class() {
    static LPCTSTR name = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, LoadCursor(nullptr, IDC_ARROW),
                                              reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    return name;
}

// LineTo leaves out its end point, so a caller can pass the exclusive right or bottom edge as the
// end and the line still stays inside the rectangle.
void line(CDC* dc, int x1, int y1, int x2, int y2) {
    dc->MoveTo(x1, y1);
    dc->LineTo(x2, y2);
}
}  // namespace

CSAutoHideBar::CSAutoHideBar() = default;

// Deleting a group also destroys its pop-out window, so no pop-out of a listed group outlives the
// bar.
CSAutoHideBar::~CSAutoHideBar() {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i) delete static_cast<CAutoHideBarItem*>(m_arrItems[i]);
    m_arrItems.RemoveAll();
}

BOOL CSAutoHideBar::Create(CWnd* parent, DWORD style, UINT id) {
    // Set before IsVerticalBar is asked, which reads the alignment from m_dwStyle.
    m_dwStyle = style & CBRS_ALL;
    // Along a left or right edge the titles run downwards.
    const int escapement = IsVerticalBar() ? -900 : 0;
    // The angles are in tenths of a degree: -900 is a quarter turn clockwise.
    m_font.CreateFont(13, 0, escapement, escapement, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_ROMAN, L"Tahoma");
    // The CBRS_ bits stay in m_dwStyle and are masked out of the window style. The window starts
    // with an empty rectangle and gets its place in OnSizeParent.
    return CWnd::Create(auto_hide_class(), nullptr, (style & ~CBRS_ALL) | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

BOOL CSAutoHideBar::PreTranslateMessage(MSG* msg) { return CControlBar::PreTranslateMessage(msg); }

void CSAutoHideBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

// Compares addresses without reading through `item`, so the pointer of a group already deleted can
// be looked up too.
int CSAutoHideBar::FindItem(const CAutoHideBarItem* item) const {
    for (INT_PTR i = 0; i < m_arrItems.GetSize(); ++i)
        if (m_arrItems[i] == item) return static_cast<int>(i);
    return -1;
}

// ---- groups ----

void CSAutoHideBar::HidePageBar(CSStudBar* bar) {
    if (!bar) return;
    // Set before the style is copied to the group. The strip itself appears with the frame's next
    // layout, which the caller has to start.
    m_dwStyle |= kHasItems;
    auto* item = new CAutoHideBarItem;
    item->m_dwStyle = m_dwStyle;
    bar->GetWindowRect(&item->m_rectSaved);
    if (CFrameWnd* frame = bar->m_pDockSite) frame->ScreenToClient(&item->m_rectSaved);
    item->m_pOwner = this;
    item->m_pHiddenBar = bar;
    bar->ShowWindow(SW_HIDE);
    if (!item->m_pFloatWnd) {
        auto* pop = new CSAutoHideFloatWnd;
        // If the window can't be made, the group still gets its tabs, but ShowPage returns early
        // for it.
        if (pop->Create(this, item->m_rectSaved, item, m_dwStyle)) item->m_pFloatWnd = pop;
        else delete pop;
    }
    // The group owns the pages put into m_arrPages and deletes them in Clear.
    bar->GetAutoHideInfo(item->m_nActive, item->m_arrPages);
    m_arrItems.Add(item);
    Invalidate();
}

void CSAutoHideBar::UpdateBar() {
    // Runs backwards, so RemoveAt shifts just the groups already looked at.
    for (INT_PTR i = m_arrItems.GetSize() - 1; i >= 0; --i) {
        auto* item = static_cast<CAutoHideBarItem*>(m_arrItems[i]);
        if (item->GetPageCount() > 0) continue;
        m_arrItems.RemoveAt(i);
        delete item;
    }
    // Cleared before the layout below, so that OnSizeParent hides an empty bar and leaves its
    // strip to the others.
    if (m_arrItems.IsEmpty()) m_dwStyle &= ~kHasItems;
    Invalidate();
    if (CFrameWnd* frame = GetParentFrame()) frame->RecalcLayout(TRUE);
}

LRESULT CSAutoHideBar::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_SBAR_UNPIN_ITEM) {
        // The group may have gone since the pin was clicked (a second click, the bar emptied).
        auto* item = reinterpret_cast<CAutoHideBarItem*>(lp);
        if (FindItem(item) >= 0) item->Unpin();
        return 0;
    }
    return CControlBar::WindowProc(message, wp, lp);
}

// ---- layout ----

LRESULT CSAutoHideBar::OnSizeParent(WPARAM, LPARAM lp) {
    auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lp);
    if (!(m_dwStyle & kHasItems)) {
        if (GetStyle() & WS_VISIBLE) ShowWindow(SW_HIDE);
        return 0;
    }
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    if (!align) return 0;
    RECT& room = layout->rect;
    // The strip comes out of the room still left. With room (0,0)-(800,600) a left bar covers x 0
    // to 22, moves room.left to 22 and adds 22 to sizeTotal.cx; with a room 15 pixels wide it gets
    // 15.
    const int across = std::min<int>(kThickness, room.right - room.left);  // a left or right bar's width
    const int down = std::min<int>(kThickness, room.bottom - room.top);     // a top or bottom bar's height
    CRect bar(room);
    if (align & CBRS_ALIGN_TOP) {
        bar.bottom = bar.top + down;
        room.top += down;
    } else if (align & CBRS_ALIGN_BOTTOM) {
        bar.top = bar.bottom - down;
        room.bottom -= down;
    } else if (align & CBRS_ALIGN_LEFT) {
        bar.right = bar.left + across;
        room.left += across;
    } else {
        bar.left = bar.right - across;
        room.right -= across;
    }
    if (align & CBRS_ORIENT_HORZ) {
        layout->sizeTotal.cy += down;
        layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, across);
    } else {
        layout->sizeTotal.cx += across;
        layout->sizeTotal.cy = std::max<LONG>(layout->sizeTotal.cy, down);
    }
    // A layout that only asks for the room moves nothing.
    if (layout->hDWP)
        SetWindowPos(nullptr, bar.left, bar.top, bar.Width(), bar.Height(), SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOZORDER);
    return 0;
}

// Places tabs end to end from the margin. On a top bar with three pages, the second active with a
// title 40 pixels wide, the tabs span x 2-26, 26-96 and 96-120; the group's rectangle is 2-120 and
// the next group starts at 128.
void CSAutoHideBar::UpDateSize(CDC* dc) {
    CRect run;
    GetClientRect(&run);
    const bool vertical = IsVerticalBar();
    if (vertical) {
        run.top += kMargin;
        if (m_dwStyle & CBRS_ALIGN_LEFT) run.right -= kMargin;
        else run.left += kMargin;
    } else {
        run.left += kMargin;
        if (m_dwStyle & CBRS_ALIGN_TOP) run.bottom -= kMargin;
        else run.top += kMargin;
    }
    int pos = vertical ? run.top : run.left;
    for (INT_PTR g = 0; g < m_arrItems.GetSize(); ++g) {
        auto* item = static_cast<CAutoHideBarItem*>(m_arrItems[g]);
        const int start = pos;
        for (int p = 0; p < item->GetPageCount(); ++p) {
            CSAutoHidePageItem* page = item->GetPage(p);
            page->m_bTextShown = p == item->m_nActive;
            // The text extent ignores the font's rotation, so cx is the title's length along the
            // bar on vertical bars as well.
            const int length =
                page->m_bTextShown ? kActiveTabLength + dc->GetTextExtent(page->m_strTitle).cx : kTabLength;
            page->m_rect = vertical ? CRect(run.left, pos, run.right, pos + length)
                                    : CRect(pos, run.top, pos + length, run.bottom);
            pos += length;
        }
        item->m_rect = vertical ? CRect(run.left, start, run.right, pos) : CRect(start, run.top, pos, run.bottom);
        pos += kGroupGap;
    }
}

// ---- painting ----

void CSAutoHideBar::DrawItem(CDC* dc) {
    const COLORREF fill = m_clrItem == kBarColorNone ? GetSysColor(COLOR_BTNHIGHLIGHT) : m_clrItem;
    const DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
    CPen pen(PS_SOLID, 1, kOutline);
    CPen* old_pen = dc->SelectObject(&pen);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    for (INT_PTR g = 0; g < m_arrItems.GetSize(); ++g) {
        auto* item = static_cast<CAutoHideBarItem*>(m_arrItems[g]);
        const CRect& r = item->m_rect;
        dc->FillSolidRect(&r, fill);
        // The outline is open towards the frame's outer edge.
        if (align != CBRS_ALIGN_LEFT) line(dc, r.left, r.top, r.left, r.bottom);
        if (align != CBRS_ALIGN_RIGHT) line(dc, r.right - 1, r.top, r.right - 1, r.bottom);
        if (align != CBRS_ALIGN_BOTTOM) line(dc, r.left, r.bottom - 1, r.right, r.bottom - 1);
        if (align != CBRS_ALIGN_TOP) line(dc, r.left, r.top, r.right, r.top);
        for (int p = 0; p < item->GetPageCount(); ++p) {
            const CSAutoHidePageItem* page = item->GetPage(p);
            const CRect& tab = page->m_rect;
            if (page->m_hIcon)
                DrawIconEx(dc->m_hDC, tab.left + 1, tab.top + 1, page->m_hIcon, kIconSize, kIconSize, 0, nullptr, DI_NORMAL);
            if (IsVerticalBar()) {
                // The turned font has its top towards the right, so the text hangs from the tab's
                // right edge and starts 20 pixels down, past the icon, which ends at 17.
                if (page->m_bTextShown) dc->TextOut(tab.right - 2, tab.top + 20, page->m_strTitle);
                line(dc, tab.left, tab.bottom - 1, tab.right, tab.bottom - 1);
            } else {
                if (page->m_bTextShown) dc->TextOut(tab.left + 20, tab.top + 2, page->m_strTitle);
                line(dc, tab.right - 1, tab.top, tab.right - 1, tab.bottom);
            }
        }
    }
    // The pen must be out of the DC before its destructor deletes it.
    dc->SelectObject(old_pen);
}

void CSAutoHideBar::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap bitmap;
    // At least 1 by 1: for a zero size GDI would hand back a monochrome bitmap.
    bitmap.CreateCompatibleBitmap(&dc, std::max<int>(1, client.Width()), std::max<int>(1, client.Height()));
    CBitmap* old_bitmap = mem.SelectObject(&bitmap);
    mem.FillSolidRect(&client, m_clrBk == kBarColorNone ? GetSysColor(COLOR_MENU) : m_clrBk);
    // Selected before UpDateSize, which measures the titles with this font.
    CFont* old_font = mem.SelectObject(&m_font);
    UpDateSize(&mem);
    DrawItem(&mem);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    mem.SelectObject(old_font);
    // `bitmap` is destroyed before `mem`, and a bitmap still selected into a DC can't be deleted.
    mem.SelectObject(old_bitmap);
}

BOOL CSAutoHideBar::OnEraseBkgnd(CDC* dc) { return EraseInBarColor(this, dc, m_clrBk) || CControlBar::OnEraseBkgnd(dc); }

// ---- tabs under the mouse ----

void CSAutoHideBar::OnMouseMove(UINT flags, CPoint point) {
    for (INT_PTR g = 0; g < m_arrItems.GetSize(); ++g) {
        auto* item = static_cast<CAutoHideBarItem*>(m_arrItems[g]);
        if (!item->m_rect.PtInRect(point)) continue;
        for (int p = 0; p < item->GetPageCount(); ++p)
            if (item->GetPage(p)->m_rect.PtInRect(point)) {
                // Runs on every move over the tab; ShowPage returns at once when the page is
                // already up.
                item->ShowPage(p);
                break;
            }
    }
    // The active page may have changed, and the repaint lays the tabs out again so that the title
    // moves to the new one.
    Invalidate(FALSE);
    Default();
}
