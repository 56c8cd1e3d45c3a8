// Bars made from record sets: dropped repeats, the volume rules of stocks and indices, columns
// the records do not carry, and day records joined into longer periods.
#include "data/xtadata.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

using KLineRecords = local_world;

// The second 20240312 equals the last bar kept and 20240308 is earlier than it, so both go, and so
// does the second 20240313. Three of the six records remain.
TEST(KLineRecordsAlone, ARecordNotLaterThanTheBarBeforeIsDropped)
{
    XTAData data;
    qen::rs::recordset rs = records({102, 104, 107, 108, 105, 211, 214}, {
                                                                              {20240311, 10, 11, 9, 10.5, 100, 1000},
                                                                              {20240312, 11, 12, 10, 11.5, 200, 2000},
                                                                              {20240312, 21, 22, 20, 21.5, 300, 3000},
                                                                              {20240308, 31, 32, 30, 31.5, 400, 4000},
                                                                              {20240313, 12, 13, 11, 12.5, 500, 5000},
                                                                              {20240313, 41, 42, 40, 41.5, 600, 6000},
                                                                          });
    ASSERT_TRUE(data.MakeHistoryRecordset(rs));
    ASSERT_EQ(data.GetSize(), 3);
    EXPECT_EQ(column(data.GetCloseBuffer(), 3), (std::vector<double>{10.5, 11.5, 12.5})) << "the first of a repeat";
    EXPECT_EQ(column(data.GetOpenBuffer(), 3), (std::vector<double>{10, 11, 12}));
    // Volumes of 100, 200 and 500 are divided by the default unit of 100. The 300 and 400 of the
    // dropped records are not added to a neighbouring bar.
    EXPECT_EQ(column(data.GetVolumeBuffer(), 3), (std::vector<double>{1, 2, 5}));
    // A day bar's time is zero, so the whole date and time can be compared.
    EXPECT_EQ(data.m_vDatetime[2], qen::xdatetime(20240313u, 0u));

    XTAData none;
    qen::rs::recordset empty = records({102, 105}, {});
    EXPECT_FALSE(none.MakeHistoryRecordset(empty));
    qen::rs::recordset invalid;
    EXPECT_FALSE(none.MakeHistoryRecordset(invalid));
}

// Volumes are in the symbol's volume units; an index keeps its day volumes as they come, and its
// intraday bars count the amount in ten thousands as their volume.
TEST(KLineRecordsAlone, VolumeRulesOfStocksAndIndices)
{
    // One record and the bar expected from it; values follow the order of items.
    struct row {
        const char* name;
        bool index;
        uint16_t type;
        std::vector<uint16_t> items;
        std::vector<double> values;
        double volume, amount, open_interest;
    };
    // Items 212 and 216 must act just as 211 and 214 do. The index minute bar ignores its 5000 in
    // item 211 and gets 5e8 / 10000 = 5e4 as its volume. Index open interest is still divided, 7e4
    // giving 7, although index day volume is not.
    const row rows[] = {
        {"stock day bar", false, 101, {102, 105, 211, 214}, {20240311, 10, 5000, 5e4}, 50, 5e4, 0},
        {"stock volume in double precision", false, 101, {102, 105, 212, 216}, {20240311, 10, 5000, 5e4}, 50, 5e4, 0},
        {"stock minute bar", false, 1, {102, 101, 105, 211, 214}, {20240311, 93100, 10, 5000, 5e4}, 50, 5e4, 0},
        {"negative volume and amount", false, 101, {102, 105, 211, 214}, {20240311, 10, -5000, -5e4}, 0, 0, 0},
        {"open interest in volume units", false, 101, {102, 105, 323}, {20240311, 10, 7000}, 0, 0, 70},
        {"index day bar", true, 101, {102, 105, 211, 214}, {20240311, 3000, 5000, 5e8}, 5000, 5e8, 0},
        {"index minute bar", true, 1, {102, 101, 105, 211, 214}, {20240311, 93100, 3000, 5000, 5e8}, 5e4, 5e8, 0},
        {"index open interest", true, 101, {102, 105, 323}, {20240311, 3000, 7e4}, 0, 0, 7},
    };
    for (const row& r : rows) {
        XTAData data;
        // The flag and the type have to be set before the read, since they choose the volume rule
        // while the bars are made.
        data.m_bIndex = r.index;
        data.m_nType = r.type;
        qen::rs::recordset rs = records(r.items, {r.values});
        ASSERT_TRUE(data.MakeHistoryRecordset(rs)) << r.name;
        ASSERT_EQ(data.GetSize(), 1) << r.name;
        EXPECT_DOUBLE_EQ(data.m_bufVolume[0], r.volume) << r.name;
        EXPECT_DOUBLE_EQ(data.m_bufAmount[0], r.amount) << r.name;
        EXPECT_DOUBLE_EQ(data.m_bufOpenInterest[0], r.open_interest) << r.name;
    }
}

// A close is taken from item 105 only when it is a price at the symbol's digits; a record
// carrying the latest price (103) before it keeps that one otherwise.
TEST(KLineRecordsAlone, ACloseOfZeroAtThePriceDigitsLeavesTheLatestPrice)
{
    XTAData data;
    // The first close, 0.004, is no price at the default digits, so 10.25 from item 103 stays. In
    // the second record 10.75 is valid and replaces 10.5. This relies on 103 standing before 105
    // in the field list.
    qen::rs::recordset rs = records({102, 103, 105}, {{20240311, 10.25, 0.004}, {20240312, 10.5, 10.75}});
    ASSERT_TRUE(data.MakeHistoryRecordset(rs));
    EXPECT_EQ(column(data.GetCloseBuffer(), 2), (std::vector<double>{10.25, 10.75}));
}

// Storage within the buffers' capacity keeps what it held: a bar made from records without open
// interest, settlement or member counts must not show those of an earlier read.
TEST(KLineRecordsAlone, ColumnsTheRecordsLackHoldZeroNotAnEarlierRead)
{
    XTAData data;
    qen::rs::recordset futures = records({102, 105, 321, 323, 230, 231, 232},
                                         {{20240311, 10, 9.5, 800, 3, 4, 5}, {20240312, 11, 10.5, 900, 6, 7, 8}});
    ASSERT_TRUE(data.MakeHistoryRecordset(futures));
    // Shows that the first read did fill the column; without that the zeroes checked below would
    // prove nothing.
    EXPECT_EQ(data.m_bufSettlePrice[1], 10.5);

    // Emptying this object, instead of taking a new one, keeps its storage, and the two new
    // records land in the same two slots.
    data.Resize(0);
    qen::rs::recordset plain = records({102, 105}, {{20240313, 12}, {20240314, 13}});
    ASSERT_TRUE(data.MakeHistoryRecordset(plain));
    ASSERT_EQ(data.GetSize(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(data.m_bufSettlePrice[i], 0) << i;
        EXPECT_EQ(data.m_bufOpenInterest[i], 0) << i;
        EXPECT_EQ(data.m_bufUpCount[i], 0u) << i;
        EXPECT_EQ(data.m_bufDnCount[i], 0u) << i;
        EXPECT_EQ(data.m_bufEqCount[i], 0u) << i;
        EXPECT_EQ(data.m_bufOpen[i], 0) << i;
    }
}

// Reads one field as a double, finding its position by item number. The item has to be part of the
// set's layout.
double value_of(const qen::rs::recordset& rs, int row, uint16_t item)
{
    double v = 0;
    rs.get_field(row, rs.get_fieldinfo_pos(item)).get(v);
    return v;
}

// Volume and amount add up whichever field carries them, double-precision fields included.
TEST(KLineRecordsAlone, MergingARecordKeepsTheOpenWidensTheRangeAndAddsSizes)
{
    // The set carries both forms of volume and of amount side by side, so each must be summed in
    // its own field. The fractions are halves and quarters, which a double holds exactly at this
    // size, so the sums can be compared for equality.
    qen::rs::recordset rs = records({102, 104, 107, 108, 105, 211, 212, 214, 216, 1003, 323},
                                    {{20240311, 10, 11, 9, 10.5, 100, 1e9 + 0.5, 1000, 3e10 + 0.25, 20240311, 50},
                                     {20240312, 12, 13, 8, 12.5, 200, 2e9 + 0.25, 2000, 4e10 + 0.5, 20240312, 60}});
    // Record 0 is the one changed and record 1 is added to it.
    XTAData::MergeHistoryRecord(rs, 0, 1);
    struct row {
        uint16_t item;
        double value;
    };
    // The open stays 10, the high becomes the larger of 11 and 13, and the low the smaller of 9
    // and 8. Close, date and open interest come from the later record, so 323 is 60 and not 110,
    // while 1003 keeps the first record's date.
    const row rows[] = {{104, 10},       {107, 13},          {108, 8},         {105, 12.5},
                        {211, 300},      {212, 3e9 + 0.75},  {214, 3000},      {216, 7e10 + 0.75},
                        {1003, 20240311}, {323, 60},          {102, 20240312}};
    for (const row& r : rows) {
        // These two are dates, so they are read through the date type instead of value_of.
        if (r.item == 102 || r.item == 1003) {
            qen::xdate d;
            rs.get_field(0, rs.get_fieldinfo_pos(r.item)).get(d);
            EXPECT_EQ(d.get_date(), static_cast<uint32_t>(r.value)) << r.item;
        } else {
            EXPECT_EQ(value_of(rs, 0, r.item), r.value) << r.item;
        }
    }
    // With both indexes the same, adding the sizes would double the 200 to 400.
    XTAData::MergeHistoryRecord(rs, 1, 1);
    EXPECT_EQ(value_of(rs, 1, 211), 200) << "a record is not merged into itself";
}

TEST_F(KLineRecords, DayRecordsJoinIntoWeeksAndMonths)
{
    // Monday 2024-02-26 to Friday 2024-03-08: two weeks, two months.
    std::vector<std::vector<double>> rows;
    int n = 0;
    // The days come oldest first and n runs from 1 to 10, so every expected value below can be
    // worked out from the position of its day.
    for (const uint32_t day : weekdays_before(20240309, 10)) {
        ++n;
        rows.push_back({static_cast<double>(day), 10.0 + n, 20.0 + n, 5.0 + n, 15.0 + n, 100.0 * n});
    }
    const std::vector<uint16_t> items = {102, 104, 107, 108, 105, 211};
    qen::rs::recordset week = records(items, rows);
    // The set is joined in place: ten records become two, and the field layout stays usable for
    // the reads below.
    ASSERT_TRUE(XTAData::CombineMultiHistoryRecordset(week, 102));
    ASSERT_EQ(week.get_reccount(), 2u);
    EXPECT_EQ(value_of(week, 0, 104), 11) << "the open of the week's first day";
    EXPECT_EQ(value_of(week, 0, 105), 20) << "the close of its last";
    // The fifth day has the week's highest high, 20 + 5, and the first day its lowest low, 5 + 1.
    EXPECT_EQ(value_of(week, 0, 107), 25);
    EXPECT_EQ(value_of(week, 0, 108), 6);
    // The first five days add 100 to 500, which makes 1500; the other five add 600 to 1000, which
    // makes 4000.
    EXPECT_EQ(value_of(week, 0, 211), 1500);
    EXPECT_EQ(value_of(week, 1, 211), 4000);
    qen::xdate last;
    week.get_field(1, 0).get(last);
    EXPECT_EQ(last, qen::xdate(20240308u)) << "dated by its last day";

    // Made afresh, since the weekly join has already changed its own set.
    qen::rs::recordset month = records(items, rows);
    ASSERT_TRUE(XTAData::CombineMultiHistoryRecordset(month, 103));
    ASSERT_EQ(month.get_reccount(), 2u);
    // Four days fall in February: 100 + 200 + 300 + 400, with the fourth day's close of 15 + 4.
    EXPECT_EQ(value_of(month, 0, 211), 1000) << "26 to 29 February";
    EXPECT_EQ(value_of(month, 0, 105), 19);

    // Day records asked for as day bars have nothing to join, so the call returns false and leaves
    // all ten.
    qen::rs::recordset day = records(items, rows);
    EXPECT_FALSE(XTAData::CombineMultiHistoryRecordset(day, 101));
    EXPECT_EQ(day.get_reccount(), 10u) << "unchanged";
    // Without a 102 field there is no date to tell the weeks apart by.
    qen::rs::recordset undated = records({104, 105}, {{1, 2}, {3, 4}});
    EXPECT_FALSE(XTAData::CombineMultiHistoryRecordset(undated, 102));
}

}  // namespace
}  // namespace kline_test
