// Day bars of a smooth seeded price path for the calculator benchmarks: every close off the
// binary grid, volumes between 1,000 and 1,500.
#pragma once

#include <boost/make_shared.hpp>
#include <cmath>

#include "data/xtadata.h"

inline boost::shared_ptr<XTAData> BenchBars(int count) {
  auto data = boost::make_shared<XTAData>();
  data->m_symbol = {1, "000001"};
  data->Resize(count);
  double close = 10;
  for (int i = 0; i < count; ++i) {
    close *= 1 + 0.01 * std::sin(i * 0.37);
    data->m_vDatetime[i] = qen::xdatetime(20000101u + static_cast<uint32_t>(i % 28), 0u);
    data->m_bufOpen[i] = close * 0.995;
    data->m_bufHigh[i] = close * 1.02;
    data->m_bufLow[i] = close * 0.98;
    data->m_bufClose[i] = close;
    data->m_bufVolume[i] = 1000 + i % 500;
  }
  return data;
}
