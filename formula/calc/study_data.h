#pragma once
// The output of one calculation, read field by field by the main program.

#include <cstdint>
#include <string>
#include <vector>

#include "base/block.h"

struct TAF_StudyData {
  int32_t m_nLineCount = 0;
  int32_t m_nBarCount = 0;
  // Line k occupies elements k x bars to (k+1) x bars - 1.
  qen::block<double> m_bufValues;
  std::vector<std::string> m_vStrings;
  // The side arrays, one element per bar each, in this order.
  qen::block<double> m_bufKLineColor;
  qen::block<double> m_bufSelect;
  qen::block<double> m_bufBuySell;
  qen::block<double> m_bufKBuySell;
  qen::block<double> m_bufRegressA;
  qen::block<double> m_bufRegressB;
  qen::block<double> m_bufAlert;
  qen::block<double> m_bufSort;
  // How many leading elements of each side array hold 0 for certain, kept by the calculator so
  // that an array no formula writes is handed out again without clearing it. A caller that
  // writes into a side array sets its entry to 0.
  size_t m_nZeroSideBars[8] = {};
  // Per output line: how many of its first bars hold 0 only because the routine that wrote the
  // line has no value there yet (SAR before its first full window). A chart draws nothing there
  // and leaves them out of its value range; the values themselves stay 0 for formulas reading them.
  std::vector<int32_t> m_vBarsBeforeFirstValue;

  // Both counts 0; the values, the strings and the side arrays empty (their storage is kept).
  void Clear();
  // The values of output line k (bar count doubles); null when there is no such line.
  const double* Line(int k) const;
  // The leading bars of line k without a value (0 when there is no such line).
  int BarsBeforeFirstValue(int k) const;
  // Side array k (0 to 7) in the order above.
  qen::block<double>& SideBlock(int k);
  const qen::block<double>& SideBlock(int k) const;
};
