// The cloud screening's conditions: the fixed catalogue of server-computed analysis states a
// condition is picked from, the periods, the text a condition is listed with, and the request
// class of a range of symbols.
#pragma once

#include "base/symbol_info.h"
#include "quote/series/q_tamemory.h"

#include <cstdint>
#include <string>
#include <vector>

struct YunSelCatalogueRow {
    const wchar_t* label;
    uint16_t item;
    uint8_t op;
    int32_t value;
};

// The 46 rows, in the order the condition picker lists them.
const std::vector<YunSelCatalogueRow>& YunSelCatalogue();

struct YunSelPeriod {
    uint16_t code;
    const wchar_t* label;
};
const std::vector<YunSelPeriod>& YunSelPeriods();

bool SameCondition(const taselect_t& a, const taselect_t& b);

// "%s -- %s线" of the catalogue label and the period label; "未知条件" for a condition of no
// catalogue row, so that every condition has its row and rows stay aligned with the conditions.
std::wstring YunSelConditionText(const taselect_t& condition);

// Appends each condition not listed yet; the number appended.
int AddYunSelConditions(std::vector<taselect_t>& into, const std::vector<taselect_t>& picked);

// 1 stocks (markets 1-4, 10), 2 futures (5-9, 11), 3 digital currency (16), 0 any other.
uint8_t YunSelMarketClass(uint8_t market);
// The request class of a range: that of its first symbol; -1 when the range mixes classes.
int YunSelRequestClass(const std::vector<symbol_info>& range);
