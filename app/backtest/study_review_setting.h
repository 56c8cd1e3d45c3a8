// The settings of a single-indicator back-test, and their place in the user's Interface.xml.
#pragma once

#include "base/symbol_info.h"
#include "base/xdate.h"

#include <cstdint>
#include <string>
#include <vector>

struct StudyReviewInput;

struct StudyReviewSetting {
    // 1 to 6 minute periods, 101 day, 102 week, 103 month, 104 quarter, 106 half year, 105 year.
    uint16_t period = 101;
    // 0 none, 1 forward, 2 backward.
    uint8_t adjustMode = 1;
    // Both set: the bars between them (with a warm-up margin before); else the last `barCount`.
    qen::xdate startDate;
    qen::xdate endDate;
    // 0 when the run is given by dates.
    int32_t barCount = 500;
    // Yuan.
    double initialCapital = 1000000.0;
    // A fraction of the traded amount.
    double feeRate = 0.00015;
    // Futures only. Bit 0: the long side trades; bit 1: the short side trades.
    uint8_t futuresMode = 1;
    symbol_info symbol{1, "000001"};
    // Code page 936.
    std::string formulaName;
    // Shown and edited by the settings dialog; a run takes the formula store's chart values.
    std::vector<double> params;
};

// Takes every setting but the parameter values from the stored record, when it holds a code.
void ReadStudyReviewSetting(const StudyReviewInput& stored, StudyReviewSetting& setting);
// The eleven stored values (the parameter values are not stored).
void WriteStudyReviewSetting(const StudyReviewSetting& setting, StudyReviewInput& stored);
