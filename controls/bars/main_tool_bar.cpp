/*
 * Runs a tool bar with two kinds of buttons: those of the control, and child windows in m_arrExtra
 * that this object owns. SetButtonCheckGroup, SetButtonChecked and IsButtonChecked search the
 * extra row first and then the control, so an id should occur in just one of them. Paint composes
 * the background and the control's buttons off screen. Mouse down and up work as a pair, through
 * m_bPressed and m_nPressedIndex, to let a click switch off a checked button. RecalcExtraBar
 * places the extra row whenever the bar's size or the row's parameters change.
 */
#include "controls/bars/main_tool_bar.h"

#include "controls/bars/masked_image_list.h"
#include "platform/winui/winctrl.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CSMainToolBar, CToolBar)

namespace {
// The transparent style matters to Paint: with it the control leaves the bitmap visible between
// its buttons.
constexpr DWORD kControlStyle = TBSTYLE_FLAT | TBSTYLE_TRANSPARENT;
constexpr DWORD kBarStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_TOOLTIPS;
constexpr DWORD kExtraButtonStyle = WS_CHILD | WS_VISIBLE | 3;
}  // namespace

CSMainToolBar::CSMainToolBar() = default;

CSMainToolBar::~CSMainToolBar() {
    // The extra buttons are children of this window, so they are destroyed while it still exists.
    DeleteAllExtraButtons();
    // The control must not keep lists that go with this object.
    if (m_hWnd) {
        SendMessage(TB_SETIMAGELIST, 0, 0);
        SendMessage(TB_SETHOTIMAGELIST, 0, 0);
    }
}

BOOL CSMainToolBar::Create(CWnd* parent, UINT id) {
    return CreateEx(parent, kControlStyle, kBarStyle, CRect(0, 0, 0, 0), id);
}

// ---- buttons ----

BOOL CSMainToolBar::InitToolButtons(const UINT* ids, int count) {
    if (!SetButtons(ids, count)) return FALSE;
    // Separators are passed over, since setting the style would overwrite their separator bit.
    for (int i = 0; i < GetCount(); ++i)
        if (!(GetButtonStyle(i) & TBBS_SEPARATOR)) SetButtonStyle(i, TBBS_CHECKGROUP);
    return TRUE;
}

BOOL CSMainToolBar::SetButtonImages(CBitmap* normal, CBitmap* hot, int count) {
    BITMAP bm{};
    // An unusable normal bitmap is refused before anything changes, so the bar keeps its present
    // images.
    if (!normal || !normal->m_hObject || !normal->GetBitmap(&bm)) return FALSE;
    // The control lets go of the old lists before they are rebuilt.
    SendMessage(TB_SETIMAGELIST, 0, 0);
    SendMessage(TB_SETHOTIMAGELIST, 0, 0);
    CSize image;
    // From here on a failure leaves the control without image lists, as both have been detached.
    if (!BuildMaskedImageList(m_imgNormal, normal, count, 1, &image)) return FALSE;
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imgNormal.m_hImageList));
    // Images of 16 by 16 give buttons of 23 by 22.
    SetSizes(CSize(image.cx + 7, image.cy + 6), image);
    // Hot images are optional: if their list cannot be built, the bar just has none and the call
    // still succeeds.
    if (BuildMaskedImageList(m_imgHot, hot, count, 1))
        SendMessage(TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(m_imgHot.m_hImageList));
    return TRUE;
}

BOOL CSMainToolBar::SetButtonImageIndex(UINT id, int image) {
    const int index = CommandToIndex(id);
    if (index < 0) return FALSE;
    UINT command = 0, style = 0;
    int old_image = 0;
    // Command and style are read first because SetButtonInfo writes all three values together.
    GetButtonInfo(index, command, style, old_image);
    SetButtonInfo(index, command, style, image);
    return TRUE;
}

BOOL CSMainToolBar::SetButtonCheckGroup(UINT id, BOOL enable) {
    if (const int extra = FindExtraButton(id); extra >= 0) {
        CSLiteToolButton* button = GetExtraButton(extra);
        button->SetCheckMode(enable ? CSLiteToolButton::kCheckMode : CSLiteToolButton::kPushMode);
        // A push button can no longer be clicked off, so its check is cleared along with the mode.
        if (!enable) button->SendMessage(BM_SETCHECK, FALSE);
        return TRUE;
    }
    const int index = CommandToIndex(id);
    if (index < 0) return FALSE;
    const UINT style = GetButtonStyle(index);
    // Other style bits are kept; a control button loses only the check and group bits.
    SetButtonStyle(index, enable ? (style | TBBS_CHECKGROUP) : (style & ~TBBS_CHECKGROUP));
    return TRUE;
}

BOOL CSMainToolBar::SetButtonChecked(UINT id, BOOL check) {
    if (const int extra = FindExtraButton(id); extra >= 0) {
        GetExtraButton(extra)->SendMessage(BM_SETCHECK, check ? TRUE : FALSE);
        return TRUE;
    }
    const LRESULT state = SendMessage(TB_GETSTATE, id);
    // The control answers -1 for an id it does not have.
    if (state == -1) return FALSE;
    // The state also holds bits such as enabled and hidden, so only the checked bit is changed.
    const LRESULT next = check ? (state | TBSTATE_CHECKED) : (state & ~static_cast<LRESULT>(TBSTATE_CHECKED));
    if (next != state) SendMessage(TB_SETSTATE, id, MAKELPARAM(static_cast<WORD>(next), 0));
    return TRUE;
}

BOOL CSMainToolBar::IsButtonChecked(UINT id) const {
    if (const int extra = FindExtraButton(id); extra >= 0) return GetExtraButton(extra)->IsChecked();
    return SendMessage(TB_ISBUTTONCHECKED, id) != 0;
}

int CSMainToolBar::GetAllCommandID(CUIntArray* ids) const {
    // With a null array the method only counts. Otherwise old contents go, and the control's ids
    // come before those of the extra row.
    if (ids) ids->RemoveAll();
    int count = 0;
    auto note = [&](UINT id) {
        if (ids) ids->Add(id);
        ++count;
    };
    for (int i = 0; i < GetCount(); ++i) {
        UINT id = 0, style = 0;
        int image = 0;
        GetButtonInfo(i, id, style, image);
        // The id is tested as a signed value, which leaves out zero and ids with the top bit set.
        if (!(style & TBBS_SEPARATOR) && static_cast<int>(id) > 0) note(id);
    }
    for (const CSLiteToolButton* button : m_arrExtra) note(static_cast<UINT>(button->GetDlgCtrlID()));
    return count;
}

// ---- background ----

BOOL CSMainToolBar::SetBkBitmap(CBitmap* bitmap, int mode) {
    BITMAP bm{};
    if (!bitmap || !bitmap->m_hObject || !bitmap->GetBitmap(&bm)) return FALSE;
    // Only the pointer is kept, so the bitmap must live as long as the bar paints with it. Its
    // size is stored beside it, so a bitmap of another size needs a new call.
    m_pBkBitmap = bitmap;
    m_nBkMode = mode;
    m_nBkWidth = bm.bmWidth;
    m_nBkHeight = bm.bmHeight;
    // The bar grows to show the full bitmap height but is never made lower here.
    if (GetToolBarCtrl().GetButtonSize().cy < m_nBkHeight) SetHeight(m_nBkHeight);
    Invalidate();
    return TRUE;
}

void CSMainToolBar::DrawBackground(CDC* dc, const CRect& client) {
    CDC source;
    source.CreateCompatibleDC(dc);
    CBitmap* old = source.SelectObject(m_pBkBitmap);
    const int w = m_nBkWidth, h = m_nBkHeight, width = client.Width(), height = client.Height();
    // In a client area narrower than the bitmap, kept is the client width, and the spans to be
    // filled come out as zero and are skipped.
    const int kept = std::min(w, width);
    // Copies source columns [x, x + n) over destination columns [to, to + span), full height.
    auto stretch = [&](int to, int span, int x, int n) {
        if (span > 0 && n > 0) dc->StretchBlt(to, 0, span, height, &source, x, 0, n, h, SRCCOPY);
    };
    if (m_nBkMode == kBackRight) {
        // A bitmap 100 wide in a client 300 wide lands on 200 to 300, and its first column is
        // stretched over 0 to 200. In a client 60 wide, source columns 40 to 99 are shown.
        stretch(width - kept, kept, w - kept, kept);
        stretch(0, width - kept, 0, 1);
    } else if (m_nBkMode == kBackLeft) {
        // With the same 100 and 300, the bitmap covers 0 to 100 and its column 99 is stretched
        // over the other 200.
        stretch(0, kept, 0, kept);
        stretch(kept, width - kept, kept - 1, 1);
    } else {
        // The bitmap is split in the middle: 100 in 300 puts 50 columns at each end and stretches
        // column 50 over the 200 between. For an odd width the right part gets the extra column.
        const int left = kept / 2, right = kept - left;
        stretch(0, left, 0, left);
        stretch(width - right, right, w - right, right);
        stretch(left, width - kept, left, 1);
    }
    source.SelectObject(old);
}

void CSMainToolBar::Paint() {
    // Made before the early returns, because it validates the update region; otherwise WM_PAINT
    // would keep coming.
    CPaintDC dc(this);
    if (!m_pBkBitmap || !m_pBkBitmap->m_hObject) {
        SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.m_hDC), PRF_CLIENT | PRF_ERASEBKGND);
        return;
    }
    CRect client;
    GetClientRect(&client);
    if (client.IsRectEmpty()) return;
    // Background and buttons meet in memory and reach the screen in one copy, which avoids
    // flicker.
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    CBitmap canvas;
    canvas.CreateCompatibleBitmap(&dc, client.Width(), client.Height());
    CBitmap* old = mem.SelectObject(&canvas);
    DrawBackground(&mem, client);
    // The control draws only its buttons over the background: it is transparent.
    SendMessage(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(mem.m_hDC), PRF_CLIENT);
    dc.BitBlt(0, 0, client.Width(), client.Height(), &mem, 0, 0, SRCCOPY);
    // The canvas must be deselected before it is destroyed.
    mem.SelectObject(old);
}

LRESULT CSMainToolBar::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        // Claiming the background as erased stops a separate erase from flashing before Paint
        // covers the area.
        case WM_ERASEBKGND: return TRUE;
        case WM_PAINT: Paint(); return 0;
        default: return CToolBar::WindowProc(message, wp, lp);
    }
}

// ---- switching a checked button off ----

int CSMainToolBar::ButtonAt(CPoint point) const {
    POINT p = point;
    const int index = GetToolBarCtrl().HitTest(&p);
    // The control returns negative values for separators and for points outside the buttons; all
    // become -1.
    return index >= 0 ? index : -1;
}

void CSMainToolBar::OnLButtonDown(UINT flags, CPoint point) {
    // A second press before the release does not replace the remembered button.
    if (!m_bPressed) {
        m_bPressed = TRUE;
        m_nPressedIndex = ButtonAt(point);
    }
    CToolBar::OnLButtonDown(flags, point);
}

void CSMainToolBar::OnLButtonUp(UINT flags, CPoint point) {
    if (!m_bPressed) {
        CToolBar::OnLButtonUp(flags, point);
        return;
    }
    m_bPressed = FALSE;
    // Button and style are read before the base handler runs. That handler checks a button that
    // was off, and reading afterwards would switch it straight off again.
    const int index = ButtonAt(point);
    UINT id = 0, style = 0;
    int image = 0;
    if (index >= 0) GetButtonInfo(index, id, style, image);
    // Pressing and releasing on the same checked button of a check group qualifies. A press on
    // button 2 released over button 3 does not, nor does a button that was unchecked.
    const bool switch_off = index >= 0 && index == m_nPressedIndex &&
                            (LOWORD(style) & TBBS_CHECKGROUP) == TBBS_CHECKGROUP && (style & TBBS_CHECKED);
    // The control sends the command and leaves the button checked; then it goes off and the
    // parent hears the command again, to read the new state.
    CToolBar::OnLButtonUp(flags, point);
    // The command sent by the base handler may have led to the window's destruction.
    if (!switch_off || !m_hWnd) return;
    const LRESULT state = SendMessage(TB_GETSTATE, id);
    // A checked and enabled button goes from state 0x5 to 0x4.
    if (state != -1) SendMessage(TB_SETSTATE, id, MAKELPARAM(static_cast<WORD>(state & ~TBSTATE_CHECKED), 0));
    if (CWnd* parent = GetParent())
        parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), reinterpret_cast<LPARAM>(m_hWnd));
}

// ---- the extra row ----

BOOL CSMainToolBar::AddExtraButton(UINT id, LPCTSTR caption, LPCTSTR bitmap_path) {
    // A repeated id is refused, since FindExtraButton would reach only the first holder.
    if (FindExtraButton(id) >= 0) return FALSE;
    CBitmap bitmap;
    if (bitmap_path && *bitmap_path)
        if (HANDLE loaded = LoadImage(nullptr, bitmap_path, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION))
            bitmap.Attach(loaded);
    // A picture that fails to load is no error: the button then shows its caption.
    auto* button = new CSLiteToolButton;
    if (!button->Create(caption, kExtraButtonStyle, CRect(0, 0, 0, 0), this, id)) {
        delete button;
        return FALSE;
    }
    button->SetCheckMode(CSLiteToolButton::kCheckMode);
    if (bitmap.m_hObject) button->SetImages(&bitmap);
    // Must follow SetImages, because images or caption decide the size. The button is not placed
    // here; that waits for the next RecalcExtraBar, from SetExtraBarParam or OnSize for example.
    button->SizeToContent();
    m_arrExtra.push_back(button);
    return TRUE;
}

int CSMainToolBar::FindExtraButton(UINT id) const {
    for (size_t i = 0; i < m_arrExtra.size(); ++i)
        if (static_cast<UINT>(m_arrExtra[i]->GetDlgCtrlID()) == id) return static_cast<int>(i);
    return -1;
}

void CSMainToolBar::SetExtraBarParam(BOOL align_right, int margin, int gap) {
    m_bAlignRight = align_right;
    m_nMargin = margin;
    m_nGap = gap;
    RecalcExtraBar();
}

void CSMainToolBar::DeleteAllExtraButtons() {
    for (CSLiteToolButton* button : m_arrExtra) {
        if (button->m_hWnd) button->DestroyWindow();
        delete button;
    }
    m_arrExtra.clear();
}

void CSMainToolBar::RecalcExtraBar() {
    // The parameters may be set before the window exists; the first OnSize then applies them.
    if (!m_hWnd) return;
    CRect client;
    GetClientRect(&client);
    auto place = [&](CSLiteToolButton* button, int left) {
        CRect r;
        // The rectangle is in screen coordinates, so only its width and height are used. A button
        // 20 high in a client 40 high gets top 10.
        button->GetWindowRect(&r);
        button->SetWindowPos(nullptr, left, client.top + (client.Height() - r.Height()) / 2, r.Width(), r.Height(),
                             SWP_NOZORDER | SWP_NOACTIVATE);
        return r.Width();
    };
    if (m_bAlignRight) {
        int x = client.right - m_nMargin;
        // Walking backwards keeps the buttons in the order they were added, with the last one
        // rightmost. With right edge 300, margin 5, gap 3 and widths 20 and 30, the second starts
        // at 265 and the first at 242.
        for (auto it = m_arrExtra.rbegin(); it != m_arrExtra.rend(); ++it) {
            CRect r;
            (*it)->GetWindowRect(&r);
            place(*it, x - r.Width());
            x -= r.Width() + m_nGap;
        }
    } else {
        int x = client.left + m_nMargin;
        // The same buttons aligned left start at 5 and at 5 + 20 + 3 = 28.
        for (CSLiteToolButton* button : m_arrExtra) x += place(button, x) + m_nGap;
    }
}

void CSMainToolBar::OnSize(UINT type, int cx, int cy) {
    CToolBar::OnSize(type, cx, cy);
    RecalcExtraBar();
}
