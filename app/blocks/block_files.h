// Member lists read from and written to block files: the system's own block form (RBK), the EBK
// form with another terminal family's market numbers, and text files of symbol names (TXT).
// Paths are 8-bit text in code page 936. Lines that name no known symbol are reported in one
// message box owned by `owner` (the window that called, e.g. the user block manager).
#pragma once

#include "base/symbol_info.h"

#include <cstdint>
#include <string>
#include <vector>

class CWnd;

enum class BlockFileKind { Rbk = 0, Ebk = 1 };

// The market id of an EBK market number; 0 for a number not in the table. For 30 the code decides
// between 上海商品 (5, when it names a symbol there) and 能源中心 (9).
uint8_t MapEbkMarket(int ebk_number, const std::string& code);

// The accepted symbols in file order, each once. A file that cannot be read gives an empty list
// and a message naming it.
void ImportBlockFile(CWnd* owner, const std::string& path, std::vector<symbol_info>& symbols, BlockFileKind kind);
void ImportTextFile(CWnd* owner, const std::string& path, std::vector<symbol_info>& symbols);

// EBK when the path ends in ".ebk" in any case, else RBK. An empty list writes nothing. False, after
// telling the user, when the file cannot be written or a market has no EBK number (those symbols
// are left out).
bool ExportBlockFile(CWnd* owner, const std::string& path, const std::vector<symbol_info>& symbols);
