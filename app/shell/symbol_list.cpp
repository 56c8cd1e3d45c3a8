/*
 * Keeps symbols in a vector for order and in a map for lookup. The two must always agree: the map
 * holds, for each symbol, its index in the vector.
 */
#include "app/shell/symbol_list.h"

void CSymbolList::Add(const symbol_info& symbol) {
    // The size before the append is the new symbol's index; a duplicate fails to emplace and keeps
    // its first place.
    if (m_positions.emplace(symbol, static_cast<int>(m_symbols.size())).second) m_symbols.push_back(symbol);
}

void CSymbolList::AddList(const std::vector<symbol_info>& symbols) {
    for (const symbol_info& s : symbols) Add(s);
}

void CSymbolList::Remove(const symbol_info& symbol) {
    auto it = m_positions.find(symbol);
    if (it == m_positions.end()) return;
    const int at = it->second;
    m_positions.erase(it);
    m_symbols.erase(m_symbols.begin() + at);
    // Symbols behind the gap moved down by one, so their stored indexes are rewritten.
    for (std::size_t i = static_cast<std::size_t>(at); i < m_symbols.size(); ++i)
        m_positions[m_symbols[i]] = static_cast<int>(i);
}

bool CSymbolList::GetNext(const symbol_info& symbol, symbol_info& out) const {
    auto it = m_positions.find(symbol);
    if (it == m_positions.end()) return false;
    // The last symbol wraps to the first; in a list of one, a symbol is its own neighbour.
    out = m_symbols[(static_cast<std::size_t>(it->second) + 1) % m_symbols.size()];
    return true;
}

bool CSymbolList::GetPrev(const symbol_info& symbol, symbol_info& out) const {
    auto it = m_positions.find(symbol);
    if (it == m_positions.end()) return false;
    out = it->second == 0 ? m_symbols.back() : m_symbols[static_cast<std::size_t>(it->second) - 1];
    return true;
}

void CSymbolList::CopyTo(std::vector<symbol_info>& out) const { out.insert(out.end(), m_symbols.begin(), m_symbols.end()); }

// Appends in the map's key order, not in display order.
void CSymbolList::CopySorted(std::vector<symbol_info>& out) const {
    for (const auto& [symbol, position] : m_positions) out.push_back(symbol);
}
