#include "app/lists/symbol_sort.h"

bool CSymbolSort::AddSortItem(int) { return false; }

bool CSymbolSort::SortList(int, std::vector<symbol_info>&) { return false; }

void CSymbolSort::Clear() {}

bool CSymbolSort::Start() { return true; }

void CSymbolSort::Stop() {}
