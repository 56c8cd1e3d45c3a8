// A formula condition's parameter values as the condition files keep them: comma-separated, each
// value exact (the shortest decimal text that reads back to the same double), so fractional
// values survive a save. Reading takes that form and the older whole-number form alike.
#pragma once

#include <string>
#include <vector>

std::string FormatStudyParams(const std::vector<double>& params);
std::vector<double> ParseStudyParams(const std::string& text);
