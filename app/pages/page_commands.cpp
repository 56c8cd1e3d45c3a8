// The page commands: create, save, save as, export, import and delete user pages, and save every
// page when the frame closes. User pages belong to the custom group "自定义版面"; the shipped
// pages and groups cannot be changed.
#include "app/blocks/input_string_dlg.h"
#include "app/pages/base_view.h"
#include "app/pages/page_frame.h"
#include "app/pages/view_manager.h"
#include "base/common/text_codec.h"
#include "base/common/xstr.h"
#include "base/strutil.h"
#include "platform/winui/commdlg.h"
#include "platform/winui/dialog.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <filesystem>

namespace {

// FindGroupByName is asked for this name on each use, so creating, saving as and importing refuse
// to start while the catalogue has no such group, and DeletePage returns false.
const char kCustomGroup[] = "\xD7\xD4\xB6\xA8\xD2\xE5\xB0\xE6\xC3\xE6";  // 自定义版面
const wchar_t kInvalidName[] = L"版面名称不支持特殊符号如/、*等, 请重新输入";
const wchar_t kNoCustomGroup[] = L"不能创建自定义版面";

}  // namespace

// An empty name passes this test, so AskPageName and ImportPage check for it themselves. The name
// later becomes a file name, as in name + ".xml", where a separator would lead into another
// directory.
bool IsValidPageName(const std::string& name) { return name.find_first_of("/*\\") == std::string::npos; }

void CPageFrame::Tell(const CString& text) { MessageBox(text, nullptr, MB_OK); }

// Pages and groups share one set of names: a page may not take the name of a group either.
bool CPageFrame::NameExists(const std::string& name) const { return FindPageByName(name) || FindGroupByName(name); }

// Loops until a name passes the three tests or the user cancels. `name` is written only on
// success, so a cancelled question leaves the caller's value as it was.
bool CPageFrame::AskPageName(const NameQuestion& question, std::string& name)
{
    CString text = XStr::ASC2UNC(question.preset);
    for (;;) {
        if (InputStringBox(question.caption, question.prompt, text, this) != IDOK) return false;
        // Taken from the box before the next line puts the preset back, so the tests below see
        // what the user typed.
        const std::string typed = qen::str::trim(XStr::UNC2ASC(text));
        text = XStr::ASC2UNC(question.preset);
        // An empty name would be written to the catalogue and dropped at its next reading.
        if (typed.empty()) Tell(L"版面名称不能为空");
        else if (!IsValidPageName(typed)) Tell(kInvalidName);
        else if (NameExists(typed)) {
            if (question.tellExisting) Tell(XStr::ASC2UNC(typed) + L"已经存在，请重新输入");
        } else {
            name = typed;
            return true;
        }
    }
}

// Registers a finished page as current, in the custom group and on the tab strip. The caller must
// have set Name and Cmd, because the tab carries Cmd as its id and OnNotify finds the page by it.
void CPageFrame::AddUserPage(const PagePtr& page)
{
    m_pages.push_back(page);
    m_currentPage = page;
    const GroupPtr custom = FindGroupByName(kCustomGroup);
    // The tabs are rebuilt before the new member is appended. The other way round, RebuildTabs
    // would already add the page's tab and the AddTab below would add a second one.
    if (custom && custom != m_currentGroup) {
        m_currentGroup = custom;
        RebuildTabs();
    }
    if (custom) {
        custom->members.push_back({page->Name, page->Name});
        // The new member is the last one: with three members before, the list has four and current
        // becomes 3.
        custom->current = static_cast<int>(custom->members.size()) - 1;
    }
    if (m_tabs.GetSafeHwnd())
        m_tabs.AddTab(static_cast<UINT>(page->Cmd), XStr::ASC2UNC(page->Name), true, true, nullptr);
    RecalcLayout();
}

void CPageFrame::DropCurrentGrid()
{
    // A page that has not been shown yet has no grid, so there is nothing to drop.
    if (!m_currentPage || !m_currentPage->root) return;
    HideShownViews();
    // A maximised view sits in the full view's table and in the page's own. Emptying the first
    // without giving views back leaves RemoveAll as the one place that does.
    if (m_fullSplitter) DetachViews(m_fullSplitter.get());
    // This pointer does not own its table; left alone it would point at a grid destroyed two lines
    // below.
    m_pSplitter = nullptr;
    m_currentPage->root->RemoveAll();
    m_currentPage->root.reset();
    m_currentPage->fullView = false;
    m_currentPage->fullViewView = nullptr;
}

// Builds a one-cell page around a plain view and shows it. All that can fail comes before the
// first change to what is on screen.
bool CPageFrame::CreateCustomPage()
{
    if (!FindGroupByName(kCustomGroup)) {
        Tell(kNoCustomGroup);
        return false;
    }
    std::string name;
    if (!AskPageName({L"创建新版面", L"版面名称", std::string()}, name)) return false;

    auto page = std::make_shared<Page>();
    page->Name = name;
    page->FilePath = name + ".xml";
    page->root = std::make_unique<CSSplitter>(this, nullptr);
    page->root->SetRect(GetSplitterRect());
    page->root->Split(1, 1);
    std::string view_name;
    CBaseView* view = boost::serialization::singleton<CViewManager>::get_mutable_instance().CreateView(
        view_name, 1, this, GetOwnerWindow(), nullptr);
    // Without its view the page is not made: the shown page stays as it was.
    if (!view) return false;
    // Taken only once the view exists, so a failed attempt uses up no id. With the counter at 5501
    // this page gets 5501 and the next one 5502.
    page->Cmd = m_nextUserCmd++;
    // Must run before m_currentPage and m_pSplitter move on, while they still describe what is on
    // screen.
    HideShownViews();
    m_currentPage = page;
    m_pSplitter = page->root.get();
    if (auto* cell = dynamic_cast<CSSplitterGrid*>(page->root->GetGrid(0, 0))) cell->SetView(view);
    SetActivePane(view);
    page->root->RecalcLayout();
    DrawSplitter(nullptr, page->root.get());
    // No file is written here. The mark is what makes the next SavePageLayout write the page
    // instead of returning early.
    page->modified = true;
    ShowShownViews();
    AddUserPage(page);
    return true;
}

// Writes the layout first and the catalogue only if that succeeded. An unmodified page counts as
// success, so the catalogue is still written for it.
bool CPageFrame::SaveCurrentPage()
{
    if (!m_currentPage) return false;
    // SaveCurrentPageAs and ImportPage leave FilePath empty and rely on this line: page "A" gets
    // "A.xml".
    if (m_currentPage->FilePath.empty()) m_currentPage->FilePath = m_currentPage->Name + ".xml";
    return SavePageLayout(*m_currentPage) && SaveCatalogue();
}

bool CPageFrame::SaveCurrentPageAs()
{
    if (!FindGroupByName(kCustomGroup)) {
        Tell(kNoCustomGroup);
        return false;
    }
    if (!m_currentPage) return true;
    std::string name;
    if (!AskPageName({L"版面另存为...", L"版面名称", m_currentPage->Name}, name)) return false;
    // The old page is written while it still has its grid; after the move below it has nothing
    // left to save.
    if (!SaveCurrentPage()) return false;

    // The views go with the new page; the old one reads its file when it is shown again.
    auto page = std::make_shared<Page>();
    page->Name = name;
    page->Cmd = m_nextUserCmd++;
    // Moving the pointer leaves the table at the same address, so m_pSplitter stays valid and no
    // view is rebuilt.
    page->root = std::move(m_currentPage->root);
    page->fullView = std::exchange(m_currentPage->fullView, false);
    page->fullViewView = std::exchange(m_currentPage->fullViewView, nullptr);
    AddUserPage(page);
    if (!SaveCatalogue()) return false;
    // A new Page starts unmodified, and SavePageLayout would report success for it without writing
    // a file.
    page->modified = true;
    return SaveCurrentPage();
}

// Marks each page modified so that unchanged ones are written too. A page without a grid is passed
// over by SavePageLayout and keeps its file. The result tells only whether there is an owner.
bool CPageFrame::SaveAllPages()
{
    if (!m_owner) return false;
    for (const PagePtr& page : m_pages) {
        page->modified = true;
        // User pages are written by the main screen's frame alone, system pages by every frame.
        if (m_owner->IsMainScreen() || page->IsSys) SavePageLayout(*page);
    }
    return true;
}

// Goes straight to WriteLayout, so the page's own file and its modified mark stay untouched.
bool CPageFrame::ExportPage()
{
    if (!m_currentPage || m_currentPage->Name.empty()) {
        Tell(L"请先选择要导出的版面");
        return false;
    }
    wchar_t display[MAX_PATH] = {};
    BROWSEINFO info{};
    info.hwndOwner = m_hWnd;
    info.pszDisplayName = display;
    info.lpszTitle = L"请选择版面导出目录：";
    info.ulFlags = BIF_RETURNONLYFSDIRS;
    // Null when the user cancels. Otherwise the list is ours to free, which is done before the
    // path is tested so that both outcomes release it.
    LPITEMIDLIST chosen = ::SHBrowseForFolder(&info);
    if (!chosen) return false;
    wchar_t folder[MAX_PATH] = {};
    const BOOL has_path = ::SHGetPathFromIDList(chosen, folder);
    ::CoTaskMemFree(chosen);
    if (!has_path) {
        Tell(L"无效的目录，请重新选择");
        return false;
    }
    const std::string target = PageDiskPath(qen::text::wide_to_utf8(folder), m_currentPage->Name + ".page");
    if (!WriteLayout(m_currentPage->root.get(), target)) {
        Tell(L"导出失败");
        return false;
    }
    CString done;
    done.Format(L"当前版面已成功导出到文件: %s", qen::text::utf8_to_wide(target).c_str());
    Tell(done);
    return true;
}

bool CPageFrame::ImportPage()
{
    CFileDialog dialog(TRUE, L"page", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, L"版面文件 (*.page)|*.page||", this);
    if (dialog.DoModal() != IDOK) return false;
    if (!FindGroupByName(kCustomGroup)) {
        Tell(kNoCustomGroup);
        return false;
    }
    const std::string file = qen::text::wide_to_utf8(dialog.GetPathName().GetString());
    // The title has no extension: "A.page" proposes the page name "A".
    std::string name = XStr::UNC2ASC(dialog.GetFileTitle());
    if (NameExists(name) || name.empty() || !IsValidPageName(name)) {
        // The prompt already says that the name is taken, so tellExisting is false and a second
        // clash just asks again.
        const NameQuestion question{L"版面名称", L"系统中存在同名版面, 请指定新的版面名称", name, false};
        if (!AskPageName(question, name)) return false;
    }

    auto page = std::make_shared<Page>();
    page->Name = name;
    // LoadPageLayout fills an existing table and fails without one.
    page->root = std::make_unique<CSSplitter>(this, nullptr);
    if (!LoadPageLayout(*page, file)) Tell(L"不是有效的版面文件:" + XStr::ASC2UNC(name));
    page->Cmd = m_nextUserCmd++;
    // Must come before AddUserPage, which makes the imported page current; afterwards this call
    // would drop the imported grid.
    DropCurrentGrid();
    AddUserPage(page);
    if (!SaveCatalogue()) return false;
    page->modified = true;
    SaveCurrentPage();
    // AddUserPage made the page current without pointing m_pSplitter at its grid. ShowPage does
    // the showing, starting from no current page.
    m_currentPage.reset();
    return ShowPage(name) != FALSE;
}

bool CPageFrame::DeletePage(const std::string& name)
{
    const GroupPtr custom = FindGroupByName(kCustomGroup);
    if (!custom || m_currentGroup != custom) return false;
    if (MessageBox(L"你确定要删除该版面方案吗？", L"删除版面", MB_OKCANCEL) != IDOK) return false;
    // This copy keeps the page alive after m_pages lets go of it; `name` may refer to the page's
    // own string, as it does in OnNotify.
    const PagePtr page = FindPageByName(name);
    if (!page) return true;
    if (page->IsSys) {
        Tell(L"系统版面不能删除");
        return false;
    }
    // Asked before the member is erased, since the successor is found from the page's position in
    // the group.
    const std::string next = XStr::UNC2ASC(GetNextPageName(name));

    auto& members = custom->members;
    // Runs backwards so that an erase does not shift entries still to be visited; a page listed
    // twice loses both entries.
    for (size_t i = members.size(); i-- > 0;) {
        if (members[i].Page != name) continue;
        members.erase(members.begin() + static_cast<std::ptrdiff_t>(i));
        // Keeps current on the same member: with A, B, C, D and current 2 (C), erasing B makes it
        // 1, which is C again.
        if (static_cast<int>(i) < custom->current) --custom->current;
    }
    if (page == m_currentPage) {
        // The page being deleted can be its own successor when the group lists it twice, hence the
        // comparison with `name`.
        const bool shown = !next.empty() && next != name ? ShowPage(next) : ShowFirstPage();
        if (!shown) return false;
    }
    if (page->root) {
        if (m_fullSplitter && page->fullView) DetachViews(m_fullSplitter.get());
        if (m_pSplitter == page->root.get()) m_pSplitter = nullptr;
        page->root->RemoveAll();
        page->root.reset();
    }
    const std::string path = GetPageFilePath(*page);
    m_pages.remove(page);
    if (!path.empty()) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
    // The deleted page's tab goes with it, whichever way the deletion came.
    if (m_currentGroup == custom) RebuildTabs();
    SaveCatalogue();
    return true;
}

// The successor wraps round: after the last of three members, (2 + 1) % 3 gives the first. A name
// that the group does not list is looked up in the list of all pages instead.
CString CPageFrame::GetNextPageName(const std::string& name) const
{
    if (m_currentGroup) {
        const auto& members = m_currentGroup->members;
        if (members.size() < 2) return CString();
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].Page == name) return XStr::ASC2UNC(members[(i + 1) % members.size()].Page);
    }
    // Also guarantees that front() below has an element.
    if (m_pages.size() < 2) return CString();
    const auto found = std::find_if(m_pages.begin(), m_pages.end(), [&](const PagePtr& p) { return p->Name == name; });
    if (found == m_pages.end()) return XStr::ASC2UNC(m_pages.front()->Name);
    const auto after = std::next(found);
    return XStr::ASC2UNC((after == m_pages.end() ? m_pages.front() : *after)->Name);
}
