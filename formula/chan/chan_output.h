// Writes values at the raw positions of merged bars: a value lands on its bar's raw position,
// or right after the previous value when that is later; positions past the series stay unwritten.
#pragma once

#include <cstdint>

class TAF_ChanOutput {
 public:
  TAF_ChanOutput(double* out, unsigned count) : m_out(out), m_count(count) {}

  // Moves the cursor to extremeBar - 1 (filling the skipped positions) and writes there.
  void Put(int32_t extremeBar, double value, double fill = 0.0) {
    MoveTo(static_cast<int64_t>(extremeBar) - 1, fill);
    Write(value);
  }
  void MoveTo(int64_t target, double fill) {
    for (; m_cursor < target; ++m_cursor) Write(fill, false);
  }
  // Fills from the cursor to the end of the series.
  void FillToEnd(double fill) { MoveTo(m_count, fill); }

 private:
  void Write(double value, bool advance = true) {
    if (m_cursor >= 0 && m_cursor < m_count) m_out[m_cursor] = value;
    if (advance) ++m_cursor;
  }

  double* m_out;
  int64_t m_count;
  int64_t m_cursor = 0;
};
