// Share capital and what is derived from it: turnover, the share of winners, holders' costs.
#include <algorithm>

#include "data/xtadata.h"
#include "formula/calc/calculator.h"

// The share-structure entry in force at each bar, in lots.
void TAF_Calculator::CapitalInto(unsigned count, double* out) {
  const XTAData& data = *m_pSymbolData;
  const qen::xdatetime* times = data.GetDateTimeBuffer();
  const AllvoData* entries = data.GetAllvoBuffer();
  const size_t entry_count = entries ? static_cast<size_t>(data.GetAllvoSize()) : 0;
  const double unit = data.m_nVolUnit;
  const size_t bars = times ? std::min<size_t>(count, static_cast<size_t>(data.GetSize())) : 0;
  double value = 0;
  size_t k = 0;
  for (size_t i = 0; i < bars; ++i) {
    for (; k < entry_count && entries[k].date <= times[i].get_date(); ++k)
      value = unit != 0 ? entries[k].allvo / unit : 0;
    out[i] = value;
  }
  std::fill(out + bars, out + count, 0.0);
}

bool TAF_Calculator::CalcProc_Captital(unsigned count, double* out, double* const in[5]) {
  CapitalInto(count, out);
  return true;
}

bool TAF_Calculator::CalcProc_HSL(unsigned count, double* out, double* const in[5]) {
  TAF_ScratchArray capital(*this, count);
  const double* volume = m_pSymbolData->GetVolumeBuffer();
  if (!capital || !volume) return true;
  CapitalInto(count, capital.data());
  const double* cap = capital.data();
  for (unsigned i = 0; i < count; ++i) out[i] = cap[i] != 0 ? volume[i] * 100 / cap[i] : 0;
  return true;
}

// The volume-weighted share of each bar's range lying below P, accumulated from the first bar.
bool TAF_Calculator::CalcProc_Winner(unsigned count, double* out, double* const in[5]) {
  const XTAData& data = *m_pSymbolData;
  const double* price = in[0];
  const double* high = data.GetHighBuffer();
  const double* low = data.GetLowBuffer();
  const double* volume = data.GetVolumeBuffer();
  if (!price || !high || !low || !volume) return true;
  double volume_sum = 0, below_sum = 0;
  for (unsigned k = 0; k < count; ++k) {
    double share;
    if (price[k] <= low[k])
      share = 0;
    else if (price[k] >= high[k])
      share = 1;
    else
      share = (price[k] - low[k]) / (high[k] - low[k]);
    volume_sum += volume[k];
    below_sum += volume[k] * share;
    out[k] = volume_sum != 0 ? below_sum / volume_sum : 0;
  }
  return true;
}

// Walking back from each bar until the volume reaches 95% of the capital, the sum of the bars'
// turnover-weighted closes. A bar without capital has no turnover and no cost: invalid there.
bool TAF_Calculator::CalcProc_Cost(unsigned count, double* out, double* const in[5]) {
  TAF_ScratchArray capital(*this, count);
  TAF_ScratchArray term(*this, count);
  const double* volume = m_pSymbolData->GetVolumeBuffer();
  const double* close = m_pSymbolData->GetCloseBuffer();
  if (!capital || !term || !volume || !close) return true;
  double* cap = capital.data();
  double* t = term.data();
  CapitalInto(count, cap);
  for (unsigned k = 1; k < count; ++k) t[k] = cap[k] != 0 ? volume[k] / cap[k] * close[k] : 0;
  for (unsigned i = 0; i < count; ++i) {
    if (cap[i] == 0) {
      out[i] = kInvalid;
      continue;
    }
    const double threshold = cap[i] * 0.95;
    double volume_sum = 0, term_sum = 0;
    for (unsigned j = i + 1; j-- > 0;) {
      volume_sum += volume[j];
      term_sum += t[j];
      if (volume_sum >= threshold) break;
    }
    out[i] = term_sum;
  }
  return true;
}

// A turnover-decayed average close; invalid where the capital is 0, the average carried over.
bool TAF_Calculator::CalcProc_Test(unsigned count, double* out, double* const in[5]) {
  TAF_ScratchArray capital(*this, count);
  const double* volume = m_pSymbolData->GetVolumeBuffer();
  const double* close = m_pSymbolData->GetCloseBuffer();
  if (!capital || !volume || !close) return true;
  const double* cap = capital.data();
  CapitalInto(count, capital.data());
  double average = 0;
  for (unsigned i = 0; i < count; ++i) {
    if (cap[i] == 0) {
      out[i] = kInvalid;
      continue;
    }
    const double turnover = volume[i] / cap[i];
    average = turnover * close[i] + average * (1 - turnover);
    out[i] = average;
  }
  return true;
}
