/*
 * Three independent readers of system XML files, each copying attributes of matching elements into
 * members. The version reader overwrites two strings, the view list is rebuilt from empty on each
 * load, and the value names gather in a map. MakeKey builds that map's keys for both storing and
 * lookup, so the two agree.
 */
#include "app/config/version_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

}  // namespace

void CVersionConfig::Load() { ReadFile(cx::sys_file("Version.xml")); }

void CVersionConfig::ReadFile(const std::string& path) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return;
    for (const auto& [name, version] : doc) {
        if (name != "Version") continue;
        LastVer = cx::text_attribute(version, "LastVer");
        LocalVer = cx::text_attribute(version, "LocalVer");
    }
}

bool CViewListConfig::Load() {
    // Cleared before the read, so a failed load leaves an empty list rather than the earlier
    // items.
    m_items.clear();
    ptree doc;
    if (cx::read_setting(cx::sys_file("ViewList.xml"), doc) != cx::read_result::ok) return false;
    const ptree* list = cx::child(doc, "ViewList");
    if (!list) return false;
    for (const auto& [name, item] : *list) {
        if (name != "Item") continue;
        ViewListItem entry;
        ReadItem(item, entry);
        m_items.push_back(std::move(entry));
    }
    return true;
}

bool CViewListConfig::ReadItem(const ptree& item, ViewListItem& entry) {
    entry.Name = cx::text_attribute(item, "Name");
    // An item without a ViewType stays in the list with type 0.
    entry.ViewType = cx::number_attribute<int32_t>(item, "ViewType", 0);
    return true;
}

void CYunItemValConfig::Load() { ReadFile(cx::sys_file("YunItemVal.xml")); }

bool CYunItemValConfig::ReadFile(const std::string& path) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, "CONFIG");
    if (!config) return false;
    // Names from earlier reads are not cleared; keys absent from this file keep theirs.
    for (const auto& [name, item] : *config)
        if (name == "Item") ReadItem(item);
    return true;
}

bool CYunItemValConfig::ReadItem(const ptree& item) {
    const std::string id = cx::text_attribute(item, "ID");
    // The item's ID is joined with each V: ID 7 with values 1 and 2 fills the keys "7.1" and
    // "7.2".
    for (const auto& [name, val] : item)
        if (name == "Val") m_names[MakeKey(id, cx::number_attribute<int32_t>(val, "V", 0))] = cx::text_attribute(val, "N");
    return true;
}

std::string CYunItemValConfig::MakeKey(const std::string& itemId, int32_t value) {
    // The dot keeps pairs apart: item 1 with value 23 gives "1.23", item 12 with value 3 gives
    // "12.3".
    return itemId + "." + cx::format_int(value);
}

std::string CYunItemValConfig::GetName(const std::string& itemId, int32_t value) const {
    const auto it = m_names.find(MakeKey(itemId, value));
    return it == m_names.end() ? std::string() : it->second;
}
