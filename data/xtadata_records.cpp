// Records appended as bars. The fields of a record set are looked at once; each field is then
// read as a column down the records, straight from their bytes (prices and sizes as the floats
// and doubles they are stored as), with its type decided once for the column rather than at
// every record. Records not later than the bar before are dropped afterwards, the bars after
// them moved down.
#include <algorithm>
#include <cstring>
#include <vector>

#include "data/ta_period.h"
#include "data/xtadata.h"
#include "quote/series/q_price.h"

namespace {

// Where the value of a field goes.
enum class target : uint8_t {
    none,
    time,
    date,
    latest,  // 103: the close
    close,   // 105: the close when it is a price
    open,
    high,
    low,
    up_count,
    down_count,
    even_count,
    settlement,
    volume,
    amount,
    open_interest,
};

target target_of(uint16_t item)
{
    switch (item) {
    case 101: return target::time;
    case 102: return target::date;
    case 103: return target::latest;
    case 105: return target::close;
    case 104: return target::open;
    case 107: return target::high;
    case 108: return target::low;
    case 230: return target::up_count;
    case 231: return target::down_count;
    case 232: return target::even_count;
    case 321: return target::settlement;
    case 211:
    case 212: return target::volume;
    case 214:
    case 216: return target::amount;
    case 323: return target::open_interest;
    default: return target::none;
    }
}

template <class T>
T load(const unsigned char* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// One field down `count` records of `stride` bytes from `first` (the first record's bytes).
struct column_reader {
    qen::rs::rs_fieldinfo_t info;
    const unsigned char* first;
    size_t stride;
    uint32_t count;

    const unsigned char* at(uint32_t r) const { return first + info.offset + r * stride; }
    qen::rs::field view(uint32_t r) const
    {
        return qen::rs::field(info.type, info.width, const_cast<unsigned char*>(at(r)));
    }
    bool is(uint8_t type, size_t width) const { return info.type == type && info.width == width; }

    // put(r, value) for every record, the value read as a double (0 when it does not read).
    template <class Put>
    void numbers(Put put) const
    {
        if ((is(qen::rs::RS_FLOAT, sizeof(float)) || is(qen::rs::RS_FLOAT2, sizeof(float)))) {
            for (uint32_t r = 0; r < count; ++r)
                put(r, static_cast<double>(load<float>(at(r))));
        } else if (is(qen::rs::RS_DOUBLE, sizeof(double))) {
            for (uint32_t r = 0; r < count; ++r)
                put(r, load<double>(at(r)));
        } else {
            for (uint32_t r = 0; r < count; ++r) {
                double v = 0;
                view(r).get(v);
                put(r, v);
            }
        }
    }

    // The counts into `out`; a record whose value does not read leaves its entry.
    void counts(unsigned int* out) const
    {
        if (is(qen::rs::RS_UINT32, sizeof(uint32_t))) {
            for (uint32_t r = 0; r < count; ++r)
                out[r] = load<uint32_t>(at(r));
        } else {
            for (uint32_t r = 0; r < count; ++r)
                view(r).get(out[r]);
        }
    }

    // put(r, packed) for every record, the date or time packed as it is kept (0 when it does not
    // read); `own` is the field type that holds it as a word of its own.
    template <class Value, class Put>
    void dates_or_times(uint8_t own, Put put) const
    {
        if (is(own, sizeof(uint32_t))) {
            for (uint32_t r = 0; r < count; ++r)
                put(r, Value(load<uint32_t>(at(r))));
        } else {
            for (uint32_t r = 0; r < count; ++r) {
                Value v;
                view(r).get(v);
                put(r, v);
            }
        }
    }
};

}  // namespace

bool XTAData::MakeHistoryRecordset(qen::rs::recordset& rs)
{
    const uint32_t records = rs.get_reccount();
    const int fields = rs.get_fieldcount();
    if (!rs.is_valid() || records == 0 || fields == 0)
        return false;
    std::vector<std::pair<target, qen::rs::rs_fieldinfo_t>> plan;
    plan.reserve(static_cast<size_t>(fields));
    for (int f = 0; f < fields; ++f) {
        const qen::rs::rs_fieldinfo_t* info = rs.get_fieldinfo(f);
        if (!info)
            return false;
        if (const target to = target_of(info->itemno); to != target::none)
            plan.emplace_back(to, *info);
    }
    // The records whose bytes the set holds: a short image ends the bars at its last whole one.
    uint32_t held = records;
    while (held > 0 && !rs.get_record_buffer(static_cast<int>(held - 1)))
        --held;

    const int first = m_nSize;
    // The new slots hold only what the records give: nothing of an earlier read stays in them.
    GrowZeroed(m_nSize + static_cast<int>(records));
    std::fill(m_vDatetime.begin() + first, m_vDatetime.end(), qen::xdatetime());
    const bool day_or_longer = ta_period::is_day_or_longer(m_nType);
    const bool index_intraday = m_bIndex && m_nType < 101;
    const double unit = VolumeDivisor();
    const uint8_t digits = static_cast<uint8_t>(std::min<uint32_t>(m_nPriceDigit, 8));
    qen::xdatetime* times = m_vDatetime.data() + first;
    auto slots = [first](qen::block<double>& column) { return column.data() + first; };
    double *open = slots(m_bufOpen), *high = slots(m_bufHigh), *low = slots(m_bufLow), *close = slots(m_bufClose),
           *volume = slots(m_bufVolume), *amount = slots(m_bufAmount), *open_interest = slots(m_bufOpenInterest),
           *settlement = slots(m_bufSettlePrice);
    const unsigned char* bytes = held > 0 ? rs.get_record_buffer(0) : nullptr;

    // The fields in their order in the record: where two write one column (103 and 105 the
    // close, the amount an index's intraday volume), the later one decides as it would record
    // by record.
    for (const auto& [to, info] : plan) {
        const column_reader in{info, bytes, rs.get_recsize(), held};
        switch (to) {
        case target::time:
            in.dates_or_times<qen::xtime>(qen::rs::RS_TIME, [&](uint32_t r, qen::xtime t) { times[r].set_time(t); });
            break;
        case target::date:
            in.dates_or_times<qen::xdate>(qen::rs::RS_DATE, [&](uint32_t r, qen::xdate d) {
                times[r].set_date(d);
                if (day_or_longer)
                    times[r].set_time(qen::xtime());
            });
            break;
        case target::latest: in.numbers([&](uint32_t r, double v) { close[r] = v; }); break;
        case target::close:
            in.numbers([&](uint32_t r, double v) {
                if (const auto price = static_cast<float>(v); price_is_valid(digits, price))
                    close[r] = price;
            });
            break;
        case target::open: in.numbers([&](uint32_t r, double v) { open[r] = v; }); break;
        case target::high: in.numbers([&](uint32_t r, double v) { high[r] = v; }); break;
        case target::low: in.numbers([&](uint32_t r, double v) { low[r] = v; }); break;
        case target::up_count: in.counts(m_bufUpCount.data() + first); break;
        case target::down_count: in.counts(m_bufDnCount.data() + first); break;
        case target::even_count: in.counts(m_bufEqCount.data() + first); break;
        case target::settlement: in.numbers([&](uint32_t r, double v) { settlement[r] = v; }); break;
        case target::volume:
            // An index keeps the volumes of its day bars as they come; its intraday bars
            // take theirs from the amount.
            if (!m_bIndex)
                in.numbers([&](uint32_t r, double v) { volume[r] = std::max(v / unit, 0.0); });
            else if (m_nType >= 101)
                in.numbers([&](uint32_t r, double v) { volume[r] = std::max(v, 0.0); });
            break;
        case target::amount:
            in.numbers([&](uint32_t r, double v) {
                if (index_intraday)
                    volume[r] = std::max(v / 10000, 0.0);
                amount[r] = std::max(v, 0.0);
            });
            break;
        case target::open_interest: in.numbers([&](uint32_t r, double v) { open_interest[r] = v / unit; }); break;
        case target::none: break;
        }
    }

    int kept = first;
    for (uint32_t r = 0; r < held; ++r) {
        const int slot = first + static_cast<int>(r);
        if (kept > 0 && !(m_vDatetime[kept - 1] < m_vDatetime[slot]))
            continue;
        if (kept != slot) {
            CopyData(kept, *this, slot);
            m_vDatetime[kept] = m_vDatetime[slot];
        }
        ++kept;
    }
    // The dropped records' values go with them.
    ZeroBars(kept, first + static_cast<int>(held));
    Resize(kept);
    return true;
}
