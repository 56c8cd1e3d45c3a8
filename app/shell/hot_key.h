// The keyboard wizard's catalogue: every item the user can reach by typing, indexed under
// every key that reaches it, so that a search is one map look-up and a scan of one vector per
// index. The cost is paid when building: all substrings of every code and all readings of
// names whose characters have several. One instance, reached through
// boost::serialization::singleton<CHotKey>; UI thread only (the work buffer is shared, so no
// operation may be re-entered).
#pragma once

#include "app/shell/hot_key_items.h"
#include "base/symbol_info.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

struct CHotKeyIndexEntry {
    // 0: the key spells the item's whole key text from its first unit; 1: any other key.
    std::uint8_t kind = 1;
    // The index of the key's last unit within the item's key text (modulo 256).
    std::uint8_t position = 0;
    std::shared_ptr<CHotKeyData> item;
};

class CHotKey {
public:
    using Index = std::map<std::string, std::vector<CHotKeyIndexEntry>>;
    // Units of the work buffer; a text is indexed by its first kMaxUnits units.
    static constexpr std::size_t kMaxUnits = 511;

    // Commands, formulas, periods, then symbols, futures and blocks, each index's entries in
    // their order. Whole-text matches are taken even past the limit while an index is scanned;
    // a full result skips the remaining indexes.
    void Search(const std::string& text, std::vector<std::shared_ptr<CHotKeyData>>& out, std::size_t limit);

    bool AddCommand(int number, const std::string& key_text, const std::string& caption);
    bool AddSymbol(const symbol_info& symbol);
    bool AddFormula(const std::string& name, const std::string& description);
    bool AddUserCycle(int number, const std::string& hot_key, const std::string& name);
    // Indexed under the key text, or under the second text when the key text is empty.
    bool AddFutureContract(int number, const std::string& first_text, const std::string& second_text,
                           const std::string& key_text);
    bool AddBlock(int number, const std::string& first_text, const std::string& second_text,
                  const std::string& key_text);
    // Orders every entry vector of the symbol index: whole-text matches first, then by position.
    void SortItems();
    // The first reading's initials of the text, upper case, as one text.
    void ExpandPinyin(const std::string& text, std::vector<std::string>& out);

    bool BuildCommandItems();
    bool BuildSymbolItems();
    bool BuildFormulaItems();
    bool BuildUserCycleItems();
    bool BuildAll();
    // As BuildAll, but the market's symbols are only gathered: the program's start adds them a
    // step at a time once its first page is up (a whole market's symbols take a quarter of a
    // second), and a search first adds every one still left.
    bool BuildAllInSteps();
    // Adds up to `count` of the gathered symbols; true when none is left, the index then sorted.
    bool AddGatheredSymbols(std::size_t count);

    const Index& CommandIndex() const { return m_commands; }
    const Index& SymbolIndex() const { return m_symbols; }
    const Index& FormulaIndex() const { return m_formulas; }
    const Index& PeriodIndex() const { return m_periods; }

private:
    // Normalises the text into the work buffer; the number of units.
    std::size_t Normalise(const std::string& text);
    // Indexes the item under every key spelled by the buffer's units from `start` on: every
    // prefix of every reading. Keys the item has received already are skipped.
    void IndexUnits(Index& index, std::size_t count, std::size_t start, const std::shared_ptr<CHotKeyData>& item,
                    std::vector<std::string>& received);
    // The buffer's prefixes from unit 0 only.
    void IndexPrefixes(Index& index, const std::string& text, const std::shared_ptr<CHotKeyData>& item);
    // The buffer's substrings: from every start position, each key once at its leftmost place.
    void IndexSubstrings(Index& index, const std::string& text, const std::shared_ptr<CHotKeyData>& item);
    static void SortEntries(std::vector<CHotKeyIndexEntry>& entries);
    bool AddPage(const std::shared_ptr<CHotKeyPage>& item, const std::string& key_text);
    // Empties the symbol index, adds the futures and block pages, and gathers the symbols in the
    // order they are added.
    void GatherSymbolItems();

    Index m_commands;
    Index m_symbols;
    Index m_formulas;
    Index m_periods;
    std::vector<symbol_info> m_gathered;
    std::size_t m_next_gathered = 0;
    std::array<std::uint16_t, kMaxUnits + 1> m_buffer{};
};
