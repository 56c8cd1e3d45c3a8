// The symbol-list files of the data dialogs ("DownloadSymbols.sym", "ExportSymbols.sym"): the
// range a user last chose, the symbols in row order and the states of the two "all" boxes.
#pragma once

#include "base/symbol_info.h"

#include <cstddef>
#include <string>
#include <vector>

struct download_symbol_list {
    bool first_box = false;   // "所有A股" / "所有股票"
    std::vector<symbol_info> symbols;
    bool second_box = false;  // "所有期货"
};

// What a read gave: the symbols read whole (kept even when the file is cut) and whether the
// boxes may be applied, which needs every entry read.
struct download_symbol_list_read {
    bool header = false;  // the first box and the count were read
    bool complete = false;
    download_symbol_list list;
};

std::string FormatSymbolList(const download_symbol_list& list);
download_symbol_list_read ParseSymbolList(const void* bytes, std::size_t len);

// "<folder>/<stem>.sym", written through "<folder>/<stem>.sym.tmp"; false when it was not replaced.
bool SaveSymbolList(const std::string& folder, const std::string& stem, const download_symbol_list& list);
// A missing or empty file reads as nothing (header false).
download_symbol_list_read LoadSymbolList(const std::string& folder, const std::string& stem);
