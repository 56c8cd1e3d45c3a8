// Foreign bars and values placed on the own bars by date and time, so that every built-in works
// on arrays of the own bar count.
#include <algorithm>
#include <optional>

#include "data/xtadata.h"
#include "data/xtayun_history.h"
#include "dmc/QuoApi.h"
#include "formula/calc/calculator.h"
#include "formula/calc/date_group.h"
#include "formula/compiler/period_codes.h"

namespace {

using taf::PeriodKind;

// One field of a foreign bar as a formula value; the date and time fields give the own bar's.
struct FieldReader {
  const XTAData& data;
  unsigned field;

  bool IsPrice() const { return field == 3 || field == 4 || field == 5 || field == 6 || field == 9 || field == 10; }

  double At(size_t i, const qen::xdatetime& own) const {
    switch (field) {
      case 1: return own.get_date().get_date();
      case 2: return own.get_time().get_time();
      case 3: return data.GetOpenBuffer()[i];
      case 4: return data.GetHighBuffer()[i];
      case 5: return data.GetLowBuffer()[i];
      case 6: return data.GetCloseBuffer()[i];
      case 7: return data.GetVolumeBuffer()[i];
      case 8: return data.GetAmountBuffer()[i];
      case 9: return data.GetOpenInterestBuffer()[i];
      case 10: return data.GetSettlePriceBuffer()[i];
      case 11: return data.GetUpCountBuffer()[i];
      case 12: return data.GetDnCountBuffer()[i];
      case 13: return data.GetEqCountBuffer()[i];
      default: return 0;
    }
  }
};

// Minutes of the slot that groups intraday times: 5 to 120 for the minute codes 2 to 6, else 1.
int SlotMinutes(unsigned short period) {
  return period >= 2 && period <= 6 ? taf::PeriodMinutes(period) : 1;
}

}  // namespace

bool TAF_Calculator::AlignSymbolData(XTAData* data, unsigned field, unsigned count, double* out) {
  _ClearBuff(count, out);
  if (!m_pSymbolData || !data || !out) return false;
  const qen::xdatetime* own = m_pSymbolData->GetDateTimeBuffer();
  const qen::xdatetime* foreign = data->GetDateTimeBuffer();
  const size_t bars = own ? std::min<size_t>(count, static_cast<size_t>(m_pSymbolData->GetSize())) : 0;
  const size_t n = foreign ? static_cast<size_t>(data->GetSize()) : 0;
  if (n == 0 || field < 1 || field > 13) return true;

  const FieldReader reader{*data, field};
  const unsigned short period = data->m_nType;
  const PeriodKind kind = taf::ClassifyPeriod(period);
  size_t i = 0;
  for (size_t b = 0; b < bars; ++b) {
    const qen::xdatetime& t = own[b];
    double value = reader.IsPrice() && i > 0 ? reader.At(i - 1, t) : 0;  // the last price carries over
    if (kind == PeriodKind::kDay) {
      for (; i < n; ++i) {
        if (taf::SameDateGroup(period, foreign[i].get_date(), t.get_date())) {
          value = reader.At(i++, t);
          break;
        }
        if (foreign[i].get_date() > t.get_date()) break;
      }
    } else if (kind == PeriodKind::kMinute) {
      while (i < n && foreign[i] < t) ++i;
      // Past the last foreign bar its price carries on, not the one before it.
      if (i < n)
        value = reader.At(i, t);
      else if (reader.IsPrice())
        value = reader.At(n - 1, t);
    }
    out[b] = value;
  }
  return true;
}

bool TAF_Calculator::AlignValue(unsigned short period, const qen::xdatetime* times, const double* values,
                                unsigned n, double* out) {
  if (!times || !values || !out || n == 0 || !m_pSymbolData) return false;
  const qen::xdatetime* own = m_pSymbolData->GetDateTimeBuffer();
  const size_t bars = own ? static_cast<size_t>(m_pSymbolData->GetSize()) : 0;
  _ClearBuff(static_cast<unsigned>(bars), out);
  const PeriodKind kind = taf::ClassifyPeriod(period);
  size_t i = 0;
  for (size_t b = 0; b < bars; ++b) {
    if (b > 0) out[b] = out[b - 1];
    const qen::xdatetime& t = own[b];
    if (kind == PeriodKind::kDay) {
      for (; i < n; ++i) {
        if (taf::SameDateGroup(period, times[i].get_date(), t.get_date())) {
          out[b] = values[i];  // the cursor stays: later own bars of the group take it too
          break;
        }
        if (times[i].get_date() > t.get_date()) break;
      }
    } else if (kind == PeriodKind::kMinute) {
      while (i < n && times[i] < t) ++i;
      if (i < n) out[b] = values[i];
    }
  }
  return true;
}

namespace {

// The analysis item of a history field: 1-10 read 7000-7009, 11-14 read 7012-7015, 16-24 read
// 7016-7024; 0 for any other field.
unsigned short HistoryItemOfField(unsigned field) {
  if (field >= 1 && field <= 10) return static_cast<unsigned short>(7000 + field - 1);
  if (field >= 11 && field <= 14) return static_cast<unsigned short>(7001 + field);
  if (field >= 16 && field <= 24) return static_cast<unsigned short>(7000 + field);
  return 0;
}

// Places history values on own bars. `same_period`: a match moves the cursor past the entry;
// otherwise several own bars may take one entry.
struct HistoryAligner {
  const symbol_info& symbol;
  const qen::xdatetime* own;
  size_t bars;
  const qen::xdatetime* times;
  const double* values;
  size_t n;

  void ByDate(bool same_period, double* out) const {
    size_t i = 0;
    for (size_t b = 0; b < bars; ++b) {
      if (b > 0) out[b] = out[b - 1];
      for (; i < n; ++i) {
        if (times[i].get_date() == own[b].get_date()) {
          out[b] = values[same_period ? i++ : i];
          break;
        }
        if (times[i].get_date() > own[b].get_date()) break;
      }
    }
  }

  // Intraday entries match by date and time; the last entry (today's live one) also matches an
  // own bar of its date whose trading-minute slot of `slot` minutes it falls in.
  void ByTime(bool same_period, int slot, double* out) const {
    size_t i = 0;
    for (size_t b = 0; b < bars; ++b) {
      if (b > 0) out[b] = out[b - 1];
      for (; i < n; ++i) {
        if (times[i] == own[b]) {
          out[b] = values[same_period ? i++ : i];
          break;
        }
        if (times[i] > own[b]) {
          if (i + 1 == n && InSameSlot(times[i], own[b], slot)) out[b] = values[same_period ? i++ : i];
          break;
        }
      }
    }
  }

  bool InSameSlot(const qen::xdatetime& entry, const qen::xdatetime& bar, int slot) const {
    if (entry.get_date() != bar.get_date()) return false;
    const int bar_pos = QuoApi::GetMinPosByTradeTime(symbol, bar.get_time());
    const int entry_pos = QuoApi::GetMinPosByTradeTime(symbol, entry.get_time());
    return (bar_pos + slot) / slot == (entry_pos + 1) / slot;
  }
};

}  // namespace

bool TAF_Calculator::AlignSymbolTAYunHistoryData(XTAYunHistory* history, unsigned field, unsigned count,
                                                 double* out) {
  _ClearBuff(count, out);
  const unsigned short item = HistoryItemOfField(field);
  if (!m_pSymbolData || !history || !out || item == 0) return false;
  const int size = history->GetSize();
  if (size <= 0 || static_cast<size_t>(size) != history->m_vDatetime.size()) return false;
  qen::block<double> values;
  if (!history->GetItemDataBuffer(values, item, 0, size) || values.size() < static_cast<size_t>(size)) return false;
  return history->m_nType == m_pSymbolData->m_nType
             ? AlignSymbolTAYunHistoryDataSameHistory(history, values.data(), count, out)
             : AlignSymbolTAYunHistoryDataDiffHistory(history, values.data(), count, out);
}

namespace {

// The aligner of one value per history record onto the own bars; empty without own data, values
// or one time per record.
std::optional<HistoryAligner> AlignerOf(const XTAData* own_data, const XTAYunHistory* history, const double* values,
                                        unsigned count) {
  if (!own_data || !history || !values) return std::nullopt;
  const int size = history->GetSize();
  if (size <= 0 || static_cast<size_t>(size) != history->m_vDatetime.size()) return std::nullopt;
  const qen::xdatetime* own = own_data->GetDateTimeBuffer();
  const size_t bars = own ? std::min<size_t>(count, static_cast<size_t>(own_data->GetSize())) : 0;
  return HistoryAligner{own_data->m_symbol, own, bars, history->m_vDatetime.data(), values, static_cast<size_t>(size)};
}

}  // namespace

bool TAF_Calculator::AlignSymbolTAYunHistoryDataSameHistory(XTAYunHistory* history, const double* values,
                                                           unsigned count, double* out) {
  _ClearBuff(count, out);
  const auto aligner = AlignerOf(m_pSymbolData, history, values, count);
  if (!aligner || !out) return false;
  const unsigned short period = m_pSymbolData->m_nType;
  if (taf::ClassifyPeriod(period) == PeriodKind::kDay)
    aligner->ByDate(true, out);
  else
    aligner->ByTime(true, SlotMinutes(period), out);
  return true;
}

bool TAF_Calculator::AlignSymbolTAYunHistoryDataDiffHistory(XTAYunHistory* history, const double* values,
                                                           unsigned count, double* out) {
  _ClearBuff(count, out);
  const auto aligner = AlignerOf(m_pSymbolData, history, values, count);
  if (!aligner || !out) return false;
  if (taf::ClassifyPeriod(history->m_nType) == PeriodKind::kDay)
    aligner->ByDate(false, out);
  else
    aligner->ByTime(false, SlotMinutes(std::max(m_pSymbolData->m_nType, history->m_nType)), out);
  return true;
}
