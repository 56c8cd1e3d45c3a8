#include "app/pages/page_frame.h"

#include "base/common/xstr.h"

CPageFrame::CPageFrame() = default;
CPageFrame::~CPageFrame() = default;

BOOL CPageFrame::Create(CWnd* parent, const RECT& rect, UINT id)
{
    LPCTSTR cls = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
    if (!CWnd::Create(cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id)) return FALSE;
    LoadAllPages();
    return TRUE;
}

bool CPageFrame::ShowPageInternal(const std::string& name)
{
    const PagePtr page = FindPageByName(name);
    if (!page) return false;
    if (page == m_currentPage) return true;
    m_currentPage = page;
    if (GetSafeHwnd()) Invalidate(FALSE);
    return true;
}

bool CPageFrame::ShowGroup(const GroupPtr& group)
{
    if (!group) return false;
    if (group == m_currentGroup) return true;
    if (group->members.empty()) return false;
    m_currentGroup = group;
    group->current %= static_cast<int>(group->members.size());
    return ShowPageInternal(group->members[static_cast<size_t>(group->current)].Page);
}

BOOL CPageFrame::ShowFirstPage()
{
    if (m_pages.empty()) return FALSE;
    return ShowPage(m_pages.front()->Name);
}

BOOL CPageFrame::ShowPage(const std::string& name)
{
    auto member_index = [&](const GroupPtr& g) {
        for (size_t i = 0; i < g->members.size(); ++i)
            if (g->members[i].Page == name) return static_cast<int>(i);
        return -1;
    };
    if (m_currentGroup) {
        if (const int i = member_index(m_currentGroup); i >= 0) {
            m_currentGroup->current = i;
            return ShowPageInternal(name);
        }
    }
    if (const GroupPtr g = FindGroupOfPage(name)) {
        ShowGroup(g);
        g->current = member_index(g);
        return ShowPageInternal(name);
    }
    if (FindPageByName(name)) {
        m_currentGroup.reset();
        return ShowPageInternal(name);
    }
    if (const GroupPtr g = FindGroupByName(name)) return ShowGroup(g);
    return FALSE;
}

BOOL CPageFrame::ShowPageByCmd(int cmd)
{
    if (m_currentGroup) {
        for (size_t i = 0; i < m_currentGroup->members.size(); ++i) {
            const PagePtr p = FindPageByName(m_currentGroup->members[i].Page);
            if (p && p->Cmd == cmd) {
                m_currentGroup->current = static_cast<int>(i);
                return ShowPageInternal(p->Name);
            }
        }
    }
    if (const PagePtr p = FindPageByCmd(cmd)) {
        m_currentGroup.reset();
        return ShowPageInternal(p->Name);
    }
    if (const GroupPtr g = FindGroupByCmd(cmd)) return ShowGroup(g);
    return FALSE;
}

std::string CPageFrame::GetCurrentPageName() const { return m_currentPage ? m_currentPage->Name : std::string(); }
int CPageFrame::GetCurrentPageCmd() const { return m_currentPage ? m_currentPage->Cmd : 0; }

int CPageFrame::GetPageCmd(const std::string& name) const
{
    const PagePtr p = FindPageByName(name);
    return p ? p->Cmd : 0;
}

bool CPageFrame::IsSysPage(const std::string& name) const
{
    const PagePtr p = FindPageByName(name);
    return p && p->IsSys;
}

bool CPageFrame::GetCurrentPageKeyChangeSymbol() const { return m_currentPage && m_currentPage->KeyChangeSymbol; }

void CPageFrame::GetViews(std::list<CWnd*>& views) const { views.clear(); }

void CPageFrame::GetUserPageNames(std::vector<CString>& names) const
{
    for (const PagePtr& p : m_pages)
        if (!p->IsSys) names.push_back(XStr::ASC2UNC(p->Name));
}

void CPageFrame::SetFullView(CWnd*, bool) {}

void CPageFrame::UpdateSkin(COLORREF background, COLORREF border)
{
    m_bkColor = background;
    m_borderColor = m_selectedBorderColor = border;
    if (GetSafeHwnd()) Invalidate(TRUE);
}

BOOL CPageFrame::OnEraseBkgnd(CDC*) { return TRUE; }

void CPageFrame::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, m_bkColor);
}
