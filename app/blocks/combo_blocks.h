// The composite-symbol store: each composite is a block of the category "自定义组合商品" whose
// members are its members and whose index symbol (market 254), begin date and combination method
// are block attributes. Names and codes are 8-bit text (code page 936).
#pragma once

#include "base/recordset.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"

#include <string>
#include <vector>

// The pseudo market of composite index symbols.
constexpr uint8_t kComboMarket = 254;

// The category name, code page 936.
const std::string& ComboCategory();

// The composite blocks; false when the block list cannot be read.
bool GetComboBlockList(std::vector<block_info>& blocks);
// 0 when the list cannot be read.
int GetComboBlockCount();
bool HasComboBlock(const std::string& name);
// The block is of the composite category and exists.
bool IsComboBlock(const block_info& block);
bool GetComboMembers(const std::string& name, std::vector<symbol_info>& members);
int GetComboMemberCount(const std::string& name);
// The index symbol of the composite of that name; empty when none.
symbol_info GetComboIndexSymbol(const std::string& name);
std::string GetComboIndexCode(const std::string& name);
// False with the date untouched when there is no such composite; false with the date cleared
// when the composite has no readable date.
bool GetComboBeginDate(const std::string& name, qen::xdate& date);
// False with the method untouched when there is no such composite or no readable method.
bool GetComboMethod(const std::string& name, int& method);
// "同等权重", "流通股本权重", "总股本权重", else the number (16-bit text).
std::wstring GetComboMethodName(int method);
bool IsComboSymbol(const symbol_info& symbol);
// The composite block whose index symbol is the symbol; false when none.
bool GetComboBlockOfSymbol(const symbol_info& symbol, block_info& block);
// The symbols whose day history the calculation needs: the calendar index {1, 399001} and every
// composite's members, sorted, each once. False when the composite list cannot be read.
bool GetComboDataSymbols(std::vector<symbol_info>& symbols);

bool CreateCombo(const std::string& name, const std::string& code, const qen::xdate& begin, int method);
bool ModifyCombo(const std::string& name, const std::string& code, const qen::xdate& begin, int method);
bool SetComboMembers(const std::string& name, const std::vector<symbol_info>& members);
// Deletes the composite and its computed K-line.
bool RemoveCombo(const std::string& name);

// "ComboSymbol.xml" of the user directory. A file that is there but does not load is kept as
// "ComboSymbol.xml.bad" (logged, the user told), so that the next save cannot lose it silently.
bool LoadComboSymbolFile();
bool SaveComboSymbolFile();

// The computed day K-line of the composite whose index symbol this is; false when the symbol is
// no composite or nothing was computed for it yet.
bool ReadComboHistory(const symbol_info& symbol, qen::rs::recordset& bars);
