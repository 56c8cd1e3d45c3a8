// Date and time functions: the bars' dates and times, the trading-day minutes, a value at a date
// and a filter by a date and time window.
#include <algorithm>

#include "data/xtadata.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calc_proc_table.h"

// Fills the output from the bars' dates and times, either one value per bar or one value repeated
// on all of them. The members for a single part of the date or time hand a small function to
// EachBarTime, which walks the bars; the others ask QuoApi or search the series themselves. A
// member that finds no value returns true and leaves the output as it was, so the zeros promised
// in the comments below must be there beforehand; false is returned for a missing argument.
// DatesCalcProcRows ties the members to their keyword ids.
template <class F>
bool TAF_Calculator::EachBarTime(unsigned count, double* out, F part) {
  const qen::xdatetime* times = m_pSymbolData->GetDateTimeBuffer();
  if (!times) return true;
  // The smaller length bounds both arrays: with a count of 500 and 480 bars, values 0 to 479 are
  // written and the last 20 keep what they held.
  const unsigned bars = std::min<unsigned>(count, static_cast<unsigned>(m_pSymbolData->GetSize()));
  for (unsigned i = 0; i < bars; ++i) out[i] = part(times[i]);
  return true;
}

// The first get_date takes the date out of the date-time, the second takes its number, which
// becomes a double when stored.
bool TAF_Calculator::CalcProc_Date(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_date().get_date(); });
}
bool TAF_Calculator::CalcProc_Time(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_time().get_time(); });
}
bool TAF_Calculator::CalcProc_Year(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_year(); });
}
bool TAF_Calculator::CalcProc_Month(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_month(); });
}
bool TAF_Calculator::CalcProc_Day(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_day(); });
}
bool TAF_Calculator::CalcProc_Hour(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_hour(); });
}
bool TAF_Calculator::CalcProc_Minute(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_minute(); });
}
bool TAF_Calculator::CalcProc_Second(unsigned count, double* out, double* const in[5]) {
  return EachBarTime(count, out, [](const qen::xdatetime& t) { return t.get_second(); });
}

bool TAF_Calculator::CalcProc_TotalFZNum(unsigned count, double* out, double* const in[5]) {
  // The number depends on the symbol alone, so no bar times are needed.
  std::fill_n(out, count, QuoApi::GetTotalMinCount(m_pSymbolData->m_symbol));
  return true;
}

// The trading-day minute position of the last bar's time, on every bar; 0 when that time is empty.
bool TAF_Calculator::CalcProc_FromOpen(unsigned count, double* out, double* const in[5]) {
  const qen::xdatetime* times = m_pSymbolData->GetDateTimeBuffer();
  if (!times) return true;
  // The last bar is found by the size of the series, not by count.
  const qen::xtime& last = times[m_pSymbolData->GetSize() - 1].get_time();
  if (last.isempty()) return true;
  std::fill_n(out, count, QuoApi::GetMinPosByTradeTime(m_pSymbolData->m_symbol, last));
  return true;
}

// X inside D1 <= date <= D2 and T1 <= time <= T2 (times given as HHMM), 0 elsewhere.
bool TAF_Calculator::CalcProc_Tfilt(unsigned count, double* out, double* const in[5]) {
  for (int a = 0; a < 5; ++a)
    if (!in[a]) return false;
  const double* x = in[0];
  // The bounds are read at bar 0 and hold for the whole series. A T2 of 1500 becomes 150000 to
  // compare with bar times that carry seconds, so a bar at 150030 already lies outside.
  const double d1 = in[1][0], t1 = in[2][0] * 100, d2 = in[3][0], t2 = in[4][0] * 100;
  const qen::xdatetime* times = m_pSymbolData->GetDateTimeBuffer();
  if (!times) return true;
  const unsigned bars = std::min<unsigned>(count, static_cast<unsigned>(m_pSymbolData->GetSize()));
  for (unsigned i = 0; i < bars; ++i) {
    const double date = times[i].get_date().get_date();
    const double time = times[i].get_time().get_time();
    // Date and time are tested apart, so the time window applies to each day anew: with T1 930 and
    // T2 1000, a bar at 110000 gives 0 even on a day between D1 and D2. A T1 above T2 lets nothing
    // through.
    out[i] = d1 <= date && date <= d2 && t1 <= time && time <= t2 ? x[i] : 0;
  }
  return true;
}

// X at the first bar dated on or after D, on every bar; 0 when D lies after the last bar.
bool TAF_Calculator::CalcProc_RefDate(unsigned count, double* out, double* const in[5]) {
  if (!in[0] || !in[1]) return false;
  // The limits come before the cast, as converting a double outside the range of uint32_t is
  // undefined.
  const auto date = static_cast<uint32_t>(ClampToInt(in[1][0], 0, UINT32_MAX));
  const int pos = m_pSymbolData->FindPosByDate(qen::xdate(date));
  // A negative position means no such bar; one at or beyond count would read past the argument.
  if (pos >= 0 && static_cast<unsigned>(pos) < count) std::fill_n(out, count, in[0][pos]);
  return true;
}

std::span<const TAF_CalcProcRow> DatesCalcProcRows() {
  // The array is static because the returned span only points to it.
  static constexpr TAF_CalcProcRow rows[] = {
      {1065, &TAF_Calculator::CalcProc_Date},       {1066, &TAF_Calculator::CalcProc_Time},
      {1067, &TAF_Calculator::CalcProc_Year},       {1068, &TAF_Calculator::CalcProc_Month},
      {1069, &TAF_Calculator::CalcProc_Day},        {1070, &TAF_Calculator::CalcProc_Hour},
      {1071, &TAF_Calculator::CalcProc_Minute},     {1072, &TAF_Calculator::CalcProc_Second},
      {1073, &TAF_Calculator::CalcProc_TotalFZNum}, {1074, &TAF_Calculator::CalcProc_FromOpen},
      {1107, &TAF_Calculator::CalcProc_Tfilt},      {1102, &TAF_Calculator::CalcProc_RefDate},
  };
  return rows;
}
