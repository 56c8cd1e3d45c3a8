// CUiTabWnd: tabs, selection, notifications, mouse and the pop-up menu.
#include "controls/widgets/ui_tab_wnd.h"

#include "controls/widgets/ui_common.h"
#include "platform/winui/menu.h"

#include <algorithm>

IMPLEMENT_DYNCREATE(CUiTabWnd, CWnd)

namespace {
void load_premultiplied(CImage& image, const wchar_t* path) {
    // Destroying first means that a null path or a failed load leaves the image empty rather than
    // stale.
    image.Destroy();
    if (path && SUCCEEDED(image.Load(path))) PremultiplyImageAlpha(image);
}
}  // namespace

CUiTabWnd::CUiTabWnd() = default;
CUiTabWnd::~CUiTabWnd() { ReleaseMemDC(); }

BOOL CUiTabWnd::Create(CWnd* parent, UINT id, const RECT& rect, DWORD style) {
    return CWnd::Create(nullptr, nullptr, style, rect, parent, id);
}

int CUiTabWnd::OnCreate(LPCREATESTRUCT cs) {
    if (CWnd::OnCreate(cs) == -1) return -1;
    if (tip.Create(this)) tip.SetFont(GetUiDefaultFont());
    return 0;
}

void CUiTabWnd::OnDestroy() {
    if (tip.m_hWnd) tip.DestroyWindow();
    closeImage.Destroy();
    menuImage.Destroy();
    ReleaseMemDC();
    tabs.clear();
    CWnd::OnDestroy();
}

// Builds the off-screen surface that OnPaint draws on and whose font RecalcTabSize measures with.
// On failure memDC stays without a handle, and layout and painting then return early.
void CUiTabWnd::InitMemDC() {
    ReleaseMemDC();
    CRect client;
    GetClientRect(&client);
    CClientDC dc(this);
    if (!memDC.CreateCompatibleDC(&dc)) return;
    if (!memBitmap.CreateCompatibleBitmap(&dc, client.Width(), client.Height())) {
        memDC.DeleteDC();
        return;
    }
    memOldBitmap = memDC.SelectObject(&memBitmap);
    memOldFont = memDC.SelectObject(GetUiDefaultFont());
}

// GDI objects have to be selected out before they are deleted, so the original font and bitmap go
// back first. Clearing the pointers lets OnDestroy and the destructor both call this.
void CUiTabWnd::ReleaseMemDC() {
    if (memDC.m_hDC) {
        if (memOldFont) memDC.SelectObject(memOldFont);
        if (memOldBitmap) memDC.SelectObject(memOldBitmap);
        memDC.DeleteDC();
    }
    memOldFont = nullptr;
    memOldBitmap = nullptr;
    memBitmap.DeleteObject();
}

void CUiTabWnd::OnSize(UINT type, int cx, int cy) {
    CWnd::OnSize(type, cx, cy);
    // The new surface has to exist before the layout, which measures text through memDC and does
    // nothing without it.
    InitMemDC();
    RecalcLayout();
}

// Claiming the erase as done avoids flicker: OnPaint covers the whole client area from memDC.
BOOL CUiTabWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CUiTabWnd::SetCloseBtnImage(const wchar_t* path) {
    load_premultiplied(closeImage, path);
    if (!closeImage.IsNull() && memDC.m_hDC) InvalidateRect(nullptr, FALSE);
}

void CUiTabWnd::SetPopMenuBtnImage(const wchar_t* path) {
    load_premultiplied(menuImage, path);
    if (!menuImage.IsNull() && memDC.m_hDC) InvalidateRect(nullptr, FALSE);
}

std::shared_ptr<CUiTab> CUiTabWnd::GetTab(int index) const {
    return IsValidIndex(index) ? tabs[static_cast<size_t>(index)] : nullptr;
}

int CUiTabWnd::IndexOf(const std::shared_ptr<CUiTab>& tab) const {
    const auto it = std::find(tabs.begin(), tabs.end(), tab);
    return tab && it != tabs.end() ? static_cast<int>(it - tabs.begin()) : -1;
}

UINT CUiTabWnd::GetTabID(int index) const {
    const auto tab = GetTab(index);
    return tab ? tab->id : 0;
}

int CUiTabWnd::GetTabIndex(UINT id) const {
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->id == id) return static_cast<int>(i);
    return -1;
}

void CUiTabWnd::SetTabText(int index, const CString& text) {
    if (const auto tab = GetTab(index)) {
        tab->text = text;
        RecalcLayout();
    }
}

CString CUiTabWnd::GetTabText(int index) {
    const auto tab = GetTab(index);
    return tab ? tab->text : CString();
}

void CUiTabWnd::SetTabImage(int index, const wchar_t* path) {
    const auto tab = GetTab(index);
    // A null path keeps the tab's present image, where the two button setters would clear theirs.
    if (tab && path) load_premultiplied(tab->image, path);
}

void CUiTabWnd::SetTabData(int index, DWORD data) {
    if (const auto tab = GetTab(index)) tab->data = data;
}

DWORD CUiTabWnd::GetTabData(int index) const {
    const auto tab = GetTab(index);
    return tab ? tab->data : 0;
}

// SendMessage returns only after the parent has handled the message, so the notification can live
// on the stack and the answer can be passed back. Without a parent the answer is 0, which
// DeleteTab takes as consent.
LRESULT CUiTabWnd::Notify(UINT code, int index, int action) {
    CWnd* parent = GetParent();
    if (!parent) return 0;
    const UINT id = static_cast<UINT>(GetDlgCtrlID());
    UiTabNotify n{{m_hWnd, id, code}, index, action};
    return parent->SendMessage(WM_NOTIFY, id, reinterpret_cast<LPARAM>(&n));
}

int CUiTabWnd::AddTab(UINT id, const CString& text, bool closable, bool select, const wchar_t* imagePath) {
    const int existing = GetTabIndex(id);
    if (existing >= 0) {
        if (select) sel = existing;
        return -1;
    }
    auto tab = std::make_shared<CUiTab>();
    tab->id = id;
    tab->text = text;
    tab->closable = closable;
    tabs.push_back(tab);
    SetTabImage(GetTabCount() - 1, imagePath);
    RecalcLayout();
    Notify(UTN_TABADDED, IndexOf(tab), 2);
    // The parent may have removed or moved tabs during the notification, so the index is looked up
    // again; -1 here means the new tab is already gone.
    const int index = IndexOf(tab);
    if (select && index >= 0) sel = index;
    return index;
}

bool CUiTabWnd::DeleteTab(int index) {
    const auto tab = GetTab(index);
    if (!tab) return false;
    if (Notify(UTN_TABDELETING, index, 3)) return false;
    // The parent may have changed the strip meanwhile: remove the tab it was asked about.
    index = IndexOf(tab);
    if (index < 0) return false;
    // With four tabs and tab 2 selected, deleting tab 0 gives next = 1, the same tab one place
    // down; deleting tab 2 keeps 2, now its right neighbour. Deleting the last tab while it is
    // selected falls back to the left, and deleting the only tab gives -1.
    int next = sel;
    if (index < sel) next = sel - 1;
    else if (index == sel) next = index + 1 < GetTabCount() ? index : sel - 1;
    tabs.erase(tabs.begin() + index);
    // Holding the tab itself lets the final SetSel find it after the parent has handled
    // UTN_TABDELETED, whatever its index is by then.
    const auto chosen = GetTab(next);
    sel = chosen ? next : -1;
    Notify(UTN_TABDELETED, index, 3);
    RecalcLayout();
    SetSel(tabs.empty() ? -1 : IndexOf(chosen));
    return true;
}

void CUiTabWnd::DeleteAll() {
    tabs.clear();
    sel = -1;
}

void CUiTabWnd::SetSel(int index) {
    // sel changes before the notification so that a parent calling GetSel sees the new value. The
    // layout follows because the selected tab keeps its full width while others may be
    // abbreviated.
    sel = index;
    Notify(UTN_SELCHANGE, index, 1);
    RecalcLayout();
}

void CUiTabWnd::PopMenu() {
    CMenu menu;
    if (!menu.CreatePopupMenu()) return;
    // The entries name the tabs as they are now; the choice is taken back by the tab itself.
    const std::vector<std::shared_ptr<CUiTab>> listed = tabs;
    for (size_t i = 0; i < listed.size(); ++i)
        menu.AppendMenu(MF_STRING | (static_cast<int>(i) == sel ? MF_CHECKED : MF_UNCHECKED), i + 1, listed[i]->text);
    CPoint at;
    GetCursorPos(&at);
    // TPM_RETURNCMD makes the call return the entry's identifier, or 0 for no choice. That is why
    // identifiers start at 1: the third entry has 3 and maps back to listed[2].
    const UINT chosen = static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, this));
    // A menu closed without a choice keeps the selection.
    if (chosen == 0 || chosen > listed.size()) return;
    const int index = IndexOf(listed[chosen - 1]);
    if (index >= 0) SetSel(index);
}

void CUiTabWnd::ShowTip(const CRect& rect, const CString& text) {
    if (!tip.m_hWnd) return;
    CRect r = rect;
    // A tab can stick out past tabArea, so the anchor is cut to the visible part before it becomes
    // screen coordinates. The tip opens 2 pixels below the tab.
    r.left = std::max(r.left, tabArea.left);
    r.right = std::min(r.right, tabArea.right);
    ClientToScreen(&r);
    tip.Show(r, CPoint(0, r.Height() + 2), text, DT_SINGLELINE | DT_VCENTER);
}

void CUiTabWnd::HideTip() {
    if (tip.m_hWnd) tip.Hide();
}

void CUiTabWnd::OnMouseMove(UINT, CPoint point) {
    mousePoint = point;
    int index = -1;
    // Stays empty unless the mouse is over a tab's body, and an empty rectangle contains no point,
    // so index is used only when valid. Deflating by 4 keeps the tip away from the edges: a tab
    // from 10 to 90 shows it for x from 14 to 85.
    CRect inner;
    if (HitTest(point, index) == 1 && IsValidIndex(index)) {
        inner = tabs[static_cast<size_t>(index)]->rect;
        inner.DeflateRect(4, 4);
    }
    if (inner.PtInRect(point))
        ShowTip(tabs[static_cast<size_t>(index)]->rect, tabs[static_cast<size_t>(index)]->text);
    else
        HideTip();
    InvalidateRect(nullptr, FALSE);
}

void CUiTabWnd::OnLButtonDown(UINT, CPoint point) {
    mousePoint = point;
    HideTip();
    int index = -1;
    switch (HitTest(point, index)) {
        case 1: SetSel(index); break;
        case 2: DeleteTab(index); break;
        case 3: PopMenu(); break;
        default: break;
    }
}

void CUiTabWnd::OnRButtonDown(UINT, CPoint point) {
    mousePoint = point;
    HideTip();
}

void CUiTabWnd::OnEnable(BOOL enable) {
    if (tip.m_hWnd) tip.EnableWindow(enable);
    Invalidate();
}

BOOL CUiTabWnd::PreTranslateMessage(MSG* msg) { return CWnd::PreTranslateMessage(msg); }
