// Inclusion merge of the raw bars and the fractal marks on the merged bars.
#include <algorithm>

#include "formula/chan/chan_engine.h"

namespace {

bool Includes(float h1, float l1, float h2, float l2) { return (h1 >= h2 && l1 <= l2) || (h2 >= h1 && l2 <= l1); }

}  // namespace

void TAF_ChanEngine::LoadBars(int count, const float* H, const float* L) {
  m_Bars.clear();
  if (count < 1) return;
  // One merged bar per raw bar at most, plus the closing bar: the list never grows in steps.
  m_Bars.reserve(static_cast<size_t>(count) + 1);
  constexpr int kNone = 0;  // raw bars are numbered from 1
  float prevHigh = 0.0f, prevLow = 0.0f, lastClosedHigh = 0.0f;
  float groupFirstHigh = 0.0f, groupFirstLow = 0.0f;
  int dirState = 0, upExtreme = kNone, downExtreme = kNone;
  bool merging = false, opensGroup = true;

  for (int i = 1; i <= count; ++i) {
    float high = H[i - 1], low = L[i - 1];
    int extreme = i;
    if (opensGroup) {
      groupFirstHigh = high;
      groupFirstLow = low;
      opensGroup = false;
    }
    const float barHigh = high, barLow = low;
    if (dirState != 0) {
      const bool prevContains = prevHigh >= barHigh && prevLow <= barLow;
      const bool containsPrev = barHigh >= prevHigh && barLow <= prevLow;
      if (prevContains || containsPrev) {
        int& held = dirState > 0 ? upExtreme : downExtreme;
        const bool beyond = dirState > 0 ? (held == kNone || H[held - 1] < barHigh)
                                         : (held == kNone || L[held - 1] > barLow);
        if (beyond) {
          held = prevContains ? i - 1 : i;
          extreme = held;
        } else {
          extreme = held;
        }
        if (dirState > 0) {
          high = std::max(high, prevHigh);
          low = std::max(low, prevLow);
          dirState = 2;
        } else {
          high = std::min(high, prevHigh);
          low = std::min(low, prevLow);
          dirState = -2;
        }
      } else {
        if (barHigh > prevHigh) dirState = 1;
        else if (barHigh < prevHigh) dirState = -1;
        upExtreme = downExtreme = kNone;
      }
    }
    if (m_Bars.empty()) {
      dirState = 1;
      extreme = i;
      upExtreme = kNone;
    }
    prevHigh = high;
    prevLow = low;
    const bool closesGroup = i == count || !Includes(H[i], L[i], high, low);
    if (!closesGroup) {
      merging = true;
      continue;
    }

    // A record starts as a copy of the one before it: the final bar and the closing bar repeat
    // its group fields, and singleBar / mergedHigh / mergedLow carry over groups of the other
    // kind. It is made in place (the list never grows past its reserve).
    if (m_Bars.empty())
      m_Bars.emplace_back();
    else
      m_Bars.push_back(m_Bars.back());
    TAF_ChanBar& rec = m_Bars.back();
    rec.extremeBar = extreme;
    rec.barHigh = rec.workHigh = high;
    rec.barLow = rec.workLow = low;
    rec.mergeDir = dirState;
    rec.isLast = 0;

    if (i < count) {
      rec.lastBar = i;
      if (merging) {
        merging = false;
        rec.isMerged = 1;
        rec.mergedHigh = high;
        rec.mergedLow = low;
      } else {
        rec.isMerged = 0;
        rec.singleBar = i;
      }
      rec.firstRawHigh = groupFirstHigh;
      rec.firstRawLow = groupFirstLow;
      rec.lastRawHigh = barHigh;
      rec.lastRawLow = barLow;
      lastClosedHigh = high;
      opensGroup = true;
      continue;
    }

    rec.isLast = 1;
    // The closing bar lets the final merged bar become a fractal after a rise or a fall.
    double shift = 0.0;
    if (high > lastClosedHigh && lastClosedHigh != 0.0f) shift = -0.001;
    else if (high < lastClosedHigh) shift = 0.001;
    if (shift != 0.0) {
      TAF_ChanBar& closing = m_Bars.emplace_back(m_Bars.back());
      closing.workHigh = static_cast<float>(static_cast<double>(high) + shift);
      closing.workLow = static_cast<float>(static_cast<double>(low) + shift);
    }
  }
}

void TAF_ChanEngine::MarkFractals() {
  const int n = BarCount();
  for (int k = 1; k + 1 < n; ++k) {
    const TAF_ChanBar& left = m_Bars[k - 1];
    const TAF_ChanBar& right = m_Bars[k + 1];
    TAF_ChanBar& bar = m_Bars[k];
    if (bar.workHigh > left.workHigh && bar.workHigh > right.workHigh && bar.workLow > left.workLow &&
        bar.workLow > right.workLow)
      bar.fractal = 1;
    else if (bar.workHigh < left.workHigh && bar.workHigh < right.workHigh && bar.workLow < left.workLow &&
             bar.workLow < right.workLow)
      bar.fractal = -1;
  }
}

void TAF_ChanEngine::LoadBarsAt(int n, const int* rawIndex, const int* marks, const float* highs,
                                const float* lows) {
  m_Bars.clear();
  for (int k = 0; k < n; ++k) {
    const int r = rawIndex[k];
    TAF_ChanBar bar;
    bar.extremeBar = r + 1;
    bar.barHigh = bar.workHigh = highs[r];
    bar.barLow = bar.workLow = lows[r];
    bar.strokeMark = marks[k];
    m_Bars.push_back(bar);
  }
}
