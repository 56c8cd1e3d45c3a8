// Showing pages and page groups: lazy loading of a page's grid, hiding and showing the views of
// the shown table, the active view of a new page, full view, and the queries over the current
// page.
#include "app/pages/base_view.h"
#include "app/pages/page_frame.h"
#include "base/common/xstr.h"
#include "platform/winui/dialog.h"

namespace {

// The first member with the name wins; -1 tells the callers that the group does not hold the page.
int member_index(const CPageFrame::PageGroup& group, const std::string& page_name)
{
    for (size_t i = 0; i < group.members.size(); ++i)
        if (group.members[i].Page == page_name) return static_cast<int>(i);
    return -1;
}

// Collects the views into a list of its own, so callers can loop over it; a null table gives an
// empty list.
std::vector<CView*> views_of(const CSSplitter* table)
{
    std::vector<CView*> views;
    if (table) table->GetViews(views);
    return views;
}

}  // namespace

// Works on whichever table m_pSplitter points at, the page's root or the full-view table, so it
// has to run before that pointer is switched.
void CPageFrame::HideShownViews(CWnd* keep)
{
    for (CView* view : views_of(m_pSplitter)) {
        if (view == keep || !view->GetSafeHwnd()) continue;
        // A base view leaves full view and is deactivated while its window is still visible and
        // enabled; other views are just disabled and hidden.
        if (auto* base = dynamic_cast<CBaseView*>(view)) {
            base->SetFullView(false);
            base->Deactivate();
        }
        view->EnableWindow(FALSE);
        view->ShowWindow(SW_HIDE);
    }
}

// The counterpart of HideShownViews: m_pSplitter must already point at the table to show. The
// table gets its rectangle and the layout is recalculated before a window becomes visible, so that
// views appear at their final size.
void CPageFrame::ShowShownViews(CWnd* keep)
{
    if (!m_pSplitter) return;
    m_pSplitter->SetRect(GetSplitterRect());
    RecalcLayout();
    for (CView* view : views_of(m_pSplitter)) {
        if (view == keep || !view->GetSafeHwnd()) continue;
        view->EnableWindow(TRUE);
        view->ShowWindow(SW_SHOW);
        if (auto* base = dynamic_cast<CBaseView*>(view)) base->Activate();
    }
}

// Picks in three steps: the first view that asks to be active by default, else the first of type 7
// or 6, else simply the first view of the page.
void CPageFrame::ChooseActiveView()
{
    std::list<CWnd*> views;
    GetViews(views);
    CFrameWnd* frame = GetParentFrame();
    if (views.empty() || !frame) return;
    CWnd* chosen = nullptr;
    for (CWnd* view : views)
        if (auto* base = dynamic_cast<CBaseView*>(view); base && base->IsDefaultActive()) {
            chosen = view;
            break;
        }
    if (!chosen)
        for (CWnd* view : views)
            if (auto* base = dynamic_cast<CBaseView*>(view)) {
                const uint16_t type = base->GetViewType();
                if (type == 7 || type == 6) {
                    chosen = view;
                    break;
                }
            }
    if (!chosen) chosen = views.front();
    // Clearing the active view first makes the next call a change from none to the chosen view,
    // even when that view was active before.
    frame->SetActiveView(nullptr, FALSE);
    frame->SetActiveView(dynamic_cast<CView*>(chosen), TRUE);
}

// The common end of the ways to show a page. It leaves group and tab choice to its callers and
// returns true at once when the page is already current.
bool CPageFrame::ShowPageInternal(const std::string& name)
{
    const PagePtr page = FindPageByName(name);
    if (!page) return false;
    if (page == m_currentPage) return true;
    // The old page's views must be hidden here, while m_pSplitter still points at their table.
    HideShownViews();
    // The grid is built on the first showing and then kept with the page, so later showings reuse
    // its views.
    if (!page->root) {
        page->root = std::make_unique<CSSplitter>(this, nullptr);
        page->loadFailed = !LoadPageLayout(*page, GetPageFilePath(*page));
        if (page->loadFailed) {
            AfxMessageBox(L"读取页面文件失败:" + XStr::ASC2UNC(page->Name), MB_OK);
            return false;
        }
    }
    // Both members are switched before the calls below, because SelectCurrentTab and
    // ChooseActiveView read m_currentPage and ShowShownViews reads m_pSplitter.
    m_pSplitter = page->root.get();
    m_currentPage = page;
    SelectCurrentTab();
    ShowShownViews();
    ChooseActiveView();
    // A page left in full view still has its flag and view stored; full view is set up again once
    // the normal table is in place.
    if (page->fullView) SetFullView(page->fullViewView, true);
    return true;
}

bool CPageFrame::ShowGroup(const GroupPtr& group)
{
    if (!group) return false;
    // The group already shown is left as it is, so a change of group->current alone does not
    // switch pages here; ShowPage calls ShowPageInternal for that.
    if (group == m_currentGroup) return true;
    if (group->members.empty()) return false;
    m_currentGroup = group;
    // An index past the end is wrapped into range: 5 with 3 members becomes 2. The empty group was
    // turned away above, so the divisor is not zero.
    group->current %= static_cast<int>(group->members.size());
    RebuildTabs();
    return ShowPageInternal(group->members[static_cast<size_t>(group->current)].Page);
}

BOOL CPageFrame::ShowFirstPage()
{
    if (m_pages.empty()) return FALSE;
    return ShowPage(m_pages.front()->Name);
}

// The name is looked up in the current group first, so the tabs stay when they already hold the
// page; then in the other groups, then as a page on its own, and last as the name of a group.
BOOL CPageFrame::ShowPage(const std::string& name)
{
    if (m_currentGroup) {
        if (const int i = member_index(*m_currentGroup, name); i >= 0) {
            m_currentGroup->current = i;
            return ShowPageInternal(name);
        }
    }
    if (const GroupPtr group = FindGroupOfPage(name)) {
        // The member first: the group then opens on it rather than on its last page (a page
        // that fails to load is tried once).
        group->current = member_index(*group, name);
        // ShowGroup has normally opened the page through group->current by now, so the second call
        // finds it current and returns true.
        return ShowGroupLaidOut(group) && ShowPageInternal(name);
    }
    if (FindPageByName(name)) return ShowAlone(name);
    if (const GroupPtr group = FindGroupByName(name)) return ShowGroupLaidOut(group);
    return FALSE;
}

BOOL CPageFrame::ShowPageByCmd(int cmd)
{
    if (m_currentGroup) {
        for (size_t i = 0; i < m_currentGroup->members.size(); ++i) {
            // A member whose page cannot be found is skipped, and the search goes on with the
            // next.
            const PagePtr page = FindPageByName(m_currentGroup->members[i].Page);
            if (page && page->Cmd == cmd) {
                m_currentGroup->current = static_cast<int>(i);
                return ShowPageInternal(page->Name);
            }
        }
    }
    // Shown by its command a page stands alone, even when a group holds it.
    if (const PagePtr page = FindPageByCmd(cmd)) return ShowAlone(page->Name);
    if (const GroupPtr group = FindGroupByCmd(cmd)) return ShowGroupLaidOut(group);
    return FALSE;
}

bool CPageFrame::ShowAlone(const std::string& name)
{
    // The group is dropped before the tabs are rebuilt; without a group SelectCurrentTab does
    // nothing.
    m_currentGroup.reset();
    RebuildTabs();
    const bool shown = ShowPageInternal(name);
    // The layout is recalculated even when the page failed to show, since the tabs were rebuilt in
    // either case.
    RecalcLayout();
    return shown;
}

bool CPageFrame::ShowGroupLaidOut(const GroupPtr& group)
{
    const bool shown = ShowGroup(group);
    RecalcLayout();
    return shown;
}

void CPageFrame::SelectCurrentTab()
{
    // Tabs are identified by the page's command number, which is why the lookup below uses Cmd
    // rather than the position in the group.
    if (!m_tabs.GetSafeHwnd() || !m_currentGroup || !m_currentPage) return;
    const auto id = static_cast<UINT>(m_currentPage->Cmd);
    if (m_tabs.GetTabIndex(id) < 0 || m_tabs.IsSel(m_tabs.GetTabIndex(id))) return;
    // Adding a tab that exists selects it without telling the frame again.
    m_tabs.AddTab(id, CString(), false, true, nullptr);
    m_tabs.Invalidate(FALSE);
}

// ---- full view ----

void CPageFrame::SetFullView(CWnd* view, bool on)
{
    // Full view shows one view of the current page in a separate one-cell table, while the page's
    // own grid keeps its arrangement for the way back.
    if (!m_currentPage || !m_currentPage->root) return;
    CSSplitter* root = m_currentPage->root.get();
    // A root with a single cell has nothing to enlarge, so the request is ignored.
    if (root->GetRows() <= 1 && root->GetColumns() <= 1) return;
    auto* as_view = dynamic_cast<CView*>(view);
    // Only a view that the current page's grid holds is accepted; this also turns away null.
    if (!as_view || !root->FindView(as_view, nullptr, nullptr)) return;

    // The chosen view is left visible and active, and only the others in the table shown so far
    // are hidden.
    HideShownViews(view);
    if (on) {
        if (!m_fullSplitter) m_fullSplitter = std::make_unique<CSSplitter>(this, nullptr);
        // One full-view table serves all pages, so it is emptied before each use. Views are
        // detached before the cells are removed because they still belong to a page's own grid.
        DetachViews(m_fullSplitter.get());
        m_fullSplitter->RemoveAll();
        m_fullSplitter->Split(1, 1);
        if (auto* cell = dynamic_cast<CSSplitterGrid*>(m_fullSplitter->GetGrid(0, 0))) cell->SetView(as_view);
        m_pSplitter = m_fullSplitter.get();
        m_currentPage->fullView = true;
        // Remembered on the page, so that ShowPageInternal can restore full view when the user
        // comes back.
        m_currentPage->fullViewView = as_view;
        if (auto* base = dynamic_cast<CBaseView*>(view)) base->SetFullView(true);
    } else {
        // Read before the field is cleared below: the view that leaves full view is the remembered
        // one, which need not be the view passed in.
        CView* previous = m_currentPage->fullViewView;
        if (m_fullSplitter) {
            DetachViews(m_fullSplitter.get());
            m_fullSplitter->RemoveAll();
        }
        m_pSplitter = root;
        m_currentPage->fullView = false;
        m_currentPage->fullViewView = nullptr;
        if (auto* base = dynamic_cast<CBaseView*>(previous)) base->SetFullView(false);
    }
    RecalcLayout();
    ShowShownViews(view);
}

// ---- queries ----

std::string CPageFrame::GetCurrentPageName() const { return m_currentPage ? m_currentPage->Name : std::string(); }
int CPageFrame::GetCurrentPageCmd() const { return m_currentPage ? m_currentPage->Cmd : 0; }

// Returns 0 for an unknown name.
int CPageFrame::GetPageCmd(const std::string& name) const
{
    const PagePtr page = FindPageByName(name);
    return page ? page->Cmd : 0;
}

bool CPageFrame::IsSysPage(const std::string& name) const
{
    const PagePtr page = FindPageByName(name);
    return page && page->IsSys;
}

bool CPageFrame::GetCurrentPageKeyChangeSymbol() const { return m_currentPage && m_currentPage->KeyChangeSymbol; }

void CPageFrame::ToggleKeyChangeSymbol()
{
    if (m_currentPage) m_currentPage->KeyChangeSymbol = !m_currentPage->KeyChangeSymbol;
}

// Reads the page's root rather than m_pSplitter, so views hidden by full view are listed too. The
// caller's list is cleared first and stays empty without a current page.
void CPageFrame::GetViews(std::list<CWnd*>& views) const
{
    views.clear();
    if (!m_currentPage) return;
    for (CView* view : views_of(m_currentPage->root.get())) views.push_back(view);
}

// Appends the names of the pages not marked as system pages; the caller's vector is not cleared.
void CPageFrame::GetUserPageNames(std::vector<CString>& names) const
{
    for (const PagePtr& page : m_pages)
        if (!page->IsSys) names.push_back(XStr::ASC2UNC(page->Name));
}
