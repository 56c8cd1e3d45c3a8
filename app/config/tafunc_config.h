// The formula-language function catalogue of the insert-function dialog (TAFunc.xml, system
// folder): functions by category, and by name. Texts are code page 936; maps are in byte order
// of their keys.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TAFuncEntry {
    std::string Category;
    std::string N;     // display text
    std::string F;     // the function's name: the key of the name index
    std::string Desc;  // long description
    int32_t P = 0;     // handed on with the chosen function
};

class CTAFuncConfig {
public:
    // Re-reads the file. The name index keeps the entries of names the file no longer has.
    bool Load();
    // Appends the category names in byte order; false when there is none.
    bool GetCategories(std::vector<std::string>& names) const;
    bool GetCategoryFuncs(const std::string& category, std::vector<TAFuncEntry>& funcs) const;
    bool FindFunc(const std::string& name, TAFuncEntry& entry) const;

private:
    std::vector<TAFuncEntry> m_all;
    std::map<std::string, std::vector<TAFuncEntry>> m_categories;
    std::map<std::string, TAFuncEntry> m_byName;
};
