/*
 * Runs a drag of the selected rows from the list's begin-drag notification to the button release.
 * The start records the rows, builds their picture and captures the mouse; moves shift the picture
 * and highlight the row below it; the release undoes this and notifies the owner. A non-null drag
 * image marks a running drag, so the mouse handlers test it first.
 */
#include "app/pages/controls/drag_list_ctrl.h"

#include "platform/winui/dc.h"

#include <algorithm>

namespace {
constexpr int kTallImage = 2 * CDragListCtrl::kImageRadius;
constexpr int kNoEdge = 32000;  // the union of the rows starts as an inverted rectangle

// The list draws itself into a bitmap of its client size, on the transparent colour.
void paint_list(CListCtrl* list, CDC* into) {
    // The colour is swapped for this one paint only, so that the background pixels can be masked
    // out of the drag image later.
    const COLORREF old = list->GetBkColor();
    list->SetBkColor(CDragListCtrl::kTransparent);
    list->SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(into->GetSafeHdc()), 0);
    list->SetBkColor(old);
}
}  // namespace

BOOL CDragListCtrl::OnChildNotify(UINT message, WPARAM wp, LPARAM lp, LRESULT* result) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (message == WM_NOTIFY && hdr && hdr->hwndFrom == m_hWnd && hdr->code == LVN_BEGINDRAG) {
        BeginDrag(reinterpret_cast<const NMLISTVIEW*>(lp)->ptAction);
        if (result) *result = 0;
        return TRUE;
    }
    return CListCtrl::OnChildNotify(message, wp, lp, result);
}

void CDragListCtrl::BeginDrag(CPoint point) {
    m_dragImage = CreateDragImage(point);
    // Without an image no drag starts, and neither the cursor clip nor the capture has to be
    // undone.
    if (!m_dragImage) return;
    m_dropTarget = -1;
    CRect client;
    GetClientRect(&client);
    // ClipCursor takes screen coordinates. The clip keeps the cursor over the list until EndDrag
    // lifts it.
    ClientToScreen(&client);
    ::ClipCursor(&client);
    SetCapture();
    SetFocus();
    CImageList::DragEnter(this, point);
}

std::unique_ptr<CImageList> CDragListCtrl::CreateDragImage(CPoint point) {
    // Filling the table first supplies the end mark: the loop below stores at most 127 rows, so
    // the last of the 128 entries stays -1.
    m_dragged.fill(-1);
    if (GetSelectedCount() == 0) return nullptr;
    SetFocus();
    CRect client;
    GetClientRect(&client);
    CRect box(kNoEdge, kNoEdge, -kNoEdge, -kNoEdge);
    int count = 0;
    for (int row = GetNextItem(-1, LVNI_SELECTED); row >= 0 && count < kMaxDragged;
         row = GetNextItem(row, LVNI_SELECTED)) {
        m_dragged[static_cast<size_t>(count++)] = row;
        SetItemState(row, 0, LVIS_FOCUSED);
        CRect bounds;
        // A row without a rectangle stays in the table and is still reported; it only adds nothing
        // to the picture.
        if (!GetItemRect(row, &bounds, LVIR_BOUNDS)) continue;
        box.left = std::min(box.left, bounds.left);
        box.top = std::min(box.top, bounds.top);
        box.right = std::max(box.right, bounds.right);
        box.bottom = std::max(box.bottom, bounds.bottom);
    }
    // Only the visible part counts, since the bitmap copied from below has just the client's size.
    box.IntersectRect(&box, &client);
    const bool cut = box.Height() > kTallImage;
    // For a box of (0,0)-(600,300) and a press at (200,150), the height 300 exceeds 128 and the
    // box shrinks to (136,86)-(264,214).
    if (cut) {
        box.left = std::max<int>(box.left, point.x - kImageRadius);
        box.top = std::max<int>(box.top, point.y - kImageRadius);
        box.right = std::min<int>(box.right, point.x + kImageRadius);
        box.bottom = std::min<int>(box.bottom, point.y + kImageRadius);
    }
    if (box.IsRectEmpty()) return nullptr;  // no dragged row on screen

    CClientDC screen(this);
    CDC whole_dc, image_dc;
    CBitmap whole, image;
    whole_dc.CreateCompatibleDC(&screen);
    whole.CreateCompatibleBitmap(&screen, client.Width(), client.Height());
    CBitmap* old_whole = whole_dc.SelectObject(&whole);
    paint_list(this, &whole_dc);

    image_dc.CreateCompatibleDC(&screen);
    image.CreateCompatibleBitmap(&screen, box.Width(), box.Height());
    CBitmap* old_image = image_dc.SelectObject(&image);
    // Gaps between rows that are not adjacent, and the corners outside the circle, keep this
    // colour and become transparent.
    image_dc.FillSolidRect(0, 0, box.Width(), box.Height(), kTransparent);
    CRgn circle;
    if (cut) {
        // The region is in the image's coordinates, hence the shift by the box origin. Near an
        // edge it may start below zero: a press at x 20 with box.left 0 starts it at -44, which
        // keeps the circle centred on the cursor.
        circle.CreateEllipticRgn(point.x - kImageRadius - box.left, point.y - kImageRadius - box.top,
                                 point.x + kImageRadius - box.left, point.y + kImageRadius - box.top);
        image_dc.SelectClipRgn(&circle);
    }
    for (int i = 0; i < count; ++i) {
        CRect bounds, part;
        if (!GetItemRect(m_dragged[static_cast<size_t>(i)], &bounds, LVIR_BOUNDS) || !part.IntersectRect(&bounds, &box))
            continue;
        image_dc.BitBlt(part.left - box.left, part.top - box.top, part.Width(), part.Height(), &whole_dc, part.left,
                        part.top, SRCCOPY);
    }
    // GDI wants a bitmap out of its device context before other code uses or deletes it, so this
    // comes before the image list takes the picture.
    image_dc.SelectClipRgn(nullptr);
    image_dc.SelectObject(old_image);
    whole_dc.SelectObject(old_whole);

    auto list = std::make_unique<CImageList>();
    if (!list->Create(box.Width(), box.Height(), ILC_COLOR16 | ILC_MASK, 1, 1) || list->Add(&image, kTransparent) < 0)
        return nullptr;
    // The hot spot is the cursor's place inside the picture, so the rows appear exactly where they
    // were grabbed.
    list->BeginDrag(0, CPoint(point.x - box.left, point.y - box.top));
    return list;
}

void CDragListCtrl::OnMouseMove(UINT flags, CPoint point) {
    if (m_dragImage) {
        CImageList::DragMove(point);
        UINT hit_flags = 0;
        const int row = HitTest(point, &hit_flags);
        if (row != m_dropTarget) {
            // The drag image is hidden while the highlight changes and the list repaints at once;
            // drawing under a visible image would leave remnants on the screen.
            CImageList::DragShowNolock(FALSE);
            SetDropTarget(row);
            UpdateWindow();
            CImageList::DragShowNolock(TRUE);
        }
    }
    CListCtrl::OnMouseMove(flags, point);
}

void CDragListCtrl::SetDropTarget(int row) {
    // Row -1 clears the old highlight and sets no new one.
    if (m_dropTarget >= 0) SetItemState(m_dropTarget, 0, LVIS_DROPHILITED);
    if (row >= 0) SetItemState(row, LVIS_DROPHILITED, LVIS_DROPHILITED);
    m_dropTarget = row;
}

void CDragListCtrl::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_dragImage) {
        CListCtrl::OnLButtonUp(flags, point);
        return;
    }
    // The drag ends even when the cursor is over no row; in that case the owner hears nothing.
    // Ending it before the notification also means that IsDragging is false while the owner moves
    // the rows.
    EndDrag();
    if (m_dropTarget < 0) return;
    SetItemState(m_dropTarget, 0, LVIS_DROPHILITED);
    NotifyDrop();
}

void CDragListCtrl::EndDrag() {
    ::ClipCursor(nullptr);
    ReleaseCapture();
    CImageList::DragLeave(this);
    CImageList::EndDrag();
    m_dragImage.reset();
}

void CDragListCtrl::NotifyDrop() const {
    CWnd* owner = GetOwner();
    if (!owner) return;
    NMLISTVIEW nm{};
    nm.hdr.hwndFrom = m_hWnd;
    nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
    nm.hdr.code = kDropNotify;
    nm.iItem = m_dropTarget;
    nm.lParam = reinterpret_cast<LPARAM>(m_dragged.data());
    // SendMessage returns after the owner has handled the drop, so the local structure lives long
    // enough. The row table is refilled by the next drag, so an owner that needs the rows later
    // must copy them.
    owner->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
}
