// The symbols of one page in display order, with each symbol's position for paging.
#pragma once

#include "base/symbol_info.h"

#include <map>
#include <vector>

class CSymbolList {
public:
    // Appends a symbol that is not in the list yet.
    void Add(const symbol_info& symbol);
    void AddList(const std::vector<symbol_info>& symbols);
    void Remove(const symbol_info& symbol);
    // The neighbours of a symbol, cyclically; false when it is not in the list.
    bool GetNext(const symbol_info& symbol, symbol_info& out) const;
    bool GetPrev(const symbol_info& symbol, symbol_info& out) const;
    void CopyTo(std::vector<symbol_info>& out) const;
    void CopySorted(std::vector<symbol_info>& out) const;
    std::size_t size() const { return m_symbols.size(); }

private:
    std::vector<symbol_info> m_symbols;
    std::map<symbol_info, int> m_positions;
};
