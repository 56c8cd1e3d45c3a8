// CToolBar: a tool bar control window run as a control bar. The bar's borders and gripper sit
// in its non-client area, so that the control's buttons fill the client area.
#include "platform/winui/toolbar.h"

#include "platform/winui/resource.h"
#include "platform/winui/winctrl.h"

#include <algorithm>

// Runs one window in two roles, as a docking control bar and as the tool bar control that holds
// the buttons. The bar keeps only its styles, sizes and image list; buttons are read from and
// written to the control through GetToolBarCtrl, so there is no second copy to keep in step.
// Loading goes sizes, then buttons, then bitmap, since the bitmap is cut by the image width set
// first. The frame asks for a size through the layout methods, and at idle time OnUpdateCmdUI
// walks the buttons with a CToolCmdUI, which writes state back through SetButtonStyle.
IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

CToolBar::CToolBar() {
    // The bar's default margins.
    m_cxLeftBorder = m_cxRightBorder = 2;
    m_cyTopBorder = m_cyBottomBorder = 2;
}

CToolBar::~CToolBar() {
    m_ctrl.m_hWnd = nullptr;  // the alias must not take the window down
}

BOOL CToolBar::Create(CWnd* parent, DWORD style, UINT id) {
    // The CRect carries four margin widths here, not a rectangle.
    return CreateEx(parent, 0, style, CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder), id);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrl_style, DWORD style, CRect borders, UINT id) {
    // Borders and bar style must be in place before the window exists, because WM_NCCALCSIZE reads
    // them through CalcInsideRect and m_dwStyle.
    SetBorders(borders);
    m_dwStyle = style & CBRS_ALL;
    // The bar lays itself out: the control must not move or size itself to its parent.
    DWORD window_style = (style & ~CBRS_ALL) | ctrl_style | CCS_NOPARENTALIGN | CCS_NOMOVEY | CCS_NODIVIDER | CCS_NORESIZE;
    // The control looks for this bit in its WM_CREATE to make its tooltip window, so it has to be
    // part of the creation style.
    if (m_dwStyle & CBRS_TOOLTIPS) window_style |= TBSTYLE_TOOLTIPS;
    if (!CWnd::Create(TOOLBARCLASSNAME, nullptr, window_style, CRect(0, 0, 0, 0), parent, id)) return FALSE;
    SetSizes(SIZE{23, 22}, SIZE{16, 15});
    return TRUE;
}

CToolBarCtrl& CToolBar::GetToolBarCtrl() const {
    // The handle is copied again at each call, so the alias follows the window through creation
    // and destruction. Callers share this one object.
    m_ctrl.m_hWnd = m_hWnd;
    return m_ctrl;
}

BOOL CToolBar::LoadToolBar(UINT id) {
    const ToolBarTemplate* tmpl = FindToolBarTemplate(id);
    if (!tmpl) return FALSE;
    // The template is copied before the calls below send messages to the control. With 16 by 15
    // images the buttons become 23 by 22.
    const std::vector<UINT> items = tmpl->items;
    const int cx = tmpl->cx, cy = tmpl->cy;
    SetSizes(SIZE{cx + 7, cy + 7}, SIZE{cx, cy});
    if (!SetButtons(items.data(), static_cast<int>(items.size()))) return FALSE;
    return LoadBitmap(id);
}

BOOL CToolBar::LoadBitmap(UINT id) {
    CImageList images;
    // The bitmap is cut into images m_sizeImage.cx wide, so SetSizes has to come first. On failure
    // the old images stay in use.
    if (!images.Create(id, m_sizeImage.cx, 0, RGB(192, 192, 192))) return FALSE;
    // The control gets the new list before the old one is deleted, so it never holds the handle of
    // a deleted list. Detach then hands ownership to m_images, as the local object would otherwise
    // destroy the list on return.
    GetToolBarCtrl().SetImageList(&images);
    m_images.DeleteImageList();
    m_images.Attach(images.Detach());
    Invalidate();
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image) {
    m_sizeImage = CSize(image.cx, image.cy);
    GetToolBarCtrl().SetBitmapSize(CSize(image.cx, image.cy));
    GetToolBarCtrl().SetButtonSize(CSize(button.cx, button.cy));
    Invalidate();
}

BOOL CToolBar::SetButtons(const UINT* ids, int count) {
    CToolBarCtrl& ctrl = GetToolBarCtrl();
    while (ctrl.GetButtonCount() > 0) ctrl.DeleteButton(0);
    // Counts images apart from buttons, since separators use none: ids {A, ID_SEPARATOR, B} give A
    // image 0 and B image 1.
    int image = 0;
    for (int i = 0; i < count; ++i) {
        TBBUTTON b{};
        b.fsState = TBSTATE_ENABLED;
        // -1 means no text; 0 would pick the first string in the control's list.
        b.iString = -1;
        b.idCommand = ids ? static_cast<int>(ids[i]) : 0;
        if (ids && ids[i] == ID_SEPARATOR) {
            b.fsStyle = TBSTYLE_SEP;
            b.iBitmap = 8;  // the gap's width
        } else {
            b.fsStyle = TBSTYLE_BUTTON;
            b.iBitmap = ids ? image++ : -1;
        }
        if (!ctrl.AddButtons(1, &b)) return FALSE;
    }
    return TRUE;
}

int CToolBar::CommandToIndex(UINT id) const { return GetToolBarCtrl().CommandToIndex(id); }

int CToolBar::GetCount() const { return GetToolBarCtrl().GetButtonCount(); }

// An index out of range gives 0, the same value as ID_SEPARATOR.
UINT CToolBar::GetItemID(int index) const {
    TBBUTTON b{};
    return GetToolBarCtrl().GetButton(index, &b) ? static_cast<UINT>(b.idCommand) : 0;
}

void CToolBar::GetItemRect(int index, LPRECT rect) const { GetToolBarCtrl().GetItemRect(index, rect); }

UINT CToolBar::GetButtonStyle(int index) const {
    TBBUTTON b{};
    if (!GetToolBarCtrl().GetButton(index, &b)) return 0;
    // The enabled bit is flipped so that an ordinary enabled button has an empty high word; a
    // disabled one shows TBBS_DISABLED there. SetButtonInfo flips it back.
    return MAKELONG(b.fsStyle, static_cast<BYTE>(b.fsState ^ TBSTATE_ENABLED));
}

void CToolBar::SetButtonStyle(int index, UINT style) {
    // Reads the id and image first because SetButtonInfo writes all the fields together; passing
    // anything else would overwrite them.
    UINT id = 0, old = 0;
    int image = 0;
    GetButtonInfo(index, id, old, image);
    SetButtonInfo(index, id, style, image);
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const {
    TBBUTTON b{};
    // For a bad index the outputs keep the caller's values, so callers set them beforehand.
    if (!GetToolBarCtrl().GetButton(index, &b)) return;
    id = static_cast<UINT>(b.idCommand);
    style = MAKELONG(b.fsStyle, static_cast<BYTE>(b.fsState ^ TBSTATE_ENABLED));
    image = b.iBitmap;
}

void CToolBar::SetButtonInfo(int index, UINT id, UINT style, int image) {
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    // TBIF_BYINDEX makes the control read the first argument as a position instead of a command
    // id. The text is not in the mask and stays as it was.
    info.dwMask = TBIF_BYINDEX | TBIF_COMMAND | TBIF_STYLE | TBIF_STATE | TBIF_IMAGE;
    info.idCommand = static_cast<int>(id);
    info.fsStyle = static_cast<BYTE>(LOWORD(style));
    info.fsState = static_cast<BYTE>(HIWORD(style) ^ TBSTATE_ENABLED);
    info.iImage = image;
    GetToolBarCtrl().SetButtonInfo(index, &info);
    // A changed state or separator width can change the bar's extent, so the frame is asked to lay
    // out again.
    if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

BOOL CToolBar::SetButtonText(int index, LPCTSTR text) {
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = const_cast<LPTSTR>(text ? text : L"");
    return GetToolBarCtrl().SetButtonInfo(index, &info);
}

CString CToolBar::GetButtonText(int index) const {
    TCHAR buffer[256] = {};
    TBBUTTONINFO info{};
    info.cbSize = sizeof(info);
    info.dwMask = TBIF_BYINDEX | TBIF_TEXT;
    info.pszText = buffer;
    // The count includes the ending zero, so at most 255 characters come back. A bad index leaves
    // the zeroed buffer, an empty string.
    info.cchText = 256;
    GetToolBarCtrl().GetButtonInfo(index, &info);
    return buffer;
}

int CToolBar::HitButton(CPoint point) const {
    POINT p = point;
    const int i = GetToolBarCtrl().HitTest(&p);
    // The control answers a separator at index i with -i - 1 and empty space with -1. Both become
    // -1 here, so gaps between buttons drag the bar too.
    return i >= 0 ? i : -1;
}

void CToolBar::set_orientation(BOOL horz) {
    const DWORD style = GetStyle();
    const DWORD wanted = horz ? (style & ~CCS_VERT) : (style | CCS_VERT);
    if (wanted != style) SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(wanted));
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz) {
    // The direction has to be set before measuring, since the control places its buttons by
    // CCS_VERT.
    set_orientation(horz);
    // The buttons' extent, then the borders and gripper around them.
    CSize extent(0, 0);
    const int count = GetCount();
    for (int i = 0; i < count; ++i) {
        CRect r;
        GetItemRect(i, &r);
        // Buttons are placed from the client origin, so the largest right and bottom edges are the
        // extent. Hidden buttons have empty rectangles and add nothing.
        extent.cx = std::max(extent.cx, r.right);
        extent.cy = std::max(extent.cy, r.bottom);
    }
    const CSize button = GetToolBarCtrl().GetButtonSize();
    // Keeps the bar one button thick even when it has no buttons or only hidden ones.
    if (horz) extent.cy = std::max(extent.cy, button.cy);
    else extent.cx = std::max(extent.cx, button.cx);
    if (m_nHeight > 0 && horz) extent.cy = m_nHeight;
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, horz);
    // Starting from an empty rectangle, CalcInsideRect leaves the insets, right and bottom
    // negative. With insets of 2 on each side the width is -4, so an extent of 100 becomes 104.
    CSize size(extent.cx - inside.Width(), extent.cy - inside.Height());
    if (stretch) (horz ? size.cx : size.cy) = 32767;
    return size;
}

CSize CToolBar::CalcDynamicLayout(int, DWORD mode) {
    // LM_VERTDOCK wins over the horizontal bits, and a mode with none of them is laid out
    // vertically. The length is not used.
    const BOOL horz = (mode & (LM_HORZ | LM_HORZDOCK)) != 0 && !(mode & LM_VERTDOCK);
    return CalcFixedLayout(mode & LM_STRETCH, horz);
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disable_if_no_handler) {
    CToolCmdUI state;
    state.m_pOther = this;
    state.m_nIndexMax = static_cast<UINT>(GetCount());
    for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
        TBBUTTON b{};
        // Separators are passed over: they carry no command to update.
        if (!GetToolBarCtrl().GetButton(static_cast<int>(state.m_nIndex), &b) || (b.fsStyle & TBSTYLE_SEP)) continue;
        state.m_nID = static_cast<UINT>(b.idCommand);
        state.DoUpdate(target, disable_if_no_handler);
    }
}

void CToolBar::OnBarStyleChange(DWORD, DWORD new_style) {
    DWORD style = GetStyle();
    style = (new_style & CBRS_TOOLTIPS) ? (style | TBSTYLE_TOOLTIPS) : (style & ~TBSTYLE_TOOLTIPS);
    SetWindowLong(m_hWnd, GWL_STYLE, static_cast<LONG>(style));
    // SWP_FRAMECHANGED makes the window compute its non-client area again, so that changed borders
    // or gripper take effect without a move or resize.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

LRESULT CToolBar::WindowProc(UINT message, WPARAM wp, LPARAM lp) {
    switch (message) {
        case WM_NCCALCSIZE: {
            // The borders and the gripper take the frame of the window.
            auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lp);
            CRect inside(0, 0, 0, 0);
            CalcInsideRect(inside, (m_dwStyle & CBRS_ORIENT_HORZ) != 0);
            RECT& r = p->rgrc[0];
            // The right and bottom insets are negative, so adding all four shrinks the window
            // rectangle to the client area.
            r.left += inside.left, r.top += inside.top, r.right += inside.right, r.bottom += inside.bottom;
            return 0;
        }
        case WM_NCPAINT: {
            CWindowDC dc(this);
            CRect window, client;
            GetWindowRect(&window);
            GetClientRect(&client);
            ClientToScreen(&client);
            // A window DC starts at the window's corner, so both rectangles are moved there: a
            // window at (100, 50) with its client at (102, 52) gives a client corner of (2, 2).
            client.OffsetRect(-window.left, -window.top);
            window.OffsetRect(-window.left, -window.top);
            // Without the exclusion the fill below would paint over the buttons.
            dc.ExcludeClipRect(&client);
            dc.FillSolidRect(&window, GetSysColor(COLOR_BTNFACE));
            DrawBorders(&dc, window);
            DrawGripper(&dc, window);
            return 0;
        }
        // The control paints its buttons and background itself.
        case WM_PAINT: case WM_ERASEBKGND: return DefWindowProc(message, wp, lp);
        case WM_LBUTTONDOWN: {
            const CPoint p(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
            // A disabled button still counts as hit, so pressing it does not start a drag.
            if (m_pDockContext && HitButton(p) < 0) {
                CPoint screen = p;
                ClientToScreen(&screen);
                m_pDockContext->StartDrag(screen);
                return 0;
            }
            return CControlBar::WindowProc(message, wp, lp);
        }
        case WM_NCLBUTTONDOWN:
            // The gripper and borders drag the bar too.
            if (m_pDockContext) {
                // Non-client mouse messages already carry screen coordinates, so nothing is
                // converted.
                m_pDockContext->StartDrag(CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp)));
                return 0;
            }
            return CControlBar::WindowProc(message, wp, lp);
        default: return CControlBar::WindowProc(message, wp, lp);
    }
}

// ---- CToolCmdUI ----
void CToolCmdUI::Enable(BOOL on) {
    m_bEnableChanged = TRUE;
    auto* bar = static_cast<CToolBar*>(m_pOther);
    if (!bar) return;
    UINT id = 0, style = 0;
    int image = 0;
    bar->GetButtonInfo(static_cast<int>(m_nIndex), id, style, image);
    // The button is written only when its state changes, because each write lays out and repaints
    // the control and this runs at every idle update.
    const UINT next = on ? (style & ~TBBS_DISABLED) : (style | TBBS_DISABLED);
    // A disabled button is not shown pressed.
    if (next != style) bar->SetButtonStyle(static_cast<int>(m_nIndex), on ? next : (next & ~TBBS_PRESSED));
}

void CToolCmdUI::SetCheck(int check) {
    auto* bar = static_cast<CToolBar*>(m_pOther);
    if (!bar) return;
    const UINT style = bar->GetButtonStyle(static_cast<int>(m_nIndex));
    // Both bits are cleared first, so 0 or any value other than 1 and 2 leaves the button
    // unchecked.
    UINT next = style & ~(TBBS_CHECKED | TBBS_INDETERMINATE);
    if (check == 1) next |= TBBS_CHECKED;
    else if (check == 2) next |= TBBS_INDETERMINATE;
    // The check style is added with the first change, after which the control toggles the button
    // by itself on a click.
    if (next != style) bar->SetButtonStyle(static_cast<int>(m_nIndex), next | TBBS_CHECKBOX);
}
