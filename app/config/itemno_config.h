// How item numbers are presented (ItemNo.xml, ItemNoCategory.xml, ItemNoHotStar.xml, system
// folder only, never written): each number's names, decimals, scaling and colour rule, the
// items grouped by category, and the items offered as axes of the hot-spot scatter view.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

// One catalogue entry.
struct tagITEMCFG {
    uint16_t I = 0;  // item number; 0 is no entry
    std::string N;   // display name
    std::string S;   // short name
    uint8_t AM = 0;
    uint8_t D = 0;    // decimals; above 6: the symbol's own price precision
    uint8_t Div = 0;  // 0 as stored, 1 divided by the volume unit, 2 multiplied by it
    uint8_t P = 0;    // non-zero: percent sign
    uint8_t MU = 0;   // non-zero: large values in units of ten thousand and a hundred million
    uint8_t C = 0;    // colour rule
    uint8_t EV0 = 0;  // non-zero: a floating 0 is shown empty

    friend bool operator==(const tagITEMCFG&, const tagITEMCFG&) = default;
};

class CItemNoConfig {
public:
    using Entry = std::shared_ptr<const tagITEMCFG>;
    using CategoryMap = std::map<std::string, std::vector<tagITEMCFG>>;

    // ItemNo.xml; only when that succeeded, ItemNoCategory.xml and ItemNoHotStar.xml. False
    // when ItemNo.xml cannot be read.
    bool Load();
    // The entry of that number, or null. Entries live as long as the record.
    const tagITEMCFG* FindItem(uint16_t item) const;
    const tagITEMCFG* FindHotStarItem(uint16_t item) const;
    // Appends copies of the hot-star entries, in file order.
    void GetHotStarItems(std::vector<tagITEMCFG>& items) const;
    // Replaces `categories` by a copy of the categories. Always true.
    bool GetCategories(CategoryMap& categories) const;

private:
    bool LoadItems();
    void LoadCategories();
    void LoadHotStar();

    std::map<uint16_t, Entry> m_itemIndex;
    std::vector<Entry> m_hotStarItems;
    std::map<uint16_t, Entry> m_hotStarIndex;
    CategoryMap m_categories;
};
