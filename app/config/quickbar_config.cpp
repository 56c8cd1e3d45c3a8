/*
 * Keeps the rows of command buttons in memory, merged from a system file and, where the row has
 * one, a user file. Command ids decide the origin: those from kFirstUserCmd up count as the
 * user's. Adding and clearing change memory only, so SaveRow has to follow for the change to last.
 */
#include "app/config/quickbar_config.h"

#include "app/config/config_xml.h"

#include <algorithm>
#include <cstdlib>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr int32_t kUserGroup = 5;
// Row 3 has no files; row 2 no user file.
constexpr const char* kSysFiles[] = {"TAQuickBar.xml", "TATempBar.xml", "TAQuickBarLong.xml", nullptr};
constexpr const char* kUserFiles[] = {"TAQuickBar.xml", "TATempBar.xml", nullptr, nullptr};

bool valid_row(int row) { return row >= 0 && row < CQuickBarConfig::kRowCount; }
// The unsigned cast makes a negative id count as a user command as well.
bool is_user_cmd(int32_t cmd) { return static_cast<uint32_t>(cmd) >= CQuickBarConfig::kFirstUserCmd; }

}  // namespace

std::string CQuickBarConfig::GetSysFileName(int row) {
    return valid_row(row) && kSysFiles[row] ? cx::sys_file(kSysFiles[row]) : std::string();
}

std::string CQuickBarConfig::GetUserFileName(int row) {
    return valid_row(row) && kUserFiles[row] ? cx::user_file(kUserFiles[row]) : std::string();
}

// Appends to `items` without clearing it. True means the file was read, even if it held no usable
// button.
bool CQuickBarConfig::ReadFile(std::vector<QuickBarItem>& items, const std::string& path) {
    if (path.empty()) return false;
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    for (const auto& [name, bar] : doc) {
        if (name != "QBar") continue;
        QuickBarItem item;
        item.Cmd = static_cast<int32_t>(std::strtol(cx::raw_attribute(bar, "Cmd").c_str(), nullptr, 10));
        item.Name = cx::text_attribute(bar, "Name");
        item.Group = cx::number_attribute<int32_t>(bar, "Group", 0);
        // An id that is missing or not a number reads as 0 and drops the button. That keeps 0 free
        // to mean "not found" in FindItemCmd.
        if (item.Cmd != 0 && !item.Name.empty()) items.push_back(std::move(item));
    }
    return true;
}

bool CQuickBarConfig::LoadRow(int row) {
    if (!valid_row(row)) return false;
    std::vector<QuickBarItem>& items = m_rows[row];
    items.clear();
    m_counter = 0;
    std::vector<QuickBarItem> system, user;
    ReadFile(system, GetSysFileName(row));
    ReadFile(user, GetUserFileName(row));
    // An unread user file and one without buttons are treated alike: the system row is taken
    // whole, including any ids from 1000 up.
    if (user.empty()) {
        items = std::move(system);
    } else {
        // Each file supplies only its own id range. With system ids 1, 2, 1000 and user ids 2,
        // 1001 the row becomes 1, 2, 1001.
        std::copy_if(system.begin(), system.end(), std::back_inserter(items), [](const auto& i) { return !is_user_cmd(i.Cmd); });
        std::copy_if(user.begin(), user.end(), std::back_inserter(items), [](const auto& i) { return is_user_cmd(i.Cmd); });
    }
    for (const QuickBarItem& item : items) m_counter = std::max(m_counter, static_cast<uint32_t>(item.Cmd));
    return !items.empty();
}

bool CQuickBarConfig::SaveRow(int row) const {
    const std::string path = GetUserFileName(row);
    // An empty path also stands for a row number out of range, so this test guards the m_rows
    // access below.
    if (path.empty()) return false;
    ptree doc;  // no enclosing element: one "QBar" per button at the top
    // System buttons are written too; LoadRow skips them when it reads the user file back.
    for (const QuickBarItem& item : m_rows[row]) {
        ptree& bar = cx::add_element(doc, "QBar");
        cx::set_attribute(bar, "Cmd", cx::format_int(item.Cmd));
        cx::set_attribute(bar, "Name", cx::to_utf8(item.Name));
        cx::set_attribute(bar, "Group", cx::format_int(item.Group));
    }
    return cx::write_file(path, doc);
}

// Does the bounds check for the three getters by index. The pointer goes stale as soon as the row
// is changed.
const QuickBarItem* CQuickBarConfig::Item(int index, int row) const {
    if (!valid_row(row) || index < 0 || static_cast<size_t>(index) >= m_rows[row].size()) return nullptr;
    return &m_rows[row][index];
}

int CQuickBarConfig::GetItemCount(int row) const { return valid_row(row) ? static_cast<int>(m_rows[row].size()) : 0; }

int32_t CQuickBarConfig::GetItemCmd(int index, int row) const {
    const QuickBarItem* item = Item(index, row);
    return item ? item->Cmd : 0;
}

std::string CQuickBarConfig::GetItemName(int index, int row) const {
    const QuickBarItem* item = Item(index, row);
    return item ? item->Name : std::string();
}

int32_t CQuickBarConfig::GetItemGroup(int index, int row) const {
    const QuickBarItem* item = Item(index, row);
    return item ? item->Group : 0;
}

std::string CQuickBarConfig::FindItemName(int32_t cmd, int row) const {
    if (!valid_row(row)) return {};
    for (const QuickBarItem& item : m_rows[row])
        if (item.Cmd == cmd) return item.Name;
    return {};
}

int32_t CQuickBarConfig::FindItemCmd(const std::string& name, int row) const {
    if (!valid_row(row)) return 0;
    for (const QuickBarItem& item : m_rows[row])
        if (item.Name == name) return item.Cmd;
    return 0;
}

void CQuickBarConfig::AddUserItem(const std::string& name, int row) {
    if (!valid_row(row) || FindItemCmd(name, row) != 0) return;
    // The first user button gets 1000 even when the largest id is 12: max(12, 999) + 1. With the
    // counter at 1004 the next is 1005.
    m_counter = std::max(m_counter, kFirstUserCmd - 1) + 1;
    m_rows[row].push_back({static_cast<int32_t>(m_counter), name, kUserGroup});
}

void CQuickBarConfig::ClearUserItems(int row) {
    if (!valid_row(row)) return;
    // The counter is not lowered, so a button added afterwards gets a fresh id until the next
    // LoadRow.
    std::erase_if(m_rows[row], [](const QuickBarItem& item) { return is_user_cmd(item.Cmd); });
}
