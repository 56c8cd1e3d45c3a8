// The page catalogue files ("pages.xml" and the group member files), the lookups over the
// catalogue and the paths of the pages' layout files.
#include "app/config/config_xml.h"
#include "app/pages/page_frame.h"
#include "base/common/xpath.h"
#include "base/faultlog.h"
#include "base/replace_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Catalogue names are held in code page 936 in memory; they are converted to UTF-8 for disk paths
// and for saving.
const char kBuiltInPage[] = "\xB4\xB4\xBD\xA8\xB0\xE6\xC3\xE6";     // 创建版面
const char kCustomGroup[] = "\xD7\xD4\xB6\xA8\xD2\xE5\xB0\xE6\xC3\xE6";  // 自定义版面
const char kCustomGroupKey[] = "ZDYBM";

bool copy_whole_file(const std::string& from, const std::string& to)
{
    // The source is read whole before the target is touched, so a source that can't be opened
    // leaves the target as it was.
    std::ifstream in(from, std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in.good() || in.eof() ? qen::replace_file(to, bytes.str()) : false;
}

}  // namespace

// Keeps names that are joined to a directory free of path parts: "a.xml" passes, while "..\a.xml",
// "sub/a.xml", ".." and the empty name fail.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

std::string PageDiskPath(const std::string& directory, const std::string& file_name)
{
    return XPath::CombinePath(directory, config_xml::to_utf8(file_name));
}

// Rebuilds the catalogue from nothing in a fixed order: system catalogue, built-in page, custom
// group, user catalogue. Only a failure of the system catalogue makes it return false; without a
// readable user catalogue the built-in page and custom group still stand.
bool CPageFrame::LoadAllPages()
{
    m_pages.clear();
    m_groups.clear();
    m_currentPage.reset();
    m_currentGroup.reset();
    // Restarting the counter keeps command numbers within the same range on each reload instead of
    // climbing.
    m_nextUserCmd = kFirstUserCmd;
    if (!LoadCatalogue(XPath::CombinePath(XPath::GetPagesPath(), "pages.xml"))) return false;

    auto built_in = std::make_shared<Page>();
    built_in->Name = kBuiltInPage;
    built_in->FilePath = std::string(kBuiltInPage) + ".xml";
    built_in->IsSys = true;
    built_in->Cmd = m_nextUserCmd++;
    built_in->KeyChangeSymbol = false;
    m_pages.push_back(built_in);

    auto custom = std::make_shared<PageGroup>();
    custom->Name = kCustomGroup;
    custom->ShortcutKey = kCustomGroupKey;
    custom->Cmd = kCustomGroupCmd;
    custom->system = false;
    custom->members.push_back({kBuiltInPage, kBuiltInPage});
    // Must be in m_groups before the user catalogue is read, because LoadCatalogue looks this
    // group up by name to add the user pages to it.
    m_groups.push_back(custom);

    bool damaged = false;
    LoadCatalogue(XPath::CombinePath(XPath::GetUserPagesPath(), "pages.xml"), &damaged);
    // Only a malformed file starts the search; a missing one doesn't count as damage.
    if (damaged) FindUserPagesAgain();
    return true;
}

// Rebuilds the user pages from the layout files on disk when their catalogue can't be parsed. Only
// the name and file name come from there; KeyChangeSymbol is set to on and the shortcut key isn't
// recovered.
void CPageFrame::FindUserPagesAgain()
{
    const GroupPtr custom = FindGroupByName(kCustomGroup);
    std::error_code ec;
    std::vector<std::filesystem::path> layouts;
    // The error_code forms don't throw: a missing directory or a failed step ends the loop, and
    // the layouts found so far are used.
    for (std::filesystem::directory_iterator it(XPath::GetUserPagesPath(), ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".xml" && it->path().filename() != "pages.xml" && it->is_regular_file(ec))
            layouts.push_back(it->path());
    // Directory order is unspecified, so sorting makes the order of pages and their command
    // numbers repeatable.
    std::sort(layouts.begin(), layouts.end());
    for (const std::filesystem::path& layout : layouts) {
        // A page's layout file is "<page name>.xml" with a PAGE root; group member files have
        // another root and are left out.
        config_xml::pt::ptree doc;
        if (config_xml::read_file(layout.string(), doc) != config_xml::read_result::ok || !config_xml::child(doc, "PAGE"))
            continue;
        auto page = std::make_shared<Page>();
        page->Name = config_xml::to_gbk(layout.stem().string());
        page->FilePath = config_xml::to_gbk(layout.filename().string());
        // A page already in the catalogue keeps its name, and the file is passed over before a
        // command number is spent on it.
        if (page->Name.empty() || FindPageByName(page->Name)) continue;
        page->IsSys = false;
        page->KeyChangeSymbol = true;
        page->Cmd = m_nextUserCmd++;
        if (custom) custom->members.push_back({page->Name, page->Name});
        m_pages.push_back(page);
        qen::log::fault("page \"%s\" found again from its layout file %s", layout.stem().string().c_str(),
                        layout.string().c_str());
    }
    // Replaces the malformed catalogue, so the next start can read the recovered pages in the
    // normal way.
    SaveCatalogue();
}

// Reads either catalogue and appends to m_pages and m_groups without clearing them. An exception
// part way returns false but leaves the entries added up to then. *damaged is true only for a
// malformed file, not for one that lacks the PAGES root.
bool CPageFrame::LoadCatalogue(const std::string& path, bool* damaged)
{
    // Null while the system catalogue is read, since LoadAllPages adds the group afterwards; the
    // uses below allow for that.
    const GroupPtr custom = FindGroupByName(kCustomGroup);
    config_xml::pt::ptree doc;
    const config_xml::read_result read = config_xml::read_setting(path, doc);
    if (damaged) *damaged = read == config_xml::read_result::malformed;
    if (read != config_xml::read_result::ok) return false;
    const config_xml::pt::ptree* root = config_xml::child(doc, "PAGES");
    if (!root) return false;
    try {
        for (const auto& [tag, e] : *root) {
            if (tag == "PAGE") {
                auto page = std::make_shared<Page>();
                page->Name = config_xml::text_attribute(e, "Name");
                page->ShortcutKey = config_xml::text_attribute(e, "ShortcutKey");
                page->FilePath = config_xml::text_attribute(e, "FilePath");
                page->IsSys = config_xml::number_attribute<int>(e, "IsSys", 0) != 0;
                page->KeyChangeSymbol = config_xml::number_attribute<int>(e, "KeyChangeSymbol", 1) != 0;
                page->Cmd = config_xml::number_attribute<int>(e, "Cmd", 0);
                // The file name is written and deleted later: one that leaves the pages
                // directory (a hand-edited or restored catalogue) costs the page, not a file.
                if (!page->FilePath.empty() && !IsPlainFileName(page->FilePath)) {
                    qen::log::fault("page \"%s\" skipped: its file name \"%s\" is not a plain name",
                                    config_xml::to_utf8(page->Name).c_str(), config_xml::to_utf8(page->FilePath).c_str());
                    continue;
                }
                if (!page->IsSys) {
                    // The stored Cmd is dropped for user pages and a fresh number is given in file
                    // order, so two of them can't share one. If the counter stands at n, the next
                    // two user pages get n and n + 1.
                    page->Cmd = m_nextUserCmd++;
                    if (custom) custom->members.push_back({page->Name, page->Name});
                }
                if (!page->Name.empty() && !page->FilePath.empty()) m_pages.push_back(page);
            } else if (tag == "PAGEGROUP") {
                auto group = std::make_shared<PageGroup>();
                group->Name = config_xml::text_attribute(e, "Name");
                group->ShortcutKey = config_xml::text_attribute(e, "ShortcutKey");
                group->FilePath = config_xml::text_attribute(e, "FilePath");
                group->Cmd = config_xml::number_attribute<int>(e, "Cmd", 0);
                // The order of the tests matters: the file name is checked before a path is built
                // from it, and a group whose member file can't be read is left out.
                if (!group->Name.empty() && IsPlainFileName(group->FilePath) &&
                    LoadGroupMembers(group, GetGroupFilePath(*group)))
                    m_groups.push_back(group);
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool CPageFrame::LoadGroupMembers(const GroupPtr& group, const std::string& path)
{
    if (!group || path.empty()) return false;
    // Cleared before reading, so a failed read leaves the group empty rather than with its old
    // members. A null group or an empty path returns earlier and changes nothing.
    group->members.clear();
    config_xml::pt::ptree doc;
    if (config_xml::read_file(path, doc) != config_xml::read_result::ok) return false;
    const config_xml::pt::ptree* root = config_xml::child(doc, "PAGEGROUP");
    if (!root) return false;
    for (const auto& [tag, e] : *root)
        if (tag == "PAGE")
            group->members.push_back({config_xml::text_attribute(e, "Name"), config_xml::text_attribute(e, "Page")});
    return true;
}

// Writes the user pages only. System pages have their own catalogue, the built-in page and custom
// group are made anew by LoadAllPages, and groups aren't written here at all.
bool CPageFrame::SaveCatalogue()
{
    config_xml::pt::ptree doc;
    config_xml::pt::ptree& root = config_xml::add_element(doc, "PAGES");
    for (const PagePtr& p : m_pages) {
        if (p->IsSys || p->Name == kBuiltInPage) continue;
        config_xml::pt::ptree& e = config_xml::add_element(root, "PAGE");
        config_xml::set_attribute(e, "Name", config_xml::to_utf8(p->Name));
        config_xml::set_attribute(e, "ShortcutKey", config_xml::to_utf8(p->ShortcutKey));
        config_xml::set_attribute(e, "FilePath", config_xml::to_utf8(p->FilePath));
        config_xml::set_attribute(e, "IsSys", "0");
        config_xml::set_attribute(e, "KeyChangeSymbol", p->KeyChangeSymbol ? "1" : "0");
        // Written for completeness of the entry; LoadCatalogue gives user pages a new number when
        // it reads them.
        config_xml::set_attribute(e, "Cmd", std::to_string(p->Cmd));
    }
    return config_xml::write_file(XPath::CombinePath(XPath::GetUserPagesPath(), "pages.xml"), doc);
}

CPageFrame::PagePtr CPageFrame::FindPageByName(const std::string& name) const
{
    for (const PagePtr& p : m_pages)
        if (p->Name == name) return p;
    return nullptr;
}

// Returns the first match. Entries without a Cmd attribute are loaded with 0, so 0 doesn't
// identify a page.
CPageFrame::PagePtr CPageFrame::FindPageByCmd(int cmd) const
{
    for (const PagePtr& p : m_pages)
        if (p->Cmd == cmd) return p;
    return nullptr;
}

CPageFrame::GroupPtr CPageFrame::FindGroupByName(const std::string& name) const
{
    for (const GroupPtr& g : m_groups)
        if (g->Name == name) return g;
    return nullptr;
}

CPageFrame::GroupPtr CPageFrame::FindGroupByCmd(int cmd) const
{
    for (const GroupPtr& g : m_groups)
        if (g->Cmd == cmd) return g;
    return nullptr;
}

// Compares the member's Page, not its Name, which may differ. When several groups hold the page
// the earliest loaded wins, so groups of the system catalogue come before the custom group.
CPageFrame::GroupPtr CPageFrame::FindGroupOfPage(const std::string& page_name) const
{
    for (const GroupPtr& g : m_groups)
        for (const PageGroup::Member& m : g->members)
            if (m.Page == page_name) return g;
    return nullptr;
}

namespace {

// A system file as a sub-screen sees it: its own copy "Monitor/M<screen>_<file>", made from the
// main copy the first time.
std::string sub_screen_copy(int screen, const std::string& file)
{
    const std::string dir = XPath::CombinePath(XPath::GetPagesPath(), "Monitor");
    std::error_code ec;
    // The error is ignored here because a missing directory shows up below as a failed copy, which
    // gives an empty path.
    std::filesystem::create_directories(dir, ec);
    const std::string path = PageDiskPath(dir, "M" + std::to_string(screen) + "_" + file);
    // For screen 2 and "a.xml" the path is Monitor/M2_a.xml. Once it exists it is used as it is,
    // so later changes to the main copy don't reach that screen.
    if (std::filesystem::exists(path, ec)) return path;
    return copy_whole_file(PageDiskPath(XPath::GetPagesPath(), file), path) ? path : std::string();
}

}  // namespace

// An empty result means the page has no file here: no owner window, a file name that isn't plain,
// a failed sub-screen copy, or a user page on a sub-screen, since user pages belong to the main
// screen.
std::string CPageFrame::GetPageFilePath(const Page& page) const
{
    if (!m_owner || !IsPlainFileName(page.FilePath)) return {};
    if (page.IsSys) {
        if (m_owner->IsMainScreen()) return PageDiskPath(XPath::GetPagesPath(), page.FilePath);
        return sub_screen_copy(m_owner->GetScreenIndex(), page.FilePath);
    }
    if (!m_owner->IsMainScreen()) return {};
    const std::string dir = page.Name == kBuiltInPage ? XPath::GetPagesPath() : XPath::GetUserPagesPath();
    return PageDiskPath(dir, page.FilePath);
}

// Unlike GetPageFilePath this works without an owner, which then counts as the main screen, and a
// non-system group resolves to the user directory on every screen.
std::string CPageFrame::GetGroupFilePath(const PageGroup& group) const
{
    if (!IsPlainFileName(group.FilePath)) return {};
    if (!group.system) return PageDiskPath(XPath::GetUserPagesPath(), group.FilePath);
    if (!m_owner || m_owner->IsMainScreen()) return PageDiskPath(XPath::GetPagesPath(), group.FilePath);
    return sub_screen_copy(m_owner->GetScreenIndex(), group.FilePath);
}
