// The largest drawdown of an equity series: the deepest fall from a peak to a later low, as a
// fraction of that peak (0.25 for a fall from 100 to 75). Not the loss of the worst single trade:
// a run of small losses is a drawdown too.
#pragma once

#include <vector>

// `equity`: asset values in time order. 0 when it never falls or holds fewer than two values;
// peaks that are not above zero are passed over (no fraction of them means anything).
double LargestDrawdown(const std::vector<double>& equity);

// The same for a curve of profit ratios in percent of the initial capital (0 = the capital).
double LargestDrawdownOfProfitCurve(const std::vector<double>& profitPercent);
