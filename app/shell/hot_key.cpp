/*
 * Turns texts into search keys and looks typed text up among them. The Add methods make an item,
 * Normalise cuts its key text into 16-bit units in m_buffer, and IndexUnits spells the units as
 * initials and files the item under each growing key. Commands, formulas, periods and pages are
 * filed by their prefixes, symbols by their substrings. SortEntries puts the best matches first;
 * Search reads the four indexes in turn and drops repeats. Normalise overwrites the one m_buffer,
 * so a text must be indexed completely before the next is normalised.
 */
#include "app/shell/hot_key.h"

#include "app/config/config.h"
#include "app/shell/symbol_manager.h"
#include "dmc/QuoApi.h"
#include "formula/compiler/gbk_text.h"

#include <algorithm>
#include <new>

namespace {

const CPinyinTable& Pinyin() { return boost::serialization::singleton<CConfig>::get_mutable_instance().GetPinyinTable(); }

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsSkipped(unsigned char b) { return b == ' ' || b == '\t' || b == '\r' || b == '\n' || b == '*'; }

// Builds the item; false when it cannot be allocated.
template <class Item, class... Args>
bool Make(std::shared_ptr<Item>& item, Args&&... args) {
    try {
        item = std::make_shared<Item>(std::forward<Args>(args)...);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

}  // namespace

// Skipped bytes take no unit and move no position: "*ST A" becomes the three units s, t, a. A
// two-byte character becomes one unit, its lead byte times 256 plus its trail byte.
std::size_t CHotKey::Normalise(const std::string& text) {
    // The text ends at its first zero byte.
    const std::string_view bytes(text.c_str());
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < bytes.size() && n < kMaxUnits;) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (b < 0x80) {
            ++pos;
            if (IsSkipped(b)) continue;
            m_buffer[n++] = static_cast<std::uint16_t>(b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
            continue;
        }
        // A lead byte always takes its trail byte, also one below 0x80, so that the
        // extension characters of code page 936 stay whole.
        if (taf::GbkCharLength(bytes, pos) == 2) {
            m_buffer[n++] = static_cast<std::uint16_t>(b * 256 + static_cast<unsigned char>(bytes[pos + 1]));
            pos += 2;
        } else {
            // A byte without a valid trail byte still takes a unit: 0xB0 at the end of the text
            // becomes 0xB000.
            m_buffer[n++] = static_cast<std::uint16_t>(b * 256);
            ++pos;
        }
    }
    // The buffer has kMaxUnits + 1 places, so the closing zero fits also after 511 units.
    m_buffer[n] = 0;
    return n;
}

// Spells the units one by one and files every intermediate key. If the first of two units can be
// read Z or C and the second only Q, the keys are Z and C at position 0, then ZQ and CQ at
// position 1. With start 0 the last two are whole-text keys of kind 0. The number of keys is the
// product of the readings, so it grows quickly with such characters.
void CHotKey::IndexUnits(Index& index, std::size_t count, std::size_t start, const std::shared_ptr<CHotKeyData>& item,
                         std::vector<std::string>& received) {
    const CPinyinTable& pinyin = Pinyin();
    std::vector<std::string> keys(1);
    std::vector<char> initials;
    // Only a hint for the map: a wrong place costs time but cannot change the order of the keys.
    // Insertions into a map leave the iterator valid.
    Index::iterator next = index.end();
    for (std::size_t i = start; i < count; ++i) {
        const std::uint16_t unit = m_buffer[i];
        initials.clear();
        if (pinyin.GetInitials(unit, initials)) {
            std::vector<std::string> longer;
            longer.reserve(keys.size() * initials.size());
            for (const std::string& key : keys)
                for (const char initial : initials) longer.push_back(key + Upper(initial));
            keys.swap(longer);
        } else {
            const char initial = Upper(pinyin.GetInitial(unit));
            for (std::string& key : keys) key += initial;
        }
        const bool whole = start == 0 && i + 1 == count;
        for (const std::string& key : keys) {
            // An item gets a few dozen keys: a look along them costs less than a tree of them.
            if (std::find(received.begin(), received.end(), key) != received.end()) continue;
            received.push_back(key);
            // A single reading's next key extends this one, so it sorts right after it: the
            // place after this key is where a look-up would end (a whole market's symbols make
            // a few hundred thousand keys).
            const auto at = keys.size() == 1 ? index.try_emplace(next, key) : index.try_emplace(key).first;
            at->second.push_back({static_cast<std::uint8_t>(whole ? 0 : 1), static_cast<std::uint8_t>(i), item});
            next = std::next(at);
        }
    }
}

void CHotKey::IndexPrefixes(Index& index, const std::string& text, const std::shared_ptr<CHotKeyData>& item) {
    std::vector<std::string> received;
    IndexUnits(index, Normalise(text), 0, item, received);
}

void CHotKey::IndexSubstrings(Index& index, const std::string& text, const std::shared_ptr<CHotKeyData>& item) {
    std::vector<std::string> received;
    const std::size_t count = Normalise(text);
    // The starts run from left to right and share one received list, so the leftmost place wins.
    // If the last three of six units repeat the first three, their key is stored with position 2
    // and skipped when start is 3.
    for (std::size_t start = 0; start < count; ++start) IndexUnits(index, count, start, item, received);
}

bool CHotKey::AddCommand(int number, const std::string& key_text, const std::string& caption) {
    std::shared_ptr<CHotKeyCommand> item;
    if (!Make(item, number, key_text, caption)) return false;
    IndexPrefixes(m_commands, key_text, item);
    return true;
}

bool CHotKey::AddSymbol(const symbol_info& symbol) {
    std::shared_ptr<CHotKeySymbol> item;
    if (!Make(item, symbol, QuoApi::GetSectionName(QuoApi::GetSymbolSecid(symbol)), GetSymbolNameEx(symbol)))
        return false;
    // Each IndexSubstrings call begins with its own empty list, so a key found in both the code
    // and the name is filed twice for this item; Search shows it once.
    IndexSubstrings(m_symbols, symbol.code, item);
    const std::string spell = QuoApi::GetSymbolChiSpel(symbol);
    if (spell.empty()) {
        // A name equal to the code would only file the same keys again.
        if (item->display_name != symbol.code) IndexSubstrings(m_symbols, item->display_name, item);
    } else if (spell != symbol.code) {
        IndexSubstrings(m_symbols, spell, item);
    }
    return true;
}

bool CHotKey::AddFormula(const std::string& name, const std::string& description) {
    std::shared_ptr<CHotKeyFormula> item;
    if (!Make(item, name, description)) return false;
    IndexPrefixes(m_formulas, name, item);
    return true;
}

bool CHotKey::AddUserCycle(int number, const std::string& hot_key, const std::string& name) {
    std::shared_ptr<CHotKeyUserCycle> item;
    if (!Make(item, number, hot_key, name)) return false;
    IndexPrefixes(m_periods, hot_key, item);
    return true;
}

bool CHotKey::AddPage(const std::shared_ptr<CHotKeyPage>& item, const std::string& key_text) {
    // Pages share the index of the symbols but are filed by prefix only, so they are found from
    // the beginning of their key text and not from its middle.
    IndexPrefixes(m_symbols, key_text.empty() ? item->second_text : key_text, item);
    return true;
}

bool CHotKey::AddFutureContract(int number, const std::string& first_text, const std::string& second_text,
                                const std::string& key_text) {
    std::shared_ptr<CHotKeyFutureContract> item;
    return Make(item, number, first_text, second_text) && AddPage(item, key_text);
}

bool CHotKey::AddBlock(int number, const std::string& first_text, const std::string& second_text,
                       const std::string& key_text) {
    std::shared_ptr<CHotKeyBlock> item;
    return Make(item, number, first_text, second_text) && AddPage(item, key_text);
}

void CHotKey::SortEntries(std::vector<CHotKeyIndexEntry>& entries) {
    // Pairs of kind and position (1,2), (0,5), (1,0) come out as (0,5), (1,0), (1,2). The sort is
    // stable, so equal entries keep the order in which they were added.
    std::stable_sort(entries.begin(), entries.end(), [](const CHotKeyIndexEntry& a, const CHotKeyIndexEntry& b) {
        return a.kind != b.kind ? a.kind < b.kind : a.position < b.position;
    });
}

void CHotKey::SortItems() {
    for (auto& [key, entries] : m_symbols) SortEntries(entries);
}

void CHotKey::ExpandPinyin(const std::string& text, std::vector<std::string>& out) {
    const CPinyinTable& pinyin = Pinyin();
    const std::size_t count = Normalise(text);
    std::string key;
    std::vector<char> initials;
    for (std::size_t i = 0; i < count; ++i) {
        initials.clear();
        key += Upper(pinyin.GetInitials(m_buffer[i], initials) ? initials.front() : pinyin.GetInitial(m_buffer[i]));
    }
    // There is one element even for a text without units, then an empty string, so a caller may
    // take front() without a check.
    out.assign(1, key);
}

void CHotKey::Search(const std::string& text, std::vector<std::shared_ptr<CHotKeyData>>& out, std::size_t limit) {
    out.clear();
    // The largest count adds all symbols still waiting and sorts the index; once none is left the
    // call returns at once.
    AddGatheredSymbols(static_cast<std::size_t>(-1));
    const std::string key = taf::UpperGbk(text);
    // A key can reach an item twice (through its code and again through its name or initials)
    // and a symbol can have been added twice: the user sees each item, and each symbol, once,
    // at its first and best place.
    std::set<const CHotKeyData*> listed;
    std::set<symbol_info> symbols;
    for (const Index* index : {&m_commands, &m_formulas, &m_periods, &m_symbols}) {
        // A limit of 0 therefore finds nothing.
        if (out.size() >= limit) return;
        const auto found = index->find(key);
        if (found == index->end()) continue;
        for (const CHotKeyIndexEntry& entry : found->second) {
            // In a sorted vector the whole-text matches come first. With a limit of 10 and an
            // empty result so far, 12 of them are all taken, whereas 3 are followed by at most 7
            // other matches.
            if (entry.kind == 1 && out.size() >= limit) break;
            if (!listed.insert(entry.item.get()).second) continue;
            if (const auto* symbol = dynamic_cast<const CHotKeySymbol*>(entry.item.get());
                symbol && !symbols.insert(symbol->symbol).second)
                continue;
            out.push_back(entry.item);
        }
    }
}
