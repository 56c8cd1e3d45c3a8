// The page frame's window: creation and teardown, the tab strip of the current group, layout,
// painting, skin and the window messages it answers.
#include "app/pages/page_frame.h"

#include "app/charts/chart_color.h"
#include "app/pages/base_view.h"
#include "app/pages/view_manager.h"
#include "app/shell/shell_messages.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"

#include <boost/serialization/singleton.hpp>

IMPLEMENT_DYNAMIC(CPageFrame, CSSplitterWnd)

CPageFrame::CPageFrame()
{
    // The library made a root table of its own; the root is always a page's (or the full
    // view's) table here.
    delete m_pSplitter;
    m_pSplitter = nullptr;
}

CPageFrame::~CPageFrame()
{
    if (m_hWnd) DestroyWindow();
    ReleasePages();
}

CWnd* CPageFrame::GetOwnerWindow() const { return dynamic_cast<CWnd*>(m_owner); }

void CPageFrame::Init()
{
    // As the library's own, less the root table.
    CSSplitter* root = m_pSplitter;
    m_pSplitter = nullptr;
    CSSplitterWnd::Init();
    delete m_pSplitter;
    m_pSplitter = root;
}

bool CPageFrame::Create(CWnd* parent, CRect& rect, CCreateContext* context, DWORD style)
{
    return CSSplitterWnd::Create(parent, rect, context, style);
}

BOOL CPageFrame::Create(CWnd* parent, const RECT& rect, UINT)
{
    CRect area(rect);
    return Create(parent, area, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN) ? TRUE : FALSE;
}

int CPageFrame::OnCreate(LPCREATESTRUCT cs)
{
    if (CSSplitterWnd::OnCreate(cs) == -1) return -1;
    m_tabs.Create(this, kTabStripId, CRect(0, 0, 0, 0), WS_CHILD | WS_VISIBLE);
    ApplyTabColours();
    const std::string res = XPath::GetResPath();
    m_tabs.SetCloseBtnImage(XStr::ASC2UNC(XPath::CombinePath(res, "page_tab_close_btn.png")));
    m_tabs.SetPopMenuBtnImage(XStr::ASC2UNC(XPath::CombinePath(res, "page_tab_pop_menu.png")));
    LoadAllPages();
    BuildCellMenu();
    return 0;
}

void CPageFrame::ApplyTabColours()
{
    m_tabs.SetBkColor(XGetColor(74));
    m_tabs.SetNormalBkColor(XGetColor(74));
    m_tabs.SetSelBkColor(XGetColor(81));
    m_tabs.SetBorderColor(XGetColor(1));
    m_tabs.SetTextColor(XGetColor(78));
    m_tabs.SetHoverTextColor(XGetColor(76));
    m_tabs.SetSelTextColor(XGetColor(76));
}

void CPageFrame::OnDestroy()
{
    m_closing = true;
    ReleasePages();
    CSSplitterWnd::OnDestroy();
}

void CPageFrame::ReleasePages()
{
    // The maximised view also sits in its page's table: the full view's cell lets it go first.
    if (m_fullSplitter) DetachViews(m_fullSplitter.get());
    m_fullSplitter.reset();
    m_pSplitter = nullptr;
    for (const PagePtr& page : m_pages) {
        if (!page->root) continue;
        page->root->RemoveAll();
        page->root.reset();
    }
}

void CPageFrame::DetachViews(CSSplitter* table)
{
    if (!table) return;
    for (int row = 0; row < table->GetRows(); ++row)
        for (int column = 0; column < table->GetColumns(); ++column) {
            CSBaseTableGrid* cell = table->GetGrid(row, column);
            if (!cell) continue;
            if (auto* child = dynamic_cast<CSSplitter*>(cell->GetChildTable())) DetachViews(child);
            else if (auto* grid = dynamic_cast<CSSplitterGrid*>(cell)) grid->SetView(nullptr);
        }
}

void CPageFrame::DestroyView(CView* view)
{
    if (!view) return;
    PreDestroyView(view);
    // At the frame's end its views go with it; otherwise the factory parks them for reuse.
    if (m_closing) view->DestroyWindow();
    else boost::serialization::singleton<CViewManager>::get_mutable_instance().ReleaseView(view);
}

// ---- layout and painting ----

CRect CPageFrame::GetSplitterRect()
{
    CRect rect;
    GetClientRect(&rect);
    if (m_tabs.GetSafeHwnd() && m_currentGroup) rect.top += kTabBandHeight;
    return rect;
}

void CPageFrame::RecalcLayout()
{
    if (!m_hWnd) return;
    if (m_tabs.GetSafeHwnd()) {
        CRect client;
        GetClientRect(&client);
        if (m_currentGroup) {
            m_tabs.SetWindowPos(nullptr, client.left, client.top, client.Width(), kTabBandHeight, SWP_NOZORDER | SWP_NOACTIVATE);
            m_tabs.EnableWindow(TRUE);
        } else {
            m_tabs.SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
            m_tabs.EnableWindow(FALSE);
        }
    }
    CSSplitterWnd::RecalcLayout();
}

void CPageFrame::OnPaint()
{
    if (m_pSplitter) {
        CSSplitterWnd::OnPaint();
        return;
    }
    // No page: the empty area in the background colour.
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetBkColor());
}

BOOL CPageFrame::OnEraseBkgnd(CDC*) { return TRUE; }

void CPageFrame::UpdateSkin()
{
    SetBkColor(XGetColor(1));
    SetBorderColor(XGetColor(4));
    SetSelectedBorderColor(XGetColor(4));
    if (m_tabs.GetSafeHwnd()) {
        ApplyTabColours();
        m_tabs.Invalidate(FALSE);
    }
    if (m_hWnd) Invalidate(TRUE);
}

// ---- messages ----

void CPageFrame::OnLButtonUp(UINT flags, CPoint point)
{
    const bool dragged = m_bTracking != FALSE;
    CSSplitterWnd::OnLButtonUp(flags, point);
    if (!dragged || !m_currentPage) return;
    m_currentPage->modified = true;
    SavePageLayout(*m_currentPage);
}

void CPageFrame::OnKeyDown(UINT key, UINT repeat, UINT flags)
{
    if (CWnd* parent = GetParent()) parent->PostMessage(WM_KEYDOWN, key, MAKELPARAM(repeat, flags));
    CSSplitterWnd::OnKeyDown(key, repeat, flags);
}

LRESULT CPageFrame::WindowProc(UINT message, WPARAM wp, LPARAM lp)
{
    if (message == WM_SPLITTER_VIEW_ACTIVE) {
        const LRESULT result = CSSplitterWnd::WindowProc(message, wp, lp);
        if (CWnd* parent = GetParent()) parent->SendMessage(QEN_XWM_ACTIVE_VIEW, 0, lp);
        return result;
    }
    if (message == WM_SPLITTER_FOLD) return OnSplitterFold(wp, lp);
    // A view of the page posts some messages to its parent, which is a container view when it
    // sits in one and the page itself otherwise (a panel asking for its height): the page takes
    // none of them, but each post holds a reference that only its receiver gives back.
    if (message == QEN_XWM_XMESSAGE) {
        if (auto* msg = reinterpret_cast<XMessage*>(lp)) msg->Release();
        return 0;
    }
    return CSSplitterWnd::WindowProc(message, wp, lp);
}

BOOL CPageFrame::OnCommand(WPARAM wp, LPARAM lp)
{
    if (RunCellCommand(LOWORD(wp))) return TRUE;
    return CSSplitterWnd::OnCommand(wp, lp);
}

BOOL CPageFrame::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* notify = reinterpret_cast<const UiTabNotify*>(lp);
    if (!notify || notify->hdr.idFrom != kTabStripId) return CSSplitterWnd::OnNotify(wp, lp, result);
    const UINT tab_id = m_tabs.GetTabID(notify->index);
    switch (notify->hdr.code) {
        case UTN_SELCHANGE:
            ShowPageByCmd(static_cast<int>(tab_id));
            if (m_owner) m_owner->UpdatePageCaption();
            break;
        case UTN_TABDELETING: {
            const PagePtr page = FindPageByCmd(static_cast<int>(tab_id));
            if (page && !DeletePage(page->Name)) *result = kKeepTab;
            break;
        }
        case UTN_TABDELETED:
            if (m_owner) m_owner->UpdatePageCaption();
            break;
        default: break;
    }
    return TRUE;
}

void CPageFrame::RebuildTabs()
{
    if (!m_tabs.GetSafeHwnd()) return;
    m_tabs.DeleteAll();
    if (!m_currentGroup) return;
    for (size_t i = 0; i < m_currentGroup->members.size(); ++i) {
        const PageGroup::Member& member = m_currentGroup->members[i];
        const PagePtr page = FindPageByName(member.Page);
        if (!page) continue;
        m_tabs.AddTab(static_cast<UINT>(page->Cmd), XStr::ASC2UNC(member.Name), !page->IsSys,
                      static_cast<int>(i) == m_currentGroup->current, nullptr);
    }
}
