/*
 * Empties a calculation's output and locates its parts: lines by offset in one block, side arrays
 * through a pointer table.
 */
#include "formula/calc/study_data.h"

void TAF_StudyData::Clear() {
  m_nLineCount = 0;
  m_nBarCount = 0;
  m_bufValues.resize(0);
  m_vStrings.clear();
  m_vBarsBeforeFirstValue.clear();
  for (int k = 0; k < 8; ++k) SideBlock(k).resize(0);
}

qen::block<double>& TAF_StudyData::SideBlock(int k) {
  // The index is not range-checked here, unlike in Line.
  qen::block<double>* sides[] = {&m_bufKLineColor, &m_bufSelect,  &m_bufBuySell, &m_bufKBuySell,
                                 &m_bufRegressA,   &m_bufRegressB, &m_bufAlert,   &m_bufSort};
  return *sides[k];
}

const qen::block<double>& TAF_StudyData::SideBlock(int k) const {
  // The shared lookup modifies nothing, so dropping const is harmless.
  return const_cast<TAF_StudyData*>(this)->SideBlock(k);
}

const double* TAF_StudyData::Line(int k) const {
  if (k < 0 || k >= m_nLineCount || m_nBarCount <= 0) return nullptr;
  return m_bufValues.data() + static_cast<size_t>(k) * static_cast<size_t>(m_nBarCount);
}

int TAF_StudyData::BarsBeforeFirstValue(int k) const {
  // Checks the vector's own size, which may differ from m_nLineCount.
  if (k < 0 || static_cast<size_t>(k) >= m_vBarsBeforeFirstValue.size()) return 0;
  return m_vBarsBeforeFirstValue[static_cast<size_t>(k)];
}
