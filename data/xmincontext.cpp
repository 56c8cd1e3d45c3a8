/*
 * Keeps one symbol's minute data for a list of days, with a previous close and an average volume
 * for each day. ChangeSymbol sets the symbol and makes the day objects; UpdateData then requests
 * and reads their minutes, and fills the two figures from the live record for the trading day and
 * from day bars for past days. m_bufPreClose and m_bufAvgVolume run parallel to m_vMinData, one
 * slot a day. Minutes have to be read before the figures, because an index's average prices are
 * worked out from both. The dates are expected in ascending order, since the first one anchors the
 * day-bar range.
 */
#include "data/xmincontext.h"

#include <algorithm>
#include <deque>

#include "base/common/xstr.h"
#include "data/record_fields.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "quote/module/q_types.h"
#include "quote/series/q_price.h"
#include "quote/series/q_dividen.h"

using ketsu::value_as;

namespace {

constexpr uint16_t day_bars = 101;
// Past days are compared with the volumes of up to this many trading days before them.
constexpr int volume_base_days = 5;
// Day bars asked for before the first held day: its previous close and volume base.
constexpr int days_before = 6;

bool is_empty(const symbol_info& symbol) { return symbol.market == 0 && symbol.code.empty(); }

void fill(qen::block<double>& column, double value) { std::fill_n(column.data(), column.size(), value); }

}  // namespace

void XMinContext::zero_snapshot()
{
    m_fPreClose = m_fPrice = m_fOpen = m_fHigh = m_fLow = m_fItem191 = m_fItem192 = 0;
    m_fAvgVolume = m_fChange = m_fChangeRatio = 0;
    m_dAllvo = m_dItem213 = m_dTurnover = 0;
}

void XMinContext::Clear()
{
    m_vMinData.clear();
    zero_snapshot();
}

void XMinContext::ChangeSymbol(const symbol_info& symbol, const std::vector<qen::xdate>& dates)
{
    Clear();
    m_symbol = symbol;
    m_bufPreClose.resize(dates.size());
    m_bufAvgVolume.resize(dates.size());
    m_csName = XStr::ASC2UNC(QuoApi::GetSymbolName(symbol));
    m_bIndex = QuoApi::SymbolIsIndex(symbol) ? 1 : 0;
    m_nPriceDigit = QuoApi::GetSymbolPriceDigit(symbol);
    m_nVolUnit = QuoApi::GetSymbolVolUnit(symbol);
    QuoApi::GetSymbolTradeDate(symbol, m_tradeDate);
    m_nTotalMin = QuoApi::GetTotalMinCount(symbol);
    // The total minute count has to be known by now, as each day is made with it. UpdateData later
    // treats a past day whose count has reached its capacity as complete.
    for (const qen::xdate& date : dates) {
        auto day = std::make_shared<XMinData>(m_nTotalMin);
        day->m_symbol = symbol;
        day->m_date = date;
        m_vMinData.push_back(std::move(day));
    }
}

void XMinContext::UpdateData(bool force)
{
    if (is_empty(m_symbol) || m_vMinData.empty())
        return;
    m_bufPreClose.resize(m_vMinData.size());
    m_bufAvgVolume.resize(m_vMinData.size());
    // Zeroed on each update, so a day that neither the live record nor a day bar supplies shows 0
    // rather than an old figure.
    fill(m_bufPreClose, 0);
    fill(m_bufAvgVolume, 0);
    bool past_days = false;
    for (auto it = m_vMinData.rbegin(); it != m_vMinData.rend(); ++it) {
        XMinData& day = **it;
        if (day.m_date != m_tradeDate) {
            // Set before the skip below: a complete day needs no new minutes, but its slots were
            // just zeroed and ReadHistoryData has to fill them again.
            past_days = true;
            if (!force && day.m_nCount == day.m_nCapacity)
                continue;  // a complete past day does not change
        }
        // Not waited for: what arrives later is read by a later call.
        NetApi::RequestMin(m_symbol, day.m_date, force);
        day.ReadMinData();
    }
    // Runs after the loop, since CalcIndexAvgPrice does nothing for a day without minutes. Its
    // result is not checked, so past days are still served when there is no live record.
    ReadMemoryData();
    if (past_days) {
        NetApi::RequestHistory(m_symbol, day_bars, m_vMinData.front()->m_date, days_before, force);
        ReadHistoryData();
    }
}

bool XMinContext::ReadMinData(const qen::xdate& date)
{
    std::shared_ptr<XMinData> day;
    if (!GetMinDataByDate(date, day) || !day->ReadMinData())
        return false;
    // The minutes just read need their index average prices worked out again. The previous close
    // is the one already in the slot, so an earlier UpdateData has to have filled it.
    size_t slot = 0;
    if (day_slot(date, slot))
        CalcIndexAvgPrice(m_bufPreClose[slot], day);
    return true;
}

bool XMinContext::ReadMemoryData()
{
    qen::rs::recordset live;
    if (QuoApi::GetMemoryRecordsetByItemno(live, m_symbol, {102, 103, 106, 320, 104, 107, 108, 221, 191, 192, 201,
                                                            202, 257, 213, 203}) != 0 ||
        !ketsu::has_records(live))
        return false;
    // Futures markets take item 320 as the previous close and others item 106; both are requested,
    // and the one that does not apply is ignored.
    const bool settles = q_is_futures_market(m_symbol.market);
    qen::xdate date;
    const bool read = ketsu::visit_fields(live.get_record(0), [&](uint16_t item, const qen::rs::field& v) {
        switch (item) {
        case 102: date = value_as<qen::xdate>(v); break;
        case 103: m_fPrice = value_as<float>(v); break;
        case 106: if (!settles) m_fPreClose = value_as<float>(v); break;
        case 320: if (settles) m_fPreClose = value_as<float>(v); break;
        case 104: m_fOpen = value_as<float>(v); break;
        case 107: m_fHigh = value_as<float>(v); break;
        case 108: m_fLow = value_as<float>(v); break;
        case 221: m_fAvgVolume = value_as<float>(v); break;
        case 191: m_fItem191 = value_as<float>(v); break;
        case 192: m_fItem192 = value_as<float>(v); break;
        case 201: m_fChange = value_as<float>(v); break;
        case 202: m_fChangeRatio = value_as<float>(v); break;
        case 257: m_dAllvo = value_as<double>(v); break;
        case 213: m_dItem213 = value_as<double>(v); break;
        case 203: m_dTurnover = value_as<double>(v); break;
        default: break;
        }
    });
    if (!read)
        return false;
    size_t slot = 0;
    // A live date outside the day list still updates the snapshot fields, but no slot.
    if (day_slot(date, slot)) {
        m_bufPreClose[slot] = m_fPreClose;
        m_bufAvgVolume[slot] = m_fAvgVolume;
        CalcIndexAvgPrice(m_fPreClose, m_vMinData[slot]);
    }
    return true;
}

bool XMinContext::ReadHistoryData()
{
    if (m_vMinData.empty())
        return false;
    if (std::all_of(m_vMinData.begin(), m_vMinData.end(), [&](const auto& d) { return d->m_date == m_tradeDate; }))
        return true;
    int count = 0;
    if (QuoApi::GetHistoryCount(count, m_symbol, day_bars) != 0)
        return false;
    const int first = QuoApi::GetHistoryPosByDate(m_symbol, day_bars, m_vMinData.front()->m_date);
    if (first < 0)
        return false;
    qen::rs::recordset bars;
    // Starts up to six bars before the first day and reads six more than there are days: for 5
    // days with the first at position 200, bars 194 to 204. The count relies on the days following
    // one another without gaps in the history.
    if (QuoApi::GetHistoryByPos(bars, m_symbol, day_bars, std::max(first - days_before, 0),
                                static_cast<int>(m_vMinData.size()) + days_before, DividenMode{}) != 0 ||
        !ketsu::has_records(bars))
        return false;
    double previous_close = 0;
    std::deque<double> volumes;  // of the records before the current one, at most five
    for (uint32_t i = 0; i < bars.get_reccount(); ++i) {
        qen::xdate date;
        double close = 0, volume = 0;
        const bool read = ketsu::visit_fields(bars.get_record(static_cast<int>(i)),
                                              [&](uint16_t item, const qen::rs::field& v) {
                                                  if (item == 102)
                                                      date = value_as<qen::xdate>(v);
                                                  else if (item == 105)
                                                      close = value_as<double>(v);
                                                  else if (item == 211 || item == 212)
                                                      volume = value_as<double>(v);
                                              });
        if (!read)
            return false;
        size_t slot = 0;
        // The slot is filled before this bar joins the queue, so the previous close and the
        // volumes are those of earlier bars. The trading day is left to ReadMemoryData.
        if (date != m_tradeDate && day_slot(date, slot)) {
            m_bufPreClose[slot] = previous_close;
            CalcIndexAvgPrice(previous_close, m_vMinData[slot]);
            double sum = 0;
            for (const double v : volumes)
                sum += v;
            // One more than the days summed: a day with five earlier days divides by 6.
            m_bufAvgVolume[slot] = volumes.empty() ? 0 : sum / static_cast<double>(volumes.size() + 1);
        }
        volumes.push_back(volume);
        if (volumes.size() > volume_base_days)
            volumes.pop_front();
        previous_close = close;
    }
    return true;
}

void XMinContext::CalcIndexAvgPrice(double pre_close, std::shared_ptr<XMinData>& day)
{
    if (!m_bIndex || !day || day->m_nCount == 0)
        return;
    const bool counted = QuoApi::SupportIndexCount(m_symbol);
    const bool priced = price_to_int(m_nPriceDigit, static_cast<float>(pre_close)) != 0;
    for (int i = 0; i < day->m_nCount; ++i) {
        const size_t at = static_cast<size_t>(i);
        if (counted && priced) {
            // Item 254 acts as a ratio to the previous close: 3000 and 0.01 give 3030. Without
            // index counts, or when the previous close comes to 0 as an integer price, the
            // averages and item 256 are zeroed instead.
            day->m_bufAvgPrice[at] = pre_close * (1 + day->m_bufItem254[at]);
        } else {
            day->m_bufAvgPrice[at] = 0;
            day->m_bufItem256[at] = 0;
        }
    }
}

int XMinContext::GetMinDataPosByDate(const qen::xdate& date) const
{
    for (size_t i = 0; i < m_vMinData.size(); ++i)
        if (m_vMinData[i]->m_date == date)
            return static_cast<int>(i);
    return -1;
}

bool XMinContext::GetMinDataByPos(int pos, std::shared_ptr<XMinData>& day) const
{
    if (pos < 0 || pos >= GetMinDataSize())
        return false;
    day = m_vMinData[static_cast<size_t>(pos)];
    return true;
}

bool XMinContext::GetMinDataByDate(const qen::xdate& date, std::shared_ptr<XMinData>& day) const
{
    // A date not found gives -1, which GetMinDataByPos rejects, leaving `day` as it was.
    return GetMinDataByPos(GetMinDataPosByDate(date), day);
}

void XMinContext::GetMinDateVector(std::vector<qen::xdate>& dates) const
{
    // Appends; what the caller's vector already holds stays.
    for (const auto& day : m_vMinData)
        dates.push_back(day->m_date);
}

bool XMinContext::day_slot(const qen::xdate& date, size_t& slot) const
{
    const int pos = GetMinDataPosByDate(date);
    // Both buffers are resized together, so checking one covers the other.
    if (pos < 0 || static_cast<size_t>(pos) >= m_bufPreClose.size())
        return false;
    slot = static_cast<size_t>(pos);
    return true;
}
