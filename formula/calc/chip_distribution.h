#pragma once
// The chip (cost) distribution of a symbol: how the float capital spreads over price levels,
// built bar by bar from turnover.

#include <map>
#include <vector>

struct T_CostData {
  int count = 0;                            // number of bars
  const double* high = nullptr;
  const double* low = nullptr;
  const double* volume = nullptr;
  const double* capital_per_bar = nullptr;  // a value above 1 replaces the capital from that bar on
  double capital = 0;                       // float capital at the reference date; below 1: unknown
};

struct T_CostCalcParam {
  int shape = 0;              // 0 uniform, 1 triangular
  double decay = 1.0;         // 0.1 to 10
  double fixed_turnover = 0;  // used when no capital is known, if strictly between 0 and 1
  unsigned int buckets = 800; // 400 to 800
};

struct T_CostCalcNode {
  int index = 0;
  double price = 0;   // the bucket's lower edge
  double amount = 0;  // percent of the float capital
};

using T_CostDistribution = std::map<int, std::vector<T_CostCalcNode>>;

// Key 0: the whole distribution after the last bar; key N: the part of it already held N bars
// before the last bar. False (with an empty map) for invalid parameters, no bars or no capital.
bool TAF_CalcCostRedY(const T_CostData& data, const std::vector<int>& days,
                      const T_CostCalcParam* param, T_CostDistribution& out);

// Key 0 as above; key N: the part acquired within the last N bars.
bool TAF_CalcCostBlueG(const T_CostData& data, const std::vector<int>& days,
                       const T_CostCalcParam* param, T_CostDistribution& out);
