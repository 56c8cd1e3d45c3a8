/*
 * Loads a function catalogue from a system XML file and keeps it three ways: a flat list, lists by
 * category and an index by F. Load empties the first two before reading, so after a failed read
 * the category queries find nothing while FindFunc still answers from earlier loads.
 */
#include "app/config/tafunc_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

// "所有函数" in code page 936: the category holding every function.
constexpr const char* kAllFunctions = "\xcb\xf9\xd3\xd0\xba\xaf\xca\xfd";

}  // namespace

bool CTAFuncConfig::Load() {
    m_all.clear();
    m_categories.clear();
    ptree doc;
    if (cx::read_setting(cx::sys_file("TAFunc.xml"), doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, "CONFIG_V1");
    if (!config) return false;
    for (const auto& [name, category] : *config) {
        if (name == "Category") {
            const std::string categoryName = cx::text_attribute(category, "N");
            std::vector<TAFuncEntry> funcs;
            for (const auto& [childName, func] : category) {
                if (childName != "Func") continue;
                TAFuncEntry entry;
                entry.Category = categoryName;
                entry.N = cx::text_attribute(func, "N");
                entry.F = cx::text_attribute(func, "F");
                entry.P = cx::number_attribute<int32_t>(func, "P", 0);
                if (const ptree* desc = cx::child(func, "Desc")) entry.Desc = cx::to_gbk(desc->data());
                funcs.push_back(entry);
                m_all.push_back(entry);
                // A later function with the same F replaces the earlier one in this index, though
                // both stay in the lists.
                m_byName[entry.F] = entry;
            }
            m_categories[categoryName] = std::move(funcs);
        }
        // Refreshed after each child of the root: categories of 3 and 4 functions store 3 entries,
        // then 7. It also overwrites a file category of the same name.
        m_categories[kAllFunctions] = m_all;
    }
    return true;
}

bool CTAFuncConfig::GetCategories(std::vector<std::string>& names) const {
    for (const auto& [name, funcs] : m_categories) names.push_back(name);
    return !m_categories.empty();
}

bool CTAFuncConfig::GetCategoryFuncs(const std::string& category, std::vector<TAFuncEntry>& funcs) const {
    const auto it = m_categories.find(category);
    if (it == m_categories.end()) return false;
    funcs = it->second;
    return true;
}

bool CTAFuncConfig::FindFunc(const std::string& name, TAFuncEntry& entry) const {
    // An entry whose F is empty is indexed under the empty key; this check keeps it from being
    // found.
    if (name.empty()) return false;
    const auto it = m_byName.find(name);
    if (it == m_byName.end()) return false;
    entry = it->second;
    return true;
}
