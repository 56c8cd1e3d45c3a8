// Records appended as bars. The fields of a record set are looked at once; each record is then
// read straight from its bytes, prices and sizes as the floats and doubles they are stored as.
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

struct field_plan {
    target to;
    qen::rs::rs_fieldinfo_t info;

    qen::rs::field view(unsigned char* record) const { return qen::rs::field(info.type, info.width, record + info.offset); }

    double number(unsigned char* record) const
    {
        const unsigned char* at = record + info.offset;
        if ((info.type == qen::rs::RS_FLOAT || info.type == qen::rs::RS_FLOAT2) && info.width == sizeof(float)) {
            float f;
            std::memcpy(&f, at, sizeof f);
            return f;
        }
        if (info.type == qen::rs::RS_DOUBLE && info.width == sizeof(double)) {
            double d;
            std::memcpy(&d, at, sizeof d);
            return d;
        }
        double v = 0;
        view(record).get(v);
        return v;
    }
};

}  // namespace

bool XTAData::MakeHistoryRecordset(qen::rs::recordset& rs)
{
    const uint32_t records = rs.get_reccount();
    const int fields = rs.get_fieldcount();
    if (!rs.is_valid() || records == 0 || fields == 0)
        return false;
    std::vector<field_plan> plan;
    plan.reserve(static_cast<size_t>(fields));
    for (int f = 0; f < fields; ++f) {
        const qen::rs::rs_fieldinfo_t* info = rs.get_fieldinfo(f);
        if (!info)
            return false;
        if (const target to = target_of(info->itemno); to != target::none)
            plan.push_back({to, *info});
    }

    const int first = m_nSize;
    Resize(m_nSize + static_cast<int>(records));
    // The new slots hold only what the records give: nothing of an earlier read stays in them.
    ZeroBars(first, m_nSize);
    const bool day_or_longer = ta_period::is_day_or_longer(m_nType);
    const bool index_intraday = m_bIndex && m_nType < 101;
    const double unit = VolumeDivisor();
    const uint8_t digits = static_cast<uint8_t>(std::min<uint32_t>(m_nPriceDigit, 8));
    int i = first;
    for (uint32_t r = 0; r < records; ++r) {
        unsigned char* record = rs.get_record_buffer(static_cast<int>(r));
        if (!record)
            break;
        m_vDatetime[i] = qen::xdatetime();
        for (const field_plan& p : plan) {
            switch (p.to) {
            case target::time: {
                qen::xtime t;
                p.view(record).get(t);
                m_vDatetime[i].set_time(t);
                break;
            }
            case target::date: {
                qen::xdate d;
                p.view(record).get(d);
                m_vDatetime[i].set_date(d);
                if (day_or_longer)
                    m_vDatetime[i].set_time(qen::xtime());
                break;
            }
            case target::latest: m_bufClose[i] = p.number(record); break;
            case target::close: {
                const auto close = static_cast<float>(p.number(record));
                if (price_is_valid(digits, close))
                    m_bufClose[i] = close;
                break;
            }
            case target::open: m_bufOpen[i] = p.number(record); break;
            case target::high: m_bufHigh[i] = p.number(record); break;
            case target::low: m_bufLow[i] = p.number(record); break;
            case target::up_count: p.view(record).get(m_bufUpCount[i]); break;
            case target::down_count: p.view(record).get(m_bufDnCount[i]); break;
            case target::even_count: p.view(record).get(m_bufEqCount[i]); break;
            case target::settlement: m_bufSettlePrice[i] = p.number(record); break;
            case target::volume:
                // An index keeps the volumes of its day bars as they come; its intraday bars
                // take theirs from the amount.
                if (!m_bIndex)
                    m_bufVolume[i] = std::max(p.number(record) / unit, 0.0);
                else if (m_nType >= 101)
                    m_bufVolume[i] = std::max(p.number(record), 0.0);
                break;
            case target::amount: {
                const double amount = p.number(record);
                if (index_intraday)
                    m_bufVolume[i] = std::max(amount / 10000, 0.0);
                m_bufAmount[i] = std::max(amount, 0.0);
                break;
            }
            case target::open_interest: m_bufOpenInterest[i] = p.number(record) / unit; break;
            case target::none: break;
            }
        }
        if (i == 0 || m_vDatetime[i - 1] < m_vDatetime[i])
            ++i;
        else
            ZeroBars(i, i + 1);  // the dropped record's values go with it
    }
    Resize(i);
    return true;
}
