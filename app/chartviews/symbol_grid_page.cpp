/*
 * Chooses the symbols a grid shows and where its first page starts, leaving the caller's vector
 * holding nothing from before.
 */
#include "app/chartviews/symbol_grid_page.h"

#include "app/shell/symbol_manager.h"

#include <boost/serialization/singleton.hpp>

int ReadSymbolGridPage(int screen, int fallback_page, int lead, std::vector<symbol_info>& symbols)
{
    CSymbolManager& manager = boost::serialization::singleton<CSymbolManager>::get_mutable_instance();
    symbols.clear();
    manager.GetCurrentSymbolList(symbols, screen);
    if (symbols.empty()) manager.GetSymbolList(fallback_page, symbols);
    const symbol_info current = manager.GetCurrentSymbol(screen);
    // The first match wins; with lead 4, position 10 gives 6, and position 2 gives 0.
    for (size_t p = 0; p < symbols.size(); ++p)
        if (symbols[p] == current) return p >= static_cast<size_t>(lead) ? static_cast<int>(p) - lead : 0;
    return 0;
}
