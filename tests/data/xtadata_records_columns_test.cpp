// Bars made from records a column at a time against the same bars made a record at a time (each
// record's fields looked up and converted one by one, as the bars were first made): over
// histories of every kind the two give the very same bars, bit for bit, and leave the same
// zeroes behind them.
#include <cstring>
#include <string>

#include "data/ta_period.h"
#include "data/xtadata.h"
#include "quote/series/q_price.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

// The bars of a record set made record by record, each field read through its field view.
struct record_by_record : XTAData {
    // Appends one bar for each record that is later than the bar before it. The room for every
    // record is taken first, and the surplus is cut off at the end. A set that is invalid or has
    // no records or fields returns false before anything in the object changes.
    bool Make(qen::rs::recordset& rs)
    {
        const uint32_t records = rs.get_reccount();
        if (!rs.is_valid() || records == 0 || rs.get_fieldcount() == 0)
            return false;
        // Bars already held stay in front. With two bars held and six records, slots 2 to 7 are
        // prepared and the first record is tried in slot 2.
        const int first = m_nSize;
        Resize(m_nSize + static_cast<int>(records));
        // A grown slot may still hold an earlier read's values, and a column that no field of this
        // set writes would show them.
        ZeroBars(first, m_nSize);
        const double unit = VolumeDivisor();
        const auto digits = static_cast<uint8_t>(std::min<uint32_t>(m_nPriceDigit, 8));
        // The slot being filled, which falls behind r as soon as a record is dropped, because the
        // next record then reuses the slot.
        int i = first;
        for (uint32_t r = 0; r < records; ++r) {
            const qen::rs::record record = rs.get_record(static_cast<int>(r));
            // A record without a buffer ends the reading; the bars made up to there are kept and
            // the call still returns true.
            if (!record.get_buffer())
                break;
            // The slot may carry the date of a record dropped just before. Without this reset, a
            // set with no date field would compare that old date below.
            m_vDatetime[i] = qen::xdatetime();
            for (int f = 0; f < rs.get_fieldcount(); ++f) {
                const qen::rs::field field = record.get_field(f);
                double v = 0;
                // Date and time fields leave v at zero and are read through their own types in
                // cases 101 and 102.
                const bool number = field.get_type() != qen::rs::RS_DATE && field.get_type() != qen::rs::RS_TIME;
                if (number)
                    field.get(v);
                switch (rs.get_fieldinfo(f)->itemno) {
                case 101: {
                    qen::xtime t;
                    field.get(t);
                    m_vDatetime[i].set_time(t);
                    break;
                }
                case 102: {
                    qen::xdate d;
                    field.get(d);
                    m_vDatetime[i].set_date(d);
                    // A day or longer bar loses its time here, but a 101 field placed after the
                    // date sets it again. In the snapshot layout 102 comes before 101, so a day
                    // bar there ends up with 101530 as its time.
                    if (ta_period::is_day_or_longer(m_nType))
                        m_vDatetime[i].set_time(qen::xtime());
                    break;
                }
                // The latest price is stored as a provisional close. A valid 105 later in the
                // record replaces it, so the order of these two fields matters.
                case 103: m_bufClose[i] = v; break;
                case 105:
                    // With two digits 0.004 is not a valid price, so the close stays as it was:
                    // the value from 103, or zero when the set has no 103. The value is narrowed
                    // to float both for the check and for the store, and the column reader has to
                    // match that to the bit.
                    if (price_is_valid(digits, static_cast<float>(v)))
                        m_bufClose[i] = static_cast<float>(v);
                    break;
                case 104: m_bufOpen[i] = v; break;
                case 107: m_bufHigh[i] = v; break;
                case 108: m_bufLow[i] = v; break;
                // The counts are read straight into the column's own element type, not by way of
                // v.
                case 230: field.get(m_bufUpCount[i]); break;
                case 231: field.get(m_bufDnCount[i]); break;
                case 232: field.get(m_bufEqCount[i]); break;
                case 321: m_bufSettlePrice[i] = v; break;
                case 211:
                case 212:
                    // For an index below type 101 neither branch applies, and the volume is left
                    // to the amount field. Negative volumes become zero.
                    if (!m_bIndex)
                        m_bufVolume[i] = std::max(v / unit, 0.0);
                    else if (m_nType >= 101)
                        m_bufVolume[i] = std::max(v, 0.0);
                    break;
                case 214:
                case 216:
                    // An amount of 6e8 gives an index minute bar a volume of 60000, while the
                    // amount itself is stored in full below.
                    if (m_bIndex && m_nType < 101)
                        m_bufVolume[i] = std::max(v / 10000, 0.0);
                    m_bufAmount[i] = std::max(v, 0.0);
                    break;
                // Unlike volume and amount this is not held at zero, so a negative open interest
                // stays negative.
                case 323: m_bufOpenInterest[i] = v / unit; break;
                default: break;
                }
            }
            // The comparison is with the last bar kept, not the last record read, and slot 0 has
            // nothing before it to compare with. A dropped record has already written its values,
            // so the slot is zeroed again: the next record may leave the close unset, and the last
            // dropped one must leave zeroes beyond the bars.
            if (i == 0 || m_vDatetime[i - 1] < m_vDatetime[i])
                ++i;
            else
                ZeroBars(i, i + 1);
        }
        Resize(i);
        return true;
    }
};

struct field_spec {
    uint16_t item;
    uint8_t type = 0;  // 0: the item's own type and width
    uint8_t width = 0;
};

// A record set of the fields with one record per row; dates and times as packed numbers.
qen::rs::recordset typed_records(const std::vector<field_spec>& fields, const std::vector<std::vector<double>>& rows)
{
    // The layout has to be complete before the record set is made, since the set takes its field
    // count and field descriptions from it.
    dm_rec_info info;
    for (const field_spec& f : fields)
        f.type ? info.append(f.item, f.type, f.width) : info.append(f.item);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), static_cast<uint32_t>(rows.size()));
    rs.set_reccount(static_cast<uint32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        // A row may be shorter than the field list; blanking first gives the fields it does not
        // reach a defined content.
        rs.set_record_blank(row);
        // Stops at the shorter of the two lists, so surplus values in a row are ignored.
        for (size_t i = 0; i < fields.size() && i < rows[r].size(); ++i) {
            qen::rs::field f = rs.get_field(row, static_cast<int>(i));
            const double v = rows[r][i];
            // The field's actual type decides, not its item. Item 102 declared as RS_INT32 gets
            // the plain number 20240311, and a text field gets the digits of the whole part.
            if (f.get_type() == qen::rs::RS_TIME)
                f.set(qen::xtime(static_cast<uint32_t>(v)));
            else if (f.get_type() == qen::rs::RS_DATE)
                f.set(qen::xdate(static_cast<uint32_t>(v)));
            else if (f.get_type() == qen::rs::RS_TEXT)
                f.set(std::to_string(static_cast<long long>(v)));
            else
                f.set(v);
        }
    }
    return rs;
}

// The defaults describe a stock's day bars, so a history written with {} uses them and {1} changes
// the type alone.
struct settings {
    uint16_t type = 101;
    bool index = false;
    int32_t unit = 100;
    uint32_t digits = 2;
};

// Has to run before the first read, because both readers take the type, index flag, volume unit
// and digits from the object while they convert.
template <class Data>
void apply(Data& d, const settings& s)
{
    d.m_nType = s.type;
    d.m_bIndex = s.index;
    d.m_nVolUnit = s.unit;
    d.m_nPriceDigit = s.digits;
}

template <class T>
bool same_bits(const T* a, const T* b, size_t n)
{
    // Comparing bytes also tells 0.0 from -0.0, which == would not. The test for n keeps memcmp
    // from being handed the pointers of empty columns.
    return n == 0 || std::memcmp(a, b, n * sizeof(T)) == 0;
}

// Both objects' bars and every slot the reads wrote, within the columns' room.
void expect_same_bars(XTAData& columns, XTAData& records, const char* name, size_t written)
{
    // The loop below indexes both objects by one size. A failed ASSERT leaves this helper but not
    // the test that called it.
    ASSERT_EQ(columns.GetSize(), records.GetSize()) << name;
    const int size = columns.GetSize();
    for (int i = 0; i < size; ++i)
        ASSERT_EQ(columns.m_vDatetime[i], records.m_vDatetime[i]) << name << " bar " << i;
    // Growing within the room shows what the slots beyond the bars hold.
    columns.Resize(static_cast<int>(written));
    records.Resize(static_cast<int>(written));
    for (auto column : {&XTAData::m_bufOpen, &XTAData::m_bufHigh, &XTAData::m_bufLow, &XTAData::m_bufClose,
                        &XTAData::m_bufVolume, &XTAData::m_bufAmount, &XTAData::m_bufOpenInterest,
                        &XTAData::m_bufSettlePrice})
        EXPECT_TRUE(same_bits((columns.*column).data(), (records.*column).data(), written)) << name;
    // The counts need their own loop because their element type differs from that of the price
    // columns, and a braced list must hold one type.
    for (auto column : {&XTAData::m_bufUpCount, &XTAData::m_bufDnCount, &XTAData::m_bufEqCount})
        EXPECT_TRUE(same_bits((columns.*column).data(), (records.*column).data(), written)) << name;
    // The callers look at the size afterwards, so the bars' own count is put back.
    columns.Resize(size);
    records.Resize(size);
}

TEST(KLineRecordsByColumn, TheSameBarsAsRecordByRecord)
{
    using namespace qen::rs;
    const std::vector<field_spec> day = {{102}, {104}, {107}, {108}, {105}, {211}, {214}};
    // The snapshot's layout, as today's bar is made from it.
    const std::vector<field_spec> snapshot = {{102}, {101}, {103}, {104}, {105}, {107}, {108}, {211},
                                              {214}, {106}, {320}, {230}, {231}, {232}, {323}, {321}};
    const std::vector<field_spec> minute = {{102}, {101}, {104}, {107}, {108}, {105}, {211}, {214}};
    // Types the stores do not write but a record set may carry.
    const std::vector<field_spec> odd = {{102, RS_INT32, 4},   {101, RS_TEXT, 8},   {104, RS_DOUBLE, 8},
                                         {105, RS_INT32, 4},   {107, RS_TEXT, 12},  {211, RS_UINT64, 8},
                                         {214, RS_INT16, 2},   {230, RS_UINT16, 2}, {231, RS_DOUBLE, 8},
                                         {232, RS_UINT32, 4},  {321, RS_FLOAT2, 4}, {323, RS_INT32, 4}};
    struct history {
        const char* name;
        settings set;
        std::vector<field_spec> fields;
        std::vector<std::vector<double>> rows;
    };
    // Each row lists its values in the order of the history's fields. The dates 0311, 0312, 0312,
    // 0308, 0313, 0313 should leave three bars on an empty object.
    const history histories[] = {
        {"one bar", {}, day, {{20240311, 10.01, 10.5, 9.87, 10.23, 123456, 1.25e6}}},
        {"adjusted prices off the price grid",
         {},
         day,
         {{20240311, 9.8734, 10.0061, 9.7012, 9.9177, 1000, 1e4}, {20240312, 10.1234567, 10.2, 10, 10.0001, 2000, 2e4}}},
        {"repeats and a step back are dropped",
         {},
         day,
         {{20240311, 10, 11, 9, 10.5, 100, 1000},
          {20240312, 11, 12, 10, 11.5, 200, 2000},
          {20240312, 21, 22, 20, 21.5, 300, 3000},
          {20240308, 31, 32, 30, 31.5, 400, 4000},
          {20240313, 12, 13, 11, 12.5, 500, 5000},
          {20240313, 41, 42, 40, 41.5, 600, 6000}}},
        {"undated records after a dated one", {}, day, {{20240311, 1, 1, 1, 1, 1, 1}, {0, 2, 2, 2, 2, 2, 2}, {0, 3, 3, 3, 3, 3, 3}}},
        {"a close of zero, negative sizes",
         {},
         day,
         {{20240311, 10, 11, 9, 0.004, -100, -1000}, {20240312, 10, 11, 9, 0, 5, 50}}},
        {"volume in lots of ten", {101, false, 10}, day, {{20240311, 10, 11, 9, 10.5, 12345, 1e5}}},
        {"index day bars", {101, true}, day, {{20240311, 3000, 3010, 2990, 3005, 5e8, 6e10}, {20240312, 3001, 3011, 2991, 3006, 4e8, 5e10}}},
        {"index minute bars", {1, true}, minute, {{20240311, 93100, 3000, 3010, 2990, 3005, 5e6, 6e8}, {20240311, 93200, 3001, 3011, 2991, 3006, 4e6, 5e8}}},
        {"stock minute bars with a repeated minute",
         {1},
         minute,
         {{20240311, 93100, 10, 11, 9, 10.5, 100, 1000}, {20240311, 93100, 11, 12, 10, 11.5, 200, 2000}, {20240311, 93200, 12, 13, 11, 12.5, 300, 3000}}},
        {"today's snapshot as a day bar",
         {101, false, 100, 3},
         snapshot,
         {{20240315, 101530, 10.123, 10.001, 0, 10.2, 9.9, 123400, 1.25e6, 9.95, 0, 12, 3, 1, 700, 10.05}}},
        {"week bars with the snapshot's fields", {102}, snapshot, {{20240315, 101530, 10.1, 10, 10.1, 10.2, 9.9, 1e4, 1e5, 9.95, 0, 1, 2, 3, 4, 5}}},
        {"fields of other types", {101, false, 100, 2}, odd,
         {{20240311, 93000, 10.5, 11, 20240311, 1234, 500, 7, 8, 9, 10.25, 600},
          {20240312, 0, 11.5, 12, 77, 4321, -5, 70, 80, 90, 11.25, -600}}},
    };
    for (const history& h : histories) {
        // The second pass puts the records behind two bars, the last dated 20240312, so records up
        // to that day are dropped there even when the first pass kept them.
        for (const bool after_bars : {false, true}) {
            XTAData columns;
            record_by_record records;
            apply(columns, h.set);
            apply(records, h.set);
            qen::rs::recordset rs = typed_records(h.fields, h.rows);
            // An earlier read's values in the room the records take, and bars they are appended to.
            qen::rs::recordset before = typed_records(day, {{20240301, 1, 2, 3, 4, 5, 6}, {20240312, 7, 8, 9, 10, 11, 12}});
            // Twelve records give more room than any case needs: the longest history has six
            // records, and at most two bars stand before it.
            qen::rs::recordset wide = typed_records(snapshot, std::vector<std::vector<double>>(
                                                                 12, {20240301, 93000, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
            ASSERT_TRUE(columns.MakeHistoryRecordset(wide));
            ASSERT_TRUE(records.Make(wide));
            columns.Resize(0);
            records.Resize(0);
            if (after_bars) {
                ASSERT_TRUE(columns.MakeHistoryRecordset(before));
                ASSERT_TRUE(records.Make(before));
            }
            // The bars already there plus one slot for each record offered is as far as the record
            // reader can write, even when most of the records are dropped.
            const size_t written = static_cast<size_t>(columns.GetSize()) + h.rows.size();
            ASSERT_EQ(columns.MakeHistoryRecordset(rs), records.Make(rs)) << h.name;
            expect_same_bars(columns, records, h.name, written);
            // Two empty results would also compare equal, so at least one bar is required.
            EXPECT_GT(columns.GetSize(), 0) << h.name;
        }
    }
}

// A cleared object keeps its columns' storage and what it held: records that need more room than
// it has leave none of that in the new bars either.
TEST(KLineRecordsByColumn, BarsBeyondTheRoomAfterAClear)
{
    // Each row has five values whose date number and prices rise by one, so open and close differ
    // from row to row.
    auto rows = [](int n, double base) {
        std::vector<std::vector<double>> out;
        for (int i = 0; i < n; ++i)
            out.push_back({20200101.0 + i, base + i, base + i + 1, 7, 8});
        return out;
    };
    XTAData columns;
    record_by_record records;
    qen::rs::recordset earlier = typed_records({{102}, {104}, {105}, {230}, {323}}, rows(250, 10));
    ASSERT_TRUE(columns.MakeHistoryRecordset(earlier));
    ASSERT_TRUE(records.Make(earlier));
    columns.Clear();
    records.Clear();
    // The layout has two fields, so of the five values the date and the next one are used, and
    // item 105 gets 20, 21 and so on. Three hundred records exceed the 250 read before.
    qen::rs::recordset later = typed_records({{102}, {105}}, rows(300, 20));
    ASSERT_TRUE(columns.MakeHistoryRecordset(later));
    ASSERT_TRUE(records.Make(later));
    expect_same_bars(columns, records, "after a clear", 300);
    // Agreement alone would not show this: both objects could hold the earlier open of 10. The
    // later set has no open field, so the value must be zero.
    EXPECT_EQ(columns.m_bufOpen[0], 0);
}

TEST(KLineRecordsByColumn, SetsWithoutBars)
{
    XTAData columns;
    record_by_record records;
    qen::rs::recordset empty = typed_records({{102}, {105}}, {});
    EXPECT_FALSE(columns.MakeHistoryRecordset(empty));
    EXPECT_FALSE(records.Make(empty));
    qen::rs::recordset invalid;
    EXPECT_FALSE(columns.MakeHistoryRecordset(invalid));
    // Fields of no bar column: one bar each, undated and empty.
    qen::rs::recordset other = typed_records({{106}, {320}}, {{9.5, 1}, {9.6, 2}});
    ASSERT_TRUE(columns.MakeHistoryRecordset(other));
    ASSERT_TRUE(records.Make(other));
    expect_same_bars(columns, records, "no bar fields", 2);
    // The first undated record is kept because no bar stands before it. The second is not later
    // than the first and is dropped, so two records give one bar.
    EXPECT_EQ(columns.GetSize(), 1);
}

}  // namespace
}  // namespace kline_test
