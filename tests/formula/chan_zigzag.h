// Engine fixtures laid out by hand: one merged bar per raw bar, stroke vertices at given bars
// and prices, and the strokes between them finished as a stroke keyword would leave them.
#pragma once

#include <vector>

#include "formula/chan/chan_engine.h"

struct ChanVertex {
  int bar;
  float price;
};

// Vertices alternate; the first is a bottom when the second is higher. A vertex bar has its
// price as high and low; the bars between carry the previous vertex's price.
inline void LoadZigzag(TAF_ChanEngine& engine, int count, const std::vector<ChanVertex>& vertices) {
  std::vector<int> raw(count), marks(count, 0);
  std::vector<float> highs(count, 0.0f), lows(count, 0.0f);
  const bool firstIsBottom = vertices.size() < 2 || vertices[0].price < vertices[1].price;
  for (int i = 0; i < count; ++i) raw[i] = i;
  float price = vertices.empty() ? 0.0f : vertices[0].price;
  size_t next = 0;
  for (int i = 0; i < count; ++i) {
    if (next < vertices.size() && vertices[next].bar == i) {
      price = vertices[next].price;
      marks[i] = ((next % 2 == 0) == firstIsBottom) ? -1 : 1;
      ++next;
    }
    highs[i] = lows[i] = price;
  }
  engine.LoadBarsAt(count, raw.data(), marks.data(), highs.data(), lows.data());
  engine.m_Strokes.clear();
  for (size_t k = 1; k < vertices.size(); ++k) {
    TAF_ChanStroke s;
    const bool up = marks[vertices[k].bar] == 1;
    s.seq = static_cast<int32_t>(k);
    s.topBar = up ? vertices[k].bar : vertices[k - 1].bar;
    s.bottomBar = up ? vertices[k - 1].bar : vertices[k].bar;
    s.topPrice = highs[s.topBar];
    s.bottomPrice = lows[s.bottomBar];
    s.dir = up ? 1 : -1;
    engine.m_Strokes.push_back(s);
  }
  engine.FinishStrokes();
  engine.RebuildStrokeList();
}

// Vertices at bars first, first+step, ... with the given prices.
inline std::vector<ChanVertex> Spaced(int first, int step, const std::vector<float>& prices) {
  std::vector<ChanVertex> v;
  for (size_t k = 0; k < prices.size(); ++k) v.push_back({first + static_cast<int>(k) * step, prices[k]});
  return v;
}
