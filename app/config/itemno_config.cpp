/*
 * Loads three catalogue files into shared immutable entries and answers lookups by item number.
 * The main catalogue decides success: without it the category and hot-star lists are not read and
 * keep what they held. Each loader empties its own containers before opening its file, so a file
 * that cannot be read leaves them empty. Entries without a number or a name are dropped
 * everywhere.
 */
#include "app/config/itemno_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kRoot = "ITEMNO_V1";

// The root of a catalogue file, or null when the file is missing, malformed or lacks it.
const ptree* catalogue_root(const char* file, ptree& doc) {
    // The returned pointer points into doc, so the caller must keep doc alive while using it.
    if (cx::read_setting(cx::sys_file(file), doc) != cx::read_result::ok) return nullptr;
    return cx::child(doc, kRoot);
}

// The names of an "ITEM": "S" falls back to "N".
tagITEMCFG read_names(const ptree& element) {
    tagITEMCFG item;
    item.I = cx::number_attribute<uint16_t>(element, "I", 0);
    item.N = cx::text_attribute(element, "N");
    // Only a missing "S" falls back; one that is present is taken even when empty.
    const auto shortName = cx::attribute(element, "S");
    item.S = shortName ? cx::to_gbk(*shortName) : item.N;
    return item;
}

tagITEMCFG read_item(const ptree& element, uint8_t decimals) {
    tagITEMCFG item = read_names(element);
    item.AM = cx::number_attribute<uint8_t>(element, "AM", 0);
    item.D = cx::number_attribute<uint8_t>(element, "D", decimals);
    item.P = cx::number_attribute<uint8_t>(element, "P", 0);
    item.MU = cx::number_attribute<uint8_t>(element, "MU", 0);
    item.Div = cx::number_attribute<uint8_t>(element, "Div", 0);
    item.C = cx::number_attribute<uint8_t>(element, "C", 0);
    item.EV0 = cx::number_attribute<uint8_t>(element, "EV0", 0);
    return item;
}

bool kept(const tagITEMCFG& item) { return item.I != 0 && !item.N.empty(); }

// The map keeps ownership of the entry; the clear at the start of a new load drops that reference.
const tagITEMCFG* find(const std::map<uint16_t, CItemNoConfig::Entry>& index, uint16_t item) {
    const auto it = index.find(item);
    return it == index.end() ? nullptr : it->second.get();
}

}  // namespace

bool CItemNoConfig::Load() {
    if (!LoadItems()) return false;
    LoadCategories();
    LoadHotStar();
    return true;
}

bool CItemNoConfig::LoadItems() {
    m_itemIndex.clear();
    ptree doc;
    const ptree* root = catalogue_root("ItemNo.xml", doc);
    if (!root) return false;
    for (const auto& [name, element] : *root) {
        if (name != "ITEM") continue;
        // Without "D" an item gets 7, which is above 6 and so means the symbol's own price
        // precision.
        tagITEMCFG item = read_item(element, 7);
        // Reading item.I beside the move is harmless: moving a number copies it. Of two entries
        // with one number, the later wins.
        if (kept(item)) m_itemIndex[item.I] = std::make_shared<const tagITEMCFG>(std::move(item));
    }
    return true;
}

void CItemNoConfig::LoadCategories() {
    m_categories.clear();
    ptree doc;
    const ptree* root = catalogue_root("ItemNoCategory.xml", doc);
    if (!root) return;
    for (const auto& [name, category] : *root) {
        if (name != "Category") continue;
        std::vector<tagITEMCFG> items;
        for (const auto& [itemName, element] : category) {
            if (itemName != "ITEM") continue;
            // Only number and names are read here; the other fields keep their defaults, so
            // presentation rules must come from FindItem.
            tagITEMCFG item = read_names(element);
            if (kept(item)) items.push_back(std::move(item));
        }
        // A second category of the same name replaces the first instead of adding to it.
        m_categories[cx::text_attribute(category, "N")] = std::move(items);
    }
}

void CItemNoConfig::LoadHotStar() {
    m_hotStarItems.clear();
    m_hotStarIndex.clear();
    ptree doc;
    const ptree* root = catalogue_root("ItemNoHotStar.xml", doc);
    if (!root) return;
    for (const auto& [name, element] : *root) {
        if (name != "ITEM") continue;
        // Decimals default to 2 here, not to 7 as in the main catalogue.
        tagITEMCFG item = read_item(element, 2);
        if (!kept(item)) continue;
        auto entry = std::make_shared<const tagITEMCFG>(std::move(item));
        // List and index share one entry. A repeated number stays twice in the list, while the
        // index finds the later one.
        m_hotStarItems.push_back(entry);
        m_hotStarIndex[entry->I] = entry;
    }
}

const tagITEMCFG* CItemNoConfig::FindItem(uint16_t item) const { return find(m_itemIndex, item); }

const tagITEMCFG* CItemNoConfig::FindHotStarItem(uint16_t item) const { return find(m_hotStarIndex, item); }

void CItemNoConfig::GetHotStarItems(std::vector<tagITEMCFG>& items) const {
    for (const Entry& entry : m_hotStarItems) items.push_back(*entry);
}

bool CItemNoConfig::GetCategories(CategoryMap& categories) const {
    categories = m_categories;
    return true;
}
