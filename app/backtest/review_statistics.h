// The statistics of one back-tested formula, shared by the multi-indicator task and the single run:
// the walk over the fills (trades paired per side, fees on the cost side), the annualised return
// over the visible bars, and the figures of the month and year rows.
#pragma once

#include "app/backtest/review_types.h"

// The row of a date's month ('M') or year ('Y'), appended when the table has none.
ReviewPeriod& FindReviewPeriod(std::vector<ReviewPeriod>& table, const qen::xdate& date, char kind);
// Recomputes the trade statistics of `result` from its fills, fund and data object, and counts the
// closed trades into its month and year rows (appending the rows of fill dates it lacks).
void CalcReviewStatistics(ReviewResult& result, double initialCapital);
// Net profit, return, win ratio and market change of each row of the year ('Y') or month table.
void CalcReviewPeriodStats(ReviewResult& result, char kind, double initialCapital);
// The largest fall of an equity series from an earlier peak, as a positive fraction of that peak;
// 0 for a series that never falls (or whose peaks are not above 0).
double ReviewMaxDrawdown(const std::vector<double>& assets);
double ReviewMaxDrawdown(const std::vector<SimEquity>& equity);
