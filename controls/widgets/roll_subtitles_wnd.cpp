/*
 * Scrolls a row of items from right to left, driven by a timer. AddItem appends at once on the UI
 * thread; other threads queue the item and post a message, and the window then measures and
 * appends it. Each tick raises the offset, from which ForEachPlaced works out positions for both
 * drawing and hit testing, so the two agree. Mouse movement stops the scroll until the mouse
 * leaves, and a click on an item is reported to the parent. The lists own their items and are
 * guarded by the lock.
 */
#include "controls/widgets/roll_subtitles_wnd.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CSRollSubtitlesWnd, CWnd)

namespace {
constexpr UINT_PTR kScrollTimer = 1;

// Tells the window that items from other threads wait to be measured and appended.
UINT take_items_message() {
    // Registered messages have numbers from 0xC000 up, clear of the WM_USER and WM_APP ranges, and
    // the same string gives the same number each time.
    static const UINT message = RegisterWindowMessage(L"CSRollSubtitlesWnd.TakeItems");
    return message;
}
}  // namespace

// The constructing thread is taken as the UI thread, so the object must be made on the thread that
// will own its window.
CSRollSubtitlesWnd::CSRollSubtitlesWnd()
    : bkColor(GetSysColor(COLOR_BTNFACE)), borderColor(GetSysColor(COLOR_WINDOWFRAME)), uiThread(std::this_thread::get_id()) {
    take_items_message();
}

CSRollSubtitlesWnd::~CSRollSubtitlesWnd() {
    std::lock_guard guard(lock);
    for (CSBaseSubtitlesItem* item : items) delete item;
    for (CSBaseSubtitlesItem* item : pending) delete item;
    items.clear();
    pending.clear();
}

BOOL CSRollSubtitlesWnd::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CWnd::Create(nullptr, nullptr, style, rect, parent, id);
}

int CSRollSubtitlesWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    // Set before the queue is taken: AddItem queues first and reads postTarget second, so an item
    // is either found by the call below or has its own message posted. In the other order, one
    // queued in between could be left waiting.
    postTarget = m_hWnd;
    TakePendingItems();
    return 0;
}

void CSRollSubtitlesWnd::OnDestroy() {
    // Cleared first, so that items from other threads stay queued and no longer post to a window
    // that is going away.
    postTarget = nullptr;
    KillTimer(kScrollTimer);
    running = false;
    offset = 0;
    CWnd::OnDestroy();
}

void CSRollSubtitlesWnd::AddItem(CSBaseSubtitlesItem* item) {
    if (!item) return;
    if (std::this_thread::get_id() == uiThread) {
        Append(item);
        return;
    }
    {
        std::lock_guard guard(lock);
        pending.push_back(item);
    }
    // A window not made yet, or gone, takes them when it is created (or frees them).
    if (const HWND target = postTarget.load()) ::PostMessage(target, take_items_message(), 0, 0);
}

void CSRollSubtitlesWnd::Append(CSBaseSubtitlesItem* item) {
    {
        // Measured with the font that Draw selects, since the widths decide where the items go.
        // Before the window exists, a screen DC stands in.
        CClientDC dc(m_hWnd ? this : nullptr);
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        item->CalcSize(&dc);
        if (old) dc.SelectObject(old);
    }
    std::lock_guard guard(lock);
    items.push_back(item);
    totalWidth += item->GetSize().cx;
}

void CSRollSubtitlesWnd::TakePendingItems() {
    std::vector<CSBaseSubtitlesItem*> taken;
    {
        std::lock_guard guard(lock);
        // Swapping empties the queue in one short step, so other threads can go on queuing while
        // the items are measured, and their order is kept.
        taken.swap(pending);
    }
    for (CSBaseSubtitlesItem* item : taken) Append(item);
}

LRESULT CSRollSubtitlesWnd::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    if (message == take_items_message()) {
        // One message takes everything queued; messages posted for the same batch then find the
        // queue empty, which does no harm.
        TakePendingItems();
        return 0;
    }
    return CWnd::WindowProc(message, wp, lp);
}

void CSRollSubtitlesWnd::ClearAllItems() {
    std::lock_guard guard(lock);
    for (CSBaseSubtitlesItem* item : items) delete item;
    for (CSBaseSubtitlesItem* item : pending) delete item;
    items.clear();
    pending.clear();
    totalWidth = 0;
    // It points at one of the items just deleted, and Draw compares it with the items that come
    // later.
    hoverItem = nullptr;
}

void CSRollSubtitlesWnd::Start() {
    if (running) return;
    running = true;
    hoverItem = nullptr;
    SetTimer(kScrollTimer, static_cast<UINT>(timeSpan));
}

void CSRollSubtitlesWnd::Pause() {
    if (!running) return;
    running = false;
    KillTimer(kScrollTimer);
}

// Unlike Pause, this loses the position: at offset 0 the first item starts at the right edge, so
// nothing is visible.
void CSRollSubtitlesWnd::Stop() {
    Pause();
    offset = 0;
}

void CSRollSubtitlesWnd::Restart() {
    Pause();
    offset = 0;
    Start();
}

// Step and separator count from the next tick or placement, but a new time span only from the next
// SetTimer; a running scroll keeps its interval until it is restarted.
void CSRollSubtitlesWnd::SetOption(int time_span, int step_pixels, int separator_pixels) {
    timeSpan = time_span;
    step = step_pixels;
    separator = separator_pixels;
}

void CSRollSubtitlesWnd::SetSpace(int left, int top, int right, int bottom) {
    spaceLeft = left, spaceTop = top, spaceRight = right, spaceBottom = bottom;
    ReCalcLayout();
}

void CSRollSubtitlesWnd::SetItemsColor(COLORREF normal, COLORREF hover) {
    std::lock_guard guard(lock);
    for (CSBaseSubtitlesItem* item : items)
        if (auto* text = dynamic_cast<CSTextSubtitlesItem*>(item)) text->SetString(CString(), normal, hover);
}

// Calls fn(item, rectangle) for the items in order, at their place in the scrolling area, until
// an item starts at or beyond the area's right edge or fn answers true; under the lock.
template <class Fn>
void CSRollSubtitlesWnd::ForEachPlaced(Fn&& fn) {
    std::lock_guard guard(lock);
    // With drawRect.right = 200, offset 150, separator 10 and widths 80 and 60, the items start at
    // 50 and 140; a third would start at 210 and ends the walk.
    int x = drawRect.right - offset;
    for (CSBaseSubtitlesItem* item : items) {
        if (x >= drawRect.right) break;
        const int w = item->GetSize().cx;
        if (fn(item, CRect(x, drawRect.top, x + w, drawRect.bottom))) break;
        x += w + separator;
    }
}

void CSRollSubtitlesWnd::OnTimer(UINT_PTR id) {
    if (id != kScrollTimer) {
        CWnd::OnTimer(id);
        return;
    }
    int total = 0;
    {
        std::lock_guard guard(lock);
        total = totalWidth;
    }
    offset += step;
    // A lone item 80 wide in an area 200 wide starts over at offset 280, when its right edge has
    // reached 0.
    if (offset >= total + drawRect.Width()) offset = 0;
    InvalidateRect(&invalidRect, FALSE);
}

void CSRollSubtitlesWnd::Draw(CDC* dc) {
    dc->FillSolidRect(&drawRect, bkColor);
    CFont* old = font ? dc->SelectObject(font) : nullptr;
    ForEachPlaced([&](CSBaseSubtitlesItem* item, const CRect& r) {
        CRect visible;
        // The walk stops only at the right edge, so items that have already left at the left still
        // come by and are passed over here.
        if (visible.IntersectRect(&r, &drawRect)) {
            tagSSubtitlesItemDrawStr d{dc, r, static_cast<BYTE>(item == hoverItem ? 1 : 0)};
            item->Draw(&d);
        }
        return false;
    });
    if (old) dc->SelectObject(old);
}

CSBaseSubtitlesItem* CSRollSubtitlesWnd::PtInItem(CPoint pt) {
    // Items are placed in the scrolling area, which is shown moved by the margins.
    pt.Offset(-spaceLeft, -spaceTop);
    CSBaseSubtitlesItem* found = nullptr;
    ForEachPlaced([&](CSBaseSubtitlesItem* item, const CRect& r) {
        if (r.PtInRect(pt)) found = item;
        return found != nullptr;
    });
    return found;
}

// Keeps the scrolling area in two coordinate systems: drawRect starts at 0, 0 for the memory
// bitmap, and invalidRect is the same area in the client. A 300 by 40 client with margins 10, 5,
// 20, 5 gives (0, 0, 270, 30) and (10, 5, 280, 35).
void CSRollSubtitlesWnd::ReCalcLayout() {
    CRect client;
    GetClientRect(&client);
    drawRect = CRect(0, 0, client.Width() - spaceLeft - spaceRight, client.Height() - spaceTop - spaceBottom);
    invalidRect = CRect(spaceLeft, spaceTop, client.right - spaceRight, client.bottom - spaceBottom);
    if (memDC.m_hDC) memDC.DeleteDC();
    memBitmap.DeleteObject();
    if (m_hWnd) {
        CClientDC dc(this);
        memDC.CreateCompatibleDC(&dc);
        // At least one pixel each way, as margins wider than the client would make the size
        // negative.
        memBitmap.CreateCompatibleBitmap(&dc, std::max(1, drawRect.Width()), std::max(1, drawRect.Height()));
        InvalidateRect(nullptr, FALSE);
    }
}

void CSRollSubtitlesWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    ReCalcLayout();
}

BOOL CSRollSubtitlesWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CSRollSubtitlesWnd::OnPaint() {
    CPaintDC dc(this);
    if (!memDC.m_hDC || !memBitmap.GetSafeHandle()) return;
    // Selected only while painting, so ReCalcLayout can delete the bitmap at other times.
    CBitmap* old = memDC.SelectObject(&memBitmap);
    Draw(&memDC);
    dc.BitBlt(spaceLeft, spaceTop, drawRect.Width(), drawRect.Height(), &memDC, 0, 0, SRCCOPY);
    memDC.SelectObject(old);
    CRect client;
    GetClientRect(&client);
    if (spaceLeft > 0) dc.FillSolidRect(0, 0, spaceLeft, client.Height(), bkColor);
    if (spaceRight > 0) dc.FillSolidRect(client.right - spaceRight, 0, spaceRight, client.Height(), bkColor);
    if (spaceTop > 0) dc.FillSolidRect(0, 0, client.Width(), spaceTop, bkColor);
    if (spaceBottom > 0) dc.FillSolidRect(0, client.bottom - spaceBottom, client.Width(), spaceBottom, bkColor);
    // The frame comes last because the margin fills would paint over it.
    if (styleEx & 1) {
        CBrush border(borderColor);
        dc.FrameRect(&client, &border);
    }
}

void CSRollSubtitlesWnd::OnMouseMove(UINT flags, CPoint point) {
    if (running) {
        KillTimer(kScrollTimer);
        running = false;
    }
    CSBaseSubtitlesItem* item = PtInItem(point);
    if (item != hoverItem) {
        hoverItem = item;
        InvalidateRect(nullptr, FALSE);
    }
    // A leave request is used up by one leave message, so the flag is cleared there. If the
    // request fails the flag stays false, and the next move tries again.
    if (!tracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
        tracking = TrackMouseEvent(&tme) != FALSE;
    }
}

void CSRollSubtitlesWnd::OnMouseLeave() {
    tracking = false;
    hoverItem = nullptr;
    // Leaving the window resumes scrolling, whatever stopped it.
    if (!running) {
        running = true;
        SetTimer(kScrollTimer, static_cast<UINT>(timeSpan));
    }
    InvalidateRect(nullptr, FALSE);
}

void CSRollSubtitlesWnd::OnLButtonUp(UINT flags, CPoint point) {
    // Stays -1 when no item is hit; an item whose ID is negative is likewise not reported.
    int code = -1;
    {
        std::lock_guard guard(lock);
        // Holding the lock from the search to the ID keeps another thread from deleting the item
        // in between. PtInItem takes the same lock again, so it has to be a recursive one.
        if (CSBaseSubtitlesItem* item = PtInItem(point)) code = item->GetItemID();
    }
    CWnd* parent = GetParent();
    if (code < 0 || !parent) return;
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    // The item's ID travels as the notification code, beside the control's own ID. The lock is
    // released by now, so the parent's handler runs without it.
    NMHDR hdr{m_hWnd, id, static_cast<UINT>(code)};
    parent->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&hdr));
}
