/*
 * Lays out, paints and tracks the mouse over a column of buttons below a head strip that holds the
 * fold button. OnSize assigns the rectangles that painting and hit testing share, the mouse
 * handlers change the button states, and OnPaint turns those states into colours and images. A
 * click on a column button sends its command to the parent frame, while a click on the fold button
 * changes the width and asks the frame for a new layout. A button added after the bar was sized
 * gets its place only at the next OnSize.
 */
#include "app/pages/main_control_bar.h"

#include "app/charts/chart_color.h"
#include "app/charts/chart_fonts.h"
#include "app/shell/xmessage.h"
#include "controls/widgets/ui_tip_ctrl.h"
#include "platform/image/ximage.h"
#include "platform/winui/memory_dc.h"

namespace {

// Never returns null: an empty path or a failed load gives an image without pixels, which
// DrawButton skips through IsValid, so the caption then starts at the left edge.
std::shared_ptr<CxImage> load(const std::wstring& path)
{
    auto image = std::make_shared<CxImage>();
    if (path.empty() || !image->Load(path.c_str())) image->Destroy();
    return image;
}

}  // namespace

CMainControlBar::CMainControlBar() : m_fold(std::make_shared<_BarButton>()) {}

CMainControlBar::~CMainControlBar()
{
    // The window goes first, while its C++ object still exists; m_tip itself is released after
    // this body.
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->DestroyWindow();
}

BOOL CMainControlBar::Create(LPCTSTR title, CWnd* parent, UINT id, DWORD style)
{
    // The CBRS_ bits are kept in m_dwStyle for the control bar code and masked out of the window
    // style, where the same bits have other meanings. The empty rectangle is replaced when the
    // frame lays out its bars.
    m_dwStyle = style & CBRS_ALL;
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), ::GetSysColorBrush(COLOR_BTNFACE));
    return CWnd::Create(cls, title, (style & ~CBRS_ALL) | WS_CLIPCHILDREN, CRect(0, 0, 0, 0), parent, id);
}

int CMainControlBar::OnCreate(LPCREATESTRUCT cs)
{
    if (CControlBar::OnCreate(cs) == -1) return -1;
    m_tip = std::make_unique<CUiTipCtrl>();
    // A tip that can't be created doesn't fail the bar, which is why later uses test its window
    // handle as well as the pointer.
    if (m_tip->Create(this)) m_tip->SetFont(XGetFont(18));
    return 0;
}

bool CMainControlBar::AddButton(int id, const CString& caption, const CString& tip, const std::wstring& normal,
                                const std::wstring& hot, bool checkable)
{
    // Ids are unique in the column, since lookups and CheckButton go by id; a duplicate is refused
    // before its images are loaded.
    if (FindButton(id)) return false;
    auto b = std::make_shared<_BarButton>();
    b->id = id, b->caption = caption, b->tip = tip, b->checkable = checkable;
    b->normal = load(normal);
    b->hot = load(hot);
    m_buttons.push_back(b);
    return true;
}

const CMainControlBar::_BarButton* CMainControlBar::FindButton(int id) const
{
    for (const auto& b : m_buttons)
        if (b->id == id) return b.get();
    return nullptr;
}

void CMainControlBar::SetButtonImages(int id, const std::wstring& normal, const std::wstring& hot)
{
    for (auto& b : m_buttons)
        if (b->id == id) {
            b->normal = load(normal);
            b->hot = load(hot);
            return;
        }
}

void CMainControlBar::SetFoldImages(const std::wstring& expanded, const std::wstring& collapsed)
{
    m_foldExpanded = expanded, m_foldCollapsed = collapsed;
    RefreshFoldButton();
}

void CMainControlBar::RefreshFoldButton()
{
    m_fold->caption = m_expanded ? CString(L"收起") : CString();
    const std::wstring& path = m_expanded ? m_foldExpanded : m_foldCollapsed;
    // Both states share one picture, so hovering over the fold button changes only its background
    // and text colour.
    m_fold->normal = load(path);
    m_fold->hot = load(path);
}

// Works like a radio group: with A checked, CheckButton(B) sets B to 2 and A back to 0. An id that
// matches no button leaves all checkable buttons unchecked.
void CMainControlBar::CheckButton(int id)
{
    for (auto& b : m_buttons) {
        if (b->id == id) b->state = 2;
        else if (b->checkable && b->state == 2) b->state = 0;
    }
    if (GetSafeHwnd()) Invalidate(FALSE);
}

void CMainControlBar::UncheckAll()
{
    for (auto& b : m_buttons) b->state = 0;
    if (GetSafeHwnd()) Invalidate(FALSE);
}

CSize CMainControlBar::CalcFixedLayout(BOOL, BOOL)
{
    // The width follows the fold state and the height is the parent's whole client height, or 0
    // without a parent.
    CRect r(0, 0, 0, 0);
    if (CWnd* parent = GetParent()) parent->GetClientRect(&r);
    return CSize(Width(), r.Height());
}

CSize CMainControlBar::CalcDynamicLayout(int, DWORD) { return CalcFixedLayout(TRUE, FALSE); }

void CMainControlBar::OnSize(UINT type, int cx, int cy)
{
    CControlBar::OnSize(type, cx, cy);
    if (cx <= 0 || cy <= 0) return;
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->Hide();
    CRect client;
    GetClientRect(&client);
    m_fold->rect = CRect(client.left + 2, client.top + 2, client.right - 2, client.top + kHeadHeight - 2);
    CRect area(client.left + 2, client.top + kHeadHeight + 2, client.right - 2, client.bottom - 2);
    int y = area.top;
    // Buttons stack without gaps: with the client top at 0 the first spans 38 to 74 and the second
    // 74 to 110. Nothing stops the column at the bottom edge.
    for (auto& b : m_buttons) {
        b->rect = CRect(area.left, y, area.right, y + kButtonHeight);
        y += kButtonHeight;
    }
    Invalidate(FALSE);
}

// OnPaint fills the whole client area through a memory surface, so erasing first would only add
// flicker.
BOOL CMainControlBar::OnEraseBkgnd(CDC*) { return TRUE; }

void CMainControlBar::DrawButton(CDC& dc, const _BarButton& b) const
{
    if (b.state == 1 || b.state == 2) dc.FillSolidRect(&b.rect, m_hotBk);
    CRect inner = b.rect;
    inner.DeflateRect(2, 2);
    const auto& image = b.state == 0 ? b.normal : b.hot;
    int text_left = inner.left;
    if (image && image->IsValid()) {
        // Centres the 14 pixel image: a button from 38 to 74 has an inner rectangle from 40 to 72,
        // so the image starts at 56 - 7 = 49. The caption begins 20 pixels in, leaving 6 after the
        // image.
        const int top = (inner.top + inner.bottom) / 2 - 7;
        image->Draw(dc.GetSafeHdc(), inner.left, top, 14, 14);
        text_left = inner.left + 20;
    }
    if (!m_expanded) return;
    CRect text(text_left, inner.top, inner.right, inner.bottom);
    dc.SetTextColor(b.state == 0 ? m_text : m_hotText);
    dc.DrawText(b.caption, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CMainControlBar::OnPaint()
{
    CPaintDC paint(this);
    CMemDC surface(paint, this);
    CDC& mem = surface.GetDC();
    const CRect& client = surface.GetClient();
    mem.FillSolidRect(&client, m_bk);
    mem.FillSolidRect(client.left, client.top, client.Width(), kHeadHeight, m_headBk);
    CFont* old_font = mem.SelectObject(XGetFont(18));
    mem.SetBkMode(TRANSPARENT);
    DrawButton(mem, *m_fold);
    for (const auto& b : m_buttons) DrawButton(mem, *b);
    mem.SelectObject(old_font);
}

void CMainControlBar::OnMouseMove(UINT flags, CPoint point)
{
    // Windows sends WM_MOUSELEAVE once per request, so OnMouseLeave clears the flag and the next
    // move asks again. A failed request leaves the flag false and is retried on the next move.
    if (!m_tracking) {
        TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, GetSafeHwnd(), 0};
        m_tracking = ::TrackMouseEvent(&tme) != FALSE;
    }
    m_fold->state = m_fold->rect.PtInRect(point) ? 1 : 0;
    bool tip_shown = false;
    for (auto& b : m_buttons) {
        const bool inside = b->rect.PtInRect(point) != FALSE;
        if (inside && m_tip && m_tip->GetSafeHwnd()) {
            CRect anchor = b->rect;
            ClientToScreen(&anchor);
            // Puts the anchor beside the button: at the expanded width of 60 a button is 56 wide,
            // so it moves 54 right and 2 down.
            anchor.OffsetRect(b->rect.Width() - 2, 2);
            m_tip->Show(anchor, CPoint(0, 0), b->tip, DT_LEFT);
            tip_shown = true;
        }
        // Comes after the tip code, so a checked button still shows its tip but keeps state 2
        // under the mouse.
        if (b->checkable && b->state == 2) continue;
        b->state = inside ? 1 : 0;
    }
    if (!tip_shown && m_tip && m_tip->GetSafeHwnd()) m_tip->Hide();
    Invalidate(FALSE);
    CControlBar::OnMouseMove(flags, point);
}

void CMainControlBar::OnMouseLeave()
{
    m_tracking = false;
    m_fold->state = 0;
    for (auto& b : m_buttons)
        if (b->state == 1) b->state = 0;
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->Hide();
    Invalidate(FALSE);
}

void CMainControlBar::OnLButtonDown(UINT flags, CPoint point)
{
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->Hide();
    if (m_fold->rect.PtInRect(point)) {
        m_expanded = !m_expanded;
        RefreshFoldButton();
        ::ReleaseCapture();
        // The new width takes effect when the frame lays out again and calls CalcFixedLayout, for
        // example going from 60 to 29.
        if (CFrameWnd* frame = GetParentFrame()) frame->DelayRecalcLayout();
    } else {
        for (auto& b : m_buttons) {
            if (!b->rect.PtInRect(point)) continue;
            if (b->checkable) CheckButton(b->id);
            else b->state = 1;
            const XMsgSender to_frame(GetParentFrame());
            to_frame.PostCommand(static_cast<unsigned long>(b->id));
            // The block page opens on its block list.
            if (b->id == 4419) to_frame.PostCommand(3107);
            ::ReleaseCapture();
            break;
        }
    }
    Invalidate(FALSE);
    CControlBar::OnLButtonDown(flags, point);
}

void CMainControlBar::OnEnable(BOOL enable)
{
    if (m_tip && m_tip->GetSafeHwnd()) m_tip->EnableWindow(enable);
    Invalidate(FALSE);
}
