// CSTabbedPanel: the bitmap skins of the buttons, arrows and background, the button images and
// the pop-up mark, and their turning over for a strip below its view.
#include "controls/bars/tabbed_panel.h"

#include "controls/widgets/bitmap_mask.h"

namespace {
constexpr COLORREF kTopLeftColor = 0xFF000000;   // the bitmap's top-left pixel is transparent
constexpr COLORREF kNoTransparency = 0xFFFFFFFF;  // every pixel is opaque
constexpr int kStates = 5;

// Both sentinels have a non-zero high byte, so they cannot collide with an RGB value: black is
// 0x00000000 and stays usable as an ordinary key. For kTopLeftColor the pixel is read at the
// moment of the call, from the bitmap as it is then.
COLORREF mask_key(CBitmap& bitmap, COLORREF transparent) {
    if (transparent == kNoTransparency) return CLR_INVALID;
    return transparent == kTopLeftColor ? TopLeftColor(bitmap) : transparent;
}

// The tests run from left to right, so the handle is asked for its size only once pointer and
// handle exist. `bm` may be read only after a true result.
bool measure(CBitmap* bitmap, BITMAP& bm) {
    return bitmap && bitmap->GetSafeHandle() && bitmap->GetBitmap(&bm) && bm.bmWidth > 0 && bm.bmHeight > 0;
}

// Turns a band of rows upside down in place by exchanging its upper half with its lower half
// mirrored: three exclusive-or stretches with a negative source height. The middle row of an odd
// band stays.
void flip_band(CBitmap& bitmap, int top, int height, int width) {
    if (height < 2 || !bitmap.GetSafeHandle()) return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, so the same DC serves as source and
    // destination below.
    CBitmap* old = dc.SelectObject(&bitmap);
    const int half = height / 2, bottom = top + height;
    // The usual exclusive-or swap: upper ^= lower, lower ^= upper, upper ^= lower, which needs no
    // second bitmap. With top 10 and height 5, half is 2: the first and third passes write rows 10
    // and 11, the second writes rows 13 and 14, and row 12 is never written.
    dc.StretchBlt(0, top, width, half, &dc, 0, bottom, width, -half, SRCINVERT);
    dc.StretchBlt(0, bottom - half, width, half, &dc, 0, top + half, width, -half, SRCINVERT);
    dc.StretchBlt(0, top, width, half, &dc, 0, bottom, width, -half, SRCINVERT);
    // While it is selected into a DC the bitmap can be neither deleted nor selected elsewhere, so
    // it is released before the DC goes.
    dc.SelectObject(old);
}

BOOL load_resource(LPCTSTR name, CBitmap& bitmap) { return name && bitmap.LoadBitmap(name); }

BOOL load_file(LPCTSTR path, CBitmap& bitmap) {
    // Without LR_DEFAULTSIZE, zero width and height mean the size stored in the file. After Attach
    // the CBitmap owns the handle and deletes it unless it is detached.
    HANDLE h = path ? LoadImage(nullptr, path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE) : nullptr;
    return h && bitmap.Attach(h);
}
}  // namespace

// Flipping twice restores the picture, so one call serves both directions. It belongs to a change
// of the strip's side only: the setters already turn a new button skin or mark when TPS_BOTTOM is
// set. Button colours and mask turn together, or the transparent pixels would no longer match; a
// skin that is not loaded has height 0 and is skipped.
void CSTabbedPanel::FlipBottomSkins() {
    for (int s = 0; s < kStates; ++s) {
        flip_band(m_bmpButton, s * m_nButtonStateHeight, m_nButtonStateHeight, m_nButtonSkinWidth);
        flip_band(m_bmpButtonMask, s * m_nButtonStateHeight, m_nButtonStateHeight, m_nButtonSkinWidth);
    }
    flip_band(m_bmpPopflag, 0, m_nPopflagHeight, m_nPopflagWidth);
}

void CSTabbedPanel::AfterSkinChange(BOOL notify_layout) {
    // Skins may be set before the window exists; there is then nothing to lay out or repaint.
    if (!m_hWnd) return;
    RecalcLayout(TRUE);
    SizeToContent();
    UpdateLRArrowState(FALSE);
    // A hidden panel gets its new layout but neither repaints nor notifies its parent.
    if (!IsWindowVisible()) return;
    Repaint();
    CWnd* parent = GetParent();
    if (!notify_layout || !parent) return;
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    NMHDR hdr{m_hWnd, id, TPN_LAYOUTCHANGED};
    // SendMessage returns only after the parent has handled the notification, so the header may
    // live on the stack.
    parent->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&hdr));
}

// The old skin goes first, so a null or unusable bitmap removes the skin and returns FALSE. On
// success the GDI handle moves into the panel and the caller's CBitmap is left empty.
BOOL CSTabbedPanel::SetButtonBitmap(CBitmap* bitmap, int left_edge, int right_edge, COLORREF transparent) {
    m_bmpButton.DeleteObject();
    m_bmpButtonMask.DeleteObject();
    m_nButtonSkinWidth = m_nButtonStateHeight = m_nLeftEdge = m_nRightEdge = 0;
    BOOL taken = FALSE;
    BITMAP bm{};
    if (measure(bitmap, bm)) {
        // The states are stacked vertically. Integer division drops spare rows: a height of 52
        // gives 10 per state and leaves two rows unused.
        const int state_height = bm.bmHeight / kStates;
        // Each state is turned within its own band, because turning the whole bitmap would also
        // reverse the order of the states. This changes the caller's bitmap in place, and before
        // the mask is made, so that the rows of both agree.
        if (m_dwStyle & TPS_BOTTOM)
            for (int s = 0; s < kStates; ++s) flip_band(*bitmap, s * state_height, state_height, bm.bmWidth);
        if (CreateColorMask(*bitmap, mask_key(*bitmap, transparent), m_bmpButtonMask)) {
            m_bmpButton.Attach(bitmap->Detach());
            m_nButtonSkinWidth = bm.bmWidth;
            m_nButtonStateHeight = state_height;
            m_nLeftEdge = left_edge;
            m_nRightEdge = right_edge;
            taken = TRUE;
        }
    }
    // Runs after a failure too, since the previous skin and its sizes are already gone.
    AfterSkinChange(TRUE);
    return taken;
}

BOOL CSTabbedPanel::SetArrowBitmap(CBitmap* bitmap, COLORREF transparent) {
    m_bmpArrow.DeleteObject();
    m_bmpArrowMask.DeleteObject();
    m_nArrowSkinWidth = m_nArrowStateHeight = 0;
    BOOL taken = FALSE;
    BITMAP bm{};
    if (measure(bitmap, bm) && CreateColorMask(*bitmap, mask_key(*bitmap, transparent), m_bmpArrowMask)) {
        m_bmpArrow.Attach(bitmap->Detach());
        // The bitmap is a grid of two columns and five states: 32 x 80 pixels give cells of 16 x
        // 16.
        m_nArrowSkinWidth = bm.bmWidth / 2;
        m_nArrowStateHeight = bm.bmHeight / kStates;
        taken = TRUE;
    }
    AfterSkinChange(TRUE);
    return taken;
}

BOOL CSTabbedPanel::SetTabBkBitmap(CBitmap* bitmap, int mode) {
    m_bmpBackground.DeleteObject();
    m_nBkWidth = m_nBkHeight = 0;
    // The mode is kept even when the bitmap is refused.
    m_nBkMode = mode;
    BOOL taken = FALSE;
    BITMAP bm{};
    if (measure(bitmap, bm)) {
        m_bmpBackground.Attach(bitmap->Detach());
        m_nBkWidth = bm.bmWidth;
        m_nBkHeight = bm.bmHeight;
        taken = TRUE;
    }
    if (m_hWnd && IsWindowVisible()) Repaint();
    return taken;
}

// Unlike the skin setters, this one leaves the bitmap with the caller, because the image list
// copies the pixels.
BOOL CSTabbedPanel::SetButtonImages(CBitmap* bitmap, int cx, int cy, COLORREF mask) {
    m_images.DeleteImageList();
    m_nImageWidth = m_nImageHeight = 0;
    BOOL made = FALSE;
    BITMAP bm{};
    // The ILC_COLOR flags equal their bit depths (ILC_COLOR24 is 24), so the bitmap's depth can be
    // combined directly with ILC_MASK.
    if (measure(bitmap, bm) && m_images.Create(cx, cy, ILC_MASK | bm.bmBitsPixel, 4, 4)) {
        if (m_images.Add(bitmap, mask) < 0) {
            // An empty list is not kept, so the zero image sizes and the missing list stay in
            // step.
            m_images.DeleteImageList();
        } else {
            m_nImageWidth = cx;
            m_nImageHeight = cy;
            made = TRUE;
        }
    }
    if (m_hWnd) {
        RecalcLayout(TRUE);
        UpdateLRArrowState(FALSE);
        if (IsWindowVisible()) Repaint();
    }
    return made;
}

BOOL CSTabbedPanel::SetPopflagBitmap(CBitmap* bitmap, COLORREF transparent) {
    m_bmpPopflag.DeleteObject();
    m_nPopflagWidth = m_nPopflagHeight = 0;
    BOOL made = FALSE;
    BITMAP bm{};
    // The mark is the monochrome copy: 1 where the colour is (transparent), 0 for the mark.
    if (measure(bitmap, bm) && CreateColorMask(*bitmap, mask_key(*bitmap, transparent), m_bmpPopflag)) {
        m_nPopflagWidth = bm.bmWidth;
        m_nPopflagHeight = bm.bmHeight;
        // Only the panel's own mask is turned; the caller's colour bitmap is left as it was and
        // stays the caller's.
        if (m_dwStyle & TPS_BOTTOM) flip_band(m_bmpPopflag, 0, m_nPopflagHeight, m_nPopflagWidth);
        made = TRUE;
    }
    if (m_hWnd && IsWindowVisible()) Repaint();
    return made;
}

// A failed load returns before the pointer overload runs, so the current skin survives it.
// Otherwise the local CBitmap is either emptied by Detach or frees the refused bitmap itself. The
// other resource and file overloads follow the same pattern.
BOOL CSTabbedPanel::SetButtonBitmap(LPCTSTR resource, int left_edge, int right_edge, COLORREF transparent) {
    CBitmap bitmap;
    return load_resource(resource, bitmap) && SetButtonBitmap(&bitmap, left_edge, right_edge, transparent);
}

BOOL CSTabbedPanel::SetButtonBitmapFile(LPCTSTR path, int left_edge, int right_edge, COLORREF transparent) {
    CBitmap bitmap;
    return load_file(path, bitmap) && SetButtonBitmap(&bitmap, left_edge, right_edge, transparent);
}

BOOL CSTabbedPanel::SetArrowBitmap(LPCTSTR resource, COLORREF transparent) {
    CBitmap bitmap;
    return load_resource(resource, bitmap) && SetArrowBitmap(&bitmap, transparent);
}

BOOL CSTabbedPanel::SetArrowBitmapFile(LPCTSTR path, COLORREF transparent) {
    CBitmap bitmap;
    return load_file(path, bitmap) && SetArrowBitmap(&bitmap, transparent);
}

BOOL CSTabbedPanel::SetTabBkBitmap(LPCTSTR resource, int mode) {
    CBitmap bitmap;
    return load_resource(resource, bitmap) && SetTabBkBitmap(&bitmap, mode);
}

BOOL CSTabbedPanel::SetTabBkBitmapFile(LPCTSTR path, int mode) {
    CBitmap bitmap;
    return load_file(path, bitmap) && SetTabBkBitmap(&bitmap, mode);
}

// The local bitmap is destroyed on return, which is harmless to the list because it holds its own
// copy.
BOOL CSTabbedPanel::SetButtonImages(LPCTSTR resource, int cx, int cy, COLORREF mask) {
    CBitmap bitmap;
    return load_resource(resource, bitmap) && SetButtonImages(&bitmap, cx, cy, mask);
}

BOOL CSTabbedPanel::SetButtonImagesFile(LPCTSTR path, int cx, int cy, COLORREF mask) {
    CBitmap bitmap;
    return load_file(path, bitmap) && SetButtonImages(&bitmap, cx, cy, mask);
}

BOOL CSTabbedPanel::SetPopflagBitmap(LPCTSTR resource, COLORREF transparent) {
    CBitmap bitmap;
    return load_resource(resource, bitmap) && SetPopflagBitmap(&bitmap, transparent);
}

BOOL CSTabbedPanel::SetPopflagBitmapFile(LPCTSTR path, COLORREF transparent) {
    CBitmap bitmap;
    return load_file(path, bitmap) && SetPopflagBitmap(&bitmap, transparent);
}
