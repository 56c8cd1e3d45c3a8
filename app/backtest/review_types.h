// The settings, per-formula state, notices and results of the multi-indicator back-test.
#pragma once

#include "app/backtest/sim_records.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XStudyReviewTAData;
struct TAF_StudyInfo;
struct TAF_CompileResult;

struct ReviewParams {
    // 1 to 6 minute periods, 101 day ... 106 half year.
    uint16_t periodType = 101;
    // 0 none, 1 forward, 2 backward.
    uint8_t adjustMode = 1;
    // Both set or both empty; empty: the last `barCount` bars.
    qen::xdate startDate;
    qen::xdate endDate;
    int32_t barCount = 500;
    double initialCapital = 1000000.0;
    double feeRate = 0.00015;
    // Bit 1: the long side trades; bit 2: the short side trades (futures only).
    int32_t futuresMode = 1;
    std::vector<symbol_info> symbols;
    std::vector<std::string> indicators;
    // Minute periods replayed from one-minute bars.
    uint8_t oneMinute = 0;
    std::string exportFolder;
};

struct ReviewStudyItem {
    int32_t accountId = 0;
    std::string name;
    std::shared_ptr<TAF_StudyInfo> study;
    boost::shared_ptr<TAF_CompileResult> compiled;
    std::vector<double> params;
    // The signal of the last order that went through on each side: -1, 0 or 1.
    int32_t longState = 0;
    int32_t shortState = 0;
    // The formula's price levels at the bar of the last stock buy; 0 when none.
    double stopLoss = 0;
    double stopProfit = 0;
};

// Passed by address with every notice; valid only during the send.
struct ReviewNotice {
    int32_t value = 0;
    std::string text;
};

struct ReviewPeriod {
    // yyyymm for a month, yyyy for a year.
    int32_t key = 0;
    double netProfit = 0;
    // A fraction of the previous row's closing assets.
    double returnRate = 0;
    double totalProfit = 0;
    double totalLoss = 0;
    int32_t tradeCount = 0;
    int32_t winCount = 0;
    double winRate = 0;
    double closingAssets = 0;
    // The symbol's own price change over the period, a fraction.
    double marketChange = 0;
};

struct ReviewResult {
    std::string name;
    boost::shared_ptr<XStudyReviewTAData> data;
    // Settled days' fills first, then the last day's.
    std::vector<SimFill> fills;
    std::vector<SimEquity> equity;
    SimFund fund;
    int32_t openCount = 0;
    int32_t closeCount = 0;
    double successRate = 0;
    int32_t winCount = 0;
    int32_t lossCount = 0;
    double maxProfitRate = 0;
    double avgProfitRate = 0;
    double maxLossRate = 0;
    double avgLossRate = 0;
    double maxProfitShare = 0;
    double maxLossShare = 0;
    int32_t maxWinStreak = 0;
    int32_t maxLossStreak = 0;
    double maxStreakProfit = 0;
    double maxStreakLoss = 0;
    double maxStreakProfitRate = 0;
    double maxStreakLossRate = 0;
    double annualReturn = 0;
    std::vector<ReviewPeriod> months;
    std::vector<ReviewPeriod> years;
};
