#include "data/xbidata.h"

#include <cstdio>

#include "data/record_fields.h"
#include "data/xbidata_module.h"
#include "dmc/QuoApi.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "quote/module/q_module.h"
#include "quote/series/q_price.h"

using ketsu::value_as;

namespace {

constexpr uint16_t day_bars = 101;
const symbol_info reference_index{1, "399001"};
constexpr int reference_bars_max = 1000000;
constexpr int member_bars_max = 100000;
constexpr unsigned char forward_adjusted = 2;

const char* const prepare_failed = "\xB3\xF5\xCA\xBC\xBB\xAF\xB4\xED\xCE\xF3\xA1\xA3";  // 初始化错误。
// 正在计算 (%d) 成分权重
const char* const weighing_day = "\xD5\xFD\xD4\xDA\xBC\xC6\xCB\xE3 (%d) \xB3\xC9\xB7\xD6\xC8\xA8\xD6\xD8";
// 正在计算 (%d) 指数数据
const char* const computing_day = "\xD5\xFD\xD4\xDA\xBC\xC6\xCB\xE3 (%d) \xD6\xB8\xCA\xFD\xCA\xFD\xBE\xDD";

// The members' bar lists of the builds that ended on this thread, kept (up to a bound) for the
// next build: a build holds some megabytes of them at once and frees them together at its end,
// so that the allocator would give the pages back to the system every time and the next build
// would fault fresh ones in again (a worker thread's allocator gives back at once).
class spare_bar_lists {
public:
    std::vector<xbi_bar_t> take()
    {
        if (m_lists.empty()) return {};
        std::vector<xbi_bar_t> bars = std::move(m_lists.back());
        m_lists.pop_back();
        m_bytes -= bars.capacity() * sizeof(xbi_bar_t);
        bars.clear();
        return bars;
    }
    void give(std::vector<xbi_bar_t>&& bars)
    {
        const size_t bytes = bars.capacity() * sizeof(xbi_bar_t);
        if (bytes == 0 || m_bytes + bytes > kMaxBytes) return;
        m_bytes += bytes;
        m_lists.push_back(std::move(bars));
    }

private:
    static constexpr size_t kMaxBytes = size_t{32} << 20;
    std::vector<std::vector<xbi_bar_t>> m_lists;
    size_t m_bytes = 0;
};

spare_bar_lists& spare_bars()
{
    thread_local spare_bar_lists spares;
    return spares;
}

std::string with_date(const char* format, int date)
{
    char text[64];
    std::snprintf(text, sizeof text, format, date);
    return text;
}

// The bars of the records with a date above 0; false at a field without a description.
bool to_bars(const qen::rs::recordset& records, std::vector<xbi_bar_t>& bars)
{
    bars.reserve(bars.size() + records.get_reccount());
    for (uint32_t i = 0; i < records.get_reccount(); ++i) {
        xbi_bar_t bar;
        bool has_latest = false;  // item 103 gives the close where a record has it
        const bool read = ketsu::visit_fields(records.get_record(static_cast<int>(i)),
                                              [&](uint16_t item, const qen::rs::field& v) {
                                                  switch (item) {
                                                  case 102: bar.date = static_cast<int>(value_as<qen::xdate>(v).get_date()); break;
                                                  case 101: bar.time = static_cast<int>(value_as<qen::xtime>(v).get_time()); break;
                                                  case 104: bar.open = value_as<float>(v); break;
                                                  case 107: bar.high = value_as<float>(v); break;
                                                  case 108: bar.low = value_as<float>(v); break;
                                                  case 103: bar.close = value_as<float>(v); has_latest = true; break;
                                                  case 105: if (!has_latest) bar.close = value_as<float>(v); break;
                                                  case 211:
                                                  case 212: bar.volume = value_as<double>(v); break;
                                                  case 214:
                                                  case 216: bar.amount = value_as<double>(v); break;
                                                  default: break;
                                                  }
                                              });
        if (!read)
            return false;
        if (bar.date > 0)
            bars.push_back(bar);
    }
    return true;
}

// The one bar of a live record, when it converts to exactly one.
bool live_bar(const qen::rs::recordset& live, xbi_bar_t& bar)
{
    std::vector<xbi_bar_t> bars;
    if (!to_bars(live, bars) || bars.size() != 1)
        return false;
    bar = bars.front();
    return true;
}

// A live bar that adds today: later than the history's last bar and opened. A history
// without bars has nothing earlier, so its live bar adds its first day.
bool adds_a_day(const std::vector<xbi_bar_t>& history, const xbi_bar_t& bar)
{
    return (history.empty() || bar.date > history.back().date) && bar.open > 0;
}

// The entry under the cursor's rule: the last one dated on or before the date; null when
// there is none yet. Dates come in ascending order.
template <class T>
const T* on_or_before(const std::vector<T>& entries, int& pos, int date)
{
    while (static_cast<size_t>(pos) < entries.size() && entries[static_cast<size_t>(pos)].date <= date)
        ++pos;
    return pos == 0 ? nullptr : &entries[static_cast<size_t>(pos) - 1];
}

// The share entries of the member's share structure with a date and both counts above 0.
void read_shares(BISymbolData& member)
{
    qen::rs::recordset records;
    if (QuoApi::GetSymbolShrStruRecordset(records, member.symbol) >= 100 || !ketsu::has_records(records))
        return;
    const int date_field = records.get_fieldinfo_pos(102);
    const int allvo_field = records.get_fieldinfo_pos(257);
    const int total_field = records.get_fieldinfo_pos(259);
    if (date_field < 0 || allvo_field < 0)
        return;
    for (uint32_t i = 0; i < records.get_reccount(); ++i) {
        const int row = static_cast<int>(i);
        allvo_t entry;
        entry.date = static_cast<int>(value_as<qen::xdate>(records.get_field(row, date_field)).get_date());
        entry.allvo = value_as<float>(records.get_field(row, allvo_field));
        if (total_field >= 0)
            entry.total_shares = value_as<float>(records.get_field(row, total_field));
        if (entry.date > 0 && entry.allvo > 0 && entry.total_shares > 0)
            member.shares.push_back(entry);
    }
}

// `to` becomes a record set of the same fields and count holding copies of the records.
bool copy_records(const qen::rs::recordset& from, qen::rs::recordset& to)
{
    const uint16_t fields = from.get_fieldcount();
    std::vector<qen::rs::rs_fieldinfo_t> infos;
    for (int i = 0; i < fields; ++i)
        infos.push_back(*from.get_fieldinfo(i));
    const uint32_t count = from.get_reccount();
    to = qen::rs::recordset(fields, infos.data(), count);
    return to.set_reccount(count) && dm_copy_recordset(to, 0, from, 0, count);
}

const allvo_t* share_on(BISymbolData& member, int date)
{
    if (member.shares.empty())
        read_shares(member);
    return on_or_before(member.shares, member.share_pos, date);
}

// What a member brings to the day from its last bar on or before it. A member that did not trade
// on the day (suspended) stands at its last close all day and adds no volume or amount: its last
// bar's turnover belongs to the day it traded.
xbi_bar_t day_of(const xbi_bar_t& last, int date)
{
    if (last.date == date)
        return last;
    xbi_bar_t suspended = last;
    suspended.open = suspended.high = suspended.low = last.close;
    suspended.volume = suspended.amount = 0;
    return suspended;
}

}  // namespace

XBIData::XBIData() = default;

XBIData::XBIData(XBISink* sink) : m_pSink(sink) {}

XBIData::~XBIData()
{
    // The bar lists that no copied builder shares serve the thread's next build.
    m_vMembers.clear();
    for (auto& [symbol, data] : m_mapSymbolData)
        if (data.use_count() == 1) spare_bars().give(std::move(data->bars));
}

double XBIData::GetWeightValue(allvo_t&) { return 0; }

bool XBIData::Initialize(const qen::xdate& base_date, const std::vector<symbol_info>& members)
{
    m_vSymbols = members;
    m_nBaseDate = static_cast<int>(base_date.get_date());
    return true;
}

void XBIData::PushMessage(const std::string& text)
{
    if (!m_pSink)
        return;
    m_strMessage = text;
    m_pSink->OnMessage(m_strMessage);
}

void XBIData::Finished()
{
    if (m_pSink)
        m_pSink->OnFinished();
}

void XBIData::Clear() { m_dDivisor = 1.0; }

bool XBIData::Calculate()
{
    if (!Prepare()) {
        PushMessage(prepare_failed);
        return false;
    }
    bool weighed = false;
    for (const int date : m_vDates) {
        if (date < m_nBaseDate)
            continue;
        if (!weighed) {
            if (CalcFirstDay(date)) {
                weighed = true;
                m_nBaseDate = date;
                PushMessage(with_date(weighing_day, date));
            }
        } else if (CalcNewDay(date)) {
            PushMessage(with_date(computing_day, date));
        }
    }
    const bool created = CreateHistory();
    Finished();
    return created;
}

bool XBIData::Prepare()
{
    Clear();
    q_module& module = ketsu::index_history_module();  // made with the installation's main path
    module.add_market(1);
    module.add_market(2);
    // The module outlives the build: what it read of the files then may be stale now.
    ketsu::reload_index_history(reference_index);
    qen::rs::recordset records;
    if (module.get_history_by_pos(records, reference_index, day_bars, 0, reference_bars_max, DividenMode{}) != 0)
        return false;
    std::vector<xbi_bar_t> history;
    if (!to_bars(records, history))
        return false;
    for (const xbi_bar_t& bar : history)
        m_vDates.push_back(bar.date);
    qen::rs::recordset live;
    if (QuoApi::GetMemoryRecordsetByItemno(live, reference_index, {102, 101, 103, 104, 105, 107, 108, 211, 214, 106,
                                                                   320, 230, 231, 232, 323, 321}) != 0)
        return false;
    xbi_bar_t today;
    if (live_bar(live, today) && adds_a_day(history, today))
        m_vDates.push_back(today.date);
    return true;
}

bool XBIData::GetSymbolData(const symbol_info& symbol, std::shared_ptr<BISymbolData>& data,
                            unsigned char adjust_mode)
{
    if (const auto it = m_mapSymbolData.find(symbol); it != m_mapSymbolData.end()) {
        data = it->second;
        return true;
    }
    data = std::make_shared<BISymbolData>();
    data->symbol = symbol;
    m_mapSymbolData.emplace(symbol, data);

    BISymbolData& member = *data;
    member.bar_pos = 0;
    member.bars = spare_bars().take();
    qen::rs::recordset records;
    DividenMode mode;
    mode.mode = adjust_mode;
    ketsu::reload_index_history(symbol);  // read once per build, as stored now (see Prepare)
    if (ketsu::index_history_module().get_history_by_pos(records, symbol, day_bars, 0, member_bars_max, mode) != 0 ||
        !to_bars(records, member.bars))
        return true;
    qen::rs::recordset live;
    if (QuoApi::GetMemoryRecordsetByItemno(live, symbol, {102, 101, 103, 104, 107, 108, 211, 214}) != 0)
        return true;
    member.dividends.clear();
    QuoApi::GetSymbolDividenInfo(symbol, member.dividends);
    xbi_bar_t today;
    if (live_bar(live, today) && adds_a_day(member.bars, today)) {
        const qen::xdate date(static_cast<uint32_t>(today.date));
        for (float* price : {&today.open, &today.high, &today.low, &today.close})
            *price = QuoApi::DivForward(date, *price, member.dividends);
        if (today.close > 0)
            member.bars.push_back(today);
    }
    return true;
}

std::vector<BISymbolData*> XBIData::weigh_members(int date)
{
    // The members' entries are looked up once per build, in member order.
    if (m_vMembers.size() != m_vSymbols.size()) {
        m_vMembers.clear();
        for (const symbol_info& symbol : m_vSymbols) {
            std::shared_ptr<BISymbolData> data;
            GetSymbolData(symbol, data, forward_adjusted);
            m_vMembers.push_back(std::move(data));
        }
    }
    std::vector<std::pair<BISymbolData*, allvo_t>> counted;
    counted.reserve(m_vMembers.size());
    double sum = 0;
    for (const auto& data : m_vMembers) {
        BISymbolData& member = *data;
        const xbi_bar_t* bar = on_or_before(member.bars, member.bar_pos, date);
        const allvo_t* share = share_on(member, date);
        member.weight = 0;
        if (!bar || !share)
            continue;
        allvo_t entry = *share;
        sum += GetWeightValue(entry);
        counted.emplace_back(&member, entry);
    }
    std::vector<BISymbolData*> weighed;
    weighed.reserve(counted.size());
    for (auto& [member, entry] : counted) {
        member->weight = GetWeightValue(entry) / sum;
        if (member->weight != 0)
            weighed.push_back(member);
    }
    return weighed;
}

bool XBIData::CalcFirstDay(int date)
{
    for (BISymbolData* member : weigh_members(date))
        m_dDivisor += member->bars[static_cast<size_t>(member->bar_pos) - 1].close * member->weight;
    // The divisor started at 1: it is 1 + the weighted closes, over 1000.
    m_dDivisor /= 1000;
    return price_to_int(2, static_cast<float>(m_dDivisor)) != 0;
}

bool XBIData::CalcNewDay(int date)
{
    if (price_to_int(2, static_cast<float>(m_dDivisor)) == 0)
        return false;
    double open = 0, high = 0, low = 0, close = 0;
    xbi_bar_t index;
    index.date = date;
    for (BISymbolData* member : weigh_members(date)) {
        const xbi_bar_t bar = day_of(member->bars[static_cast<size_t>(member->bar_pos) - 1], date);
        open += bar.open * member->weight;
        high += bar.high * member->weight;
        low += bar.low * member->weight;
        close += bar.close * member->weight;
        index.volume += bar.volume / 100;
        index.amount += bar.amount;
    }
    index.open = static_cast<float>(open / m_dDivisor);
    index.high = static_cast<float>(high / m_dDivisor);
    index.low = static_cast<float>(low / m_dDivisor);
    index.close = static_cast<float>(close / m_dDivisor);
    m_vBars.push_back(index);
    return true;
}

bool XBIData::CreateHistory()
{
    dm_rec_info fields;
    if (!fields.append({102, 104, 105, 107, 108, 211, 214}))
        return false;
    const uint32_t count = static_cast<uint32_t>(m_vBars.size());
    qen::rs::recordset built(fields.fieldinfo_count(), fields.get_fieldinfo(), count);
    if (!built.is_valid() || !built.set_reccount(count))
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        const xbi_bar_t& bar = m_vBars[i];
        const int row = static_cast<int>(i);
        built.get_field(row, 0).set(qen::xdate(static_cast<uint32_t>(bar.date)));
        built.get_field(row, 1).set(bar.open);
        built.get_field(row, 2).set(bar.close);
        built.get_field(row, 3).set(bar.high);
        built.get_field(row, 4).set(bar.low);
        built.get_field(row, 5).set(bar.volume);
        built.get_field(row, 6).set(bar.amount);
    }
    return copy_records(built, m_rsResult);
}

bool XBIData::GetResult(qen::rs::recordset& out) { return copy_records(m_rsResult, out); }
