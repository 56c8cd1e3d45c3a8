// The parts that the back-test reports share: the month and year tables, the fill list with its
// time-frequency table, the bar position of a fill in its day, and the writing of a report file
// (code page 936 with CR LF line ends, through "<name>.tmp" and a rename). Texts are 8-bit
// (code page 936) with '\n' line ends until written.
#pragma once

#include "app/backtest/review_types.h"

#include <string>
#include <vector>

std::string ReviewPeriodsText(const std::vector<ReviewPeriod>& rows, double initialCapital);
std::string ReviewPeriodsCsv(const std::vector<ReviewPeriod>& rows, double initialCapital);
// From the line of 61 '=' before the fill list to the last frequency row.
std::string ReviewTradesText(const ReviewResult& result);
std::string ReviewTradesCsv(const ReviewResult& result);
// The bar of the day a fill falls in (0 for the first): its minute position over the minutes per
// bar, for periods of 5 to 120 minutes; 0 for every other period.
int ReviewKPosition(const XStudyReviewTAData& data, const qen::xdatetime& when);
// Writes `contents` with CR LF line ends through "<path>.tmp", every write and the close
// checked, then renames it over `path`; on a failure nothing is left and errno tells why.
bool WriteReviewReport(const std::string& path, const std::string& contents);
