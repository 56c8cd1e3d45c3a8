#include "formula/calc/chip_distribution.h"

#include <algorithm>
#include <cstdint>
#include <set>

namespace {

bool ValidParam(const T_CostCalcParam& p) {
  return (p.shape == 0 || p.shape == 1) && p.decay >= 0.1 && p.decay <= 10 && p.buckets >= 400 &&
         p.buckets <= 800;
}

// Turnover is kept inside (0, 1) so that worn-down amounts never turn negative.
double ClampTurnover(double r) {
  if (!(r > 0)) return 0.0001;
  if (r >= 1) return 0.999;
  return r;
}

class ChipBuilder {
 public:
  ChipBuilder(const T_CostData& data, const T_CostCalcParam& param, double capital,
              double fixed_turnover)
      : data_(data), param_(param), capital_(capital), fixed_turnover_(fixed_turnover) {
    min_price_ = *std::min_element(data.low, data.low + data.count);
    const double max_price = *std::max_element(data.high, data.high + data.count);
    // Equal highest and lowest prices leave a zero width: every bar falls into bucket 0.
    step_ = (max_price - min_price_) / param.buckets;
    if (!(step_ > 0)) step_ = 0;
  }

  std::vector<T_CostCalcNode> EmptyBuckets() const {
    std::vector<T_CostCalcNode> nodes(param_.buckets);
    for (unsigned k = 0; k < param_.buckets; ++k) {
      nodes[k].index = static_cast<int>(k);
      nodes[k].price = min_price_ + k * step_;
    }
    return nodes;
  }

  // Adds bar i to `whole` and wears down every distribution in `held` by its turnover.
  void AddBar(int i, std::vector<T_CostCalcNode>& whole,
              const std::vector<std::vector<T_CostCalcNode>*>& held) {
    if (data_.capital_per_bar && data_.capital_per_bar[i] > 1) capital_ = data_.capital_per_bar[i];
    double r = capital_ > 1 ? data_.volume[i] / capital_ : fixed_turnover_;
    // The uniform shape clamps the bar's own turnover before the decay factor; both shapes
    // clamp what the factor made of it.
    if (param_.shape == 0) r = ClampTurnover(r);
    r = ClampTurnover(r * param_.decay);

    int lo = Bucket(data_.low[i]);
    int hi = Bucket(data_.high[i]);
    if (hi < lo) std::swap(hi, lo);
    for (auto& node : whole) node.amount *= 1 - r;
    for (auto* nodes : held) {
      for (auto& node : *nodes) node.amount *= 1 - r;
    }
    if (param_.shape == 0) {
      const double unit = 100 * r / (hi - lo + 1);
      for (int k = lo; k <= hi; ++k) whole[k].amount += unit;
      return;
    }
    // Triangular: half of the turnover rises from lo to the middle, half falls to hi.
    const int mid = (lo + hi) / 2;
    const double half = 50 * r;
    const double m = mid - lo + 1, m2 = hi - mid + 1;
    for (int k = lo; k <= mid; ++k) whole[k].amount += (k - lo + 1) * half / (m * (m + 1) / 2);
    for (int k = mid; k <= hi; ++k) whole[k].amount += (hi - k + 1) * half / (m2 * (m2 + 1) / 2);
  }

 private:
  // The bucket of a price, always a valid index: a bar at the top keeps its mass in the last one.
  int Bucket(double price) const {
    if (step_ == 0) return 0;
    const double x = (price - min_price_) / step_;
    if (!(x > 0)) return 0;
    const double last = param_.buckets - 1;
    return x >= last ? static_cast<int>(last) : static_cast<int>(x);
  }

  const T_CostData& data_;
  const T_CostCalcParam& param_;
  double capital_;
  double fixed_turnover_;
  double min_price_ = 0;
  double step_ = 0;
};

}  // namespace

bool TAF_CalcCostRedY(const T_CostData& data, const std::vector<int>& days,
                      const T_CostCalcParam* param, T_CostDistribution& out) {
  out.clear();
  if (data.count < 1 || !data.high || !data.low || !data.volume) return false;
  const T_CostCalcParam p = param ? *param : T_CostCalcParam{};
  if (!ValidParam(p)) return false;

  double capital = 0;
  double fixed_turnover = 0;
  if (data.capital >= 1) {
    capital = data.capital;
  } else if (p.fixed_turnover > 0 && p.fixed_turnover < 1) {
    fixed_turnover = p.fixed_turnover;
  } else if (p.fixed_turnover == 0) {
    return false;
  } else {
    for (int i = 0; i < data.count; ++i) capital += data.volume[i];
    if (!(capital >= 1)) return false;
  }

  ChipBuilder builder(data, p, capital, fixed_turnover);
  std::set<int> keys(days.begin(), days.end());
  keys.insert(0);
  for (int key : keys) out[key];
  std::vector<T_CostCalcNode>& whole = out[0];
  whole = builder.EmptyBuckets();

  // From the largest day count down: bring the whole distribution to bar n - N, copy it.
  const int64_t n = data.count;
  int64_t next_bar = 0;
  std::vector<std::vector<T_CostCalcNode>*> held;
  for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
    const int64_t key = *it;
    for (; next_bar < n && next_bar < n - key; ++next_bar) {
      builder.AddBar(static_cast<int>(next_bar), whole, held);
    }
    if (key == 0) break;
    out[static_cast<int>(key)] = whole;
    if (key < n) held.push_back(&out[static_cast<int>(key)]);
  }
  return true;
}

bool TAF_CalcCostBlueG(const T_CostData& data, const std::vector<int>& days,
                       const T_CostCalcParam* param, T_CostDistribution& out) {
  if (!TAF_CalcCostRedY(data, days, param, out)) return false;
  auto whole = out.find(0);
  if (whole == out.end()) return false;
  for (auto& [key, nodes] : out) {
    if (key == 0) continue;
    const size_t count = std::min(nodes.size(), whole->second.size());
    for (size_t k = 0; k < count; ++k) nodes[k].amount = whole->second[k].amount - nodes[k].amount;
  }
  return true;
}
