// What a view asks the background calculation for, what it gets back, and the event that says
// new results are there.
#pragma once

#include "base/evtbase.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "quote/series/q_dividen.h"

#include <cstdint>
#include <string>
#include <vector>

enum : int32_t { kCalcTagging = 1, kCalcMatrix = 2 };

struct TAF_CalcRequest {
    symbol_info symbol;
    std::string formula;  // code page 936
    int32_t kind = 0;     // kCalcTagging or kCalcMatrix
    uint16_t period = 0;  // history type
    DividenMode divMode;
    uint8_t historyOnly = 0;
    qen::xdate fromDate;  // empty: the latest bars
    std::vector<double> params;  // empty: the formula's own
};

struct TAF_TaggingResult {
    qen::xdatetime time;
    uint8_t kind = 0;    // 2 a polyline point, 0 a tag text
    uint8_t number = 0;  // polyline index, or the tag's value
    double price = 0;
    int32_t spare = 0;
    std::string text;
    int32_t color = -1;
};

struct TAF_MatrixResult {
    qen::xdatetime time;
    int32_t background = -1;
    int32_t icon = -1;
    std::string text;
    int32_t textColor = -1;
};

// Raised after every successful background calculation.
class app_evt_asyn_calc_result : public qen::evt::evtbase {
public:
    static constexpr uint32_t KIND = 20003;
    app_evt_asyn_calc_result() : evtbase(KIND) {}

    symbol_info symbol;
    std::string formula;
    int32_t kind = 0;
    uint16_t period = 0;
    DividenMode divMode;
    std::vector<double> params;
};
