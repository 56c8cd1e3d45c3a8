// The K-line object as charts and formulas read it: its empty state and storage, the date
// searches, single bar values and the report of invalid bars.
#include <cfloat>
#include <cmath>

#include "data/xtadata.h"
#include "tests/data/kline_fixture.h"

namespace kline_test {
namespace {

// Bars set directly: date, open, high, low, close, settlement per bar.
struct bar {
    // The date is written as a number, year, month and day: 20240311.
    uint32_t date;
    double open, high, low, close, settle;
};

// Replaces the bars with the given ones. Volume, amount and open interest are the same for every
// bar; tests that need others change them afterwards.
void hold(XTAData& data, const std::vector<bar>& bars)
{
    // Has to come first: the loop writes by index into columns that Resize has given their length.
    data.Resize(static_cast<int>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        data.m_vDatetime[i] = qen::xdatetime(qen::xdate(bars[i].date));
        data.m_bufOpen[i] = bars[i].open;
        data.m_bufHigh[i] = bars[i].high;
        data.m_bufLow[i] = bars[i].low;
        data.m_bufClose[i] = bars[i].close;
        data.m_bufSettlePrice[i] = bars[i].settle;
        data.m_bufVolume[i] = 1000;
        data.m_bufAmount[i] = 1e5;
        data.m_bufOpenInterest[i] = 0;
    }
}

TEST(KLineObject, ANewObjectHoldsNoBarsAndKeepsItsStorageThroughClear)
{
    XTAData data;
    EXPECT_EQ(data.GetSize(), 0);
    EXPECT_EQ(data.m_nType, 101);
    EXPECT_EQ(data.m_nPriceDigit, 2u);
    EXPECT_EQ(data.m_nVolUnit, 100);
    EXPECT_EQ(data.XDataType(), 0);
    EXPECT_FALSE(data.IsLongAgoHistory());
    // Without bars the getters give null and not a pointer to the reserved storage, so callers can
    // test the pointer.
    EXPECT_EQ(data.GetDateTimeBuffer(), nullptr);
    for (const double* column : {data.GetOpenBuffer(), data.GetHighBuffer(), data.GetLowBuffer(),
                                 data.GetCloseBuffer(), data.GetVolumeBuffer(), data.GetAmountBuffer(),
                                 data.GetOpenInterestBuffer(), data.GetSettlePriceBuffer()})
        EXPECT_EQ(column, nullptr);
    for (const unsigned int* column : {data.GetUpCountBuffer(), data.GetDnCountBuffer(), data.GetEqCountBuffer()})
        EXPECT_EQ(column, nullptr);
    EXPECT_GE(data.m_bufClose.capacity(), 240u) << "room for 240 bars without reallocation";
    EXPECT_GE(data.m_bufEqCount.capacity(), 240u);

    hold(data, {{20240311, 10, 11, 9, 10.5, 0}, {20240312, 10.5, 12, 10, 11.5, 0}});
    // Taken from the column itself, because GetCloseBuffer gives null while there are no bars and
    // the address is compared after Clear.
    const double* storage = data.m_bufClose.data();
    data.Clear();
    EXPECT_EQ(data.GetSize(), 0);
    EXPECT_EQ(data.GetCloseBuffer(), nullptr);
    // Growing does not reset the bars, as the old close of 11.5 shows, so whoever calls Resize has
    // to write every column before using it.
    data.Resize(2);
    EXPECT_EQ(data.m_bufClose.data(), storage) << "the storage stays";
    EXPECT_EQ(data.GetCloseBuffer()[1], 11.5) << "growing within the capacity keeps the old values";
}

TEST(KLineObject, DateSearchesByMode)
{
    // The times rise and have gaps of a day, so that a date can fall between two bars.
    const std::vector<qen::xdatetime> times = {{20240311u, 93000u}, {20240313u, 0u}, {20240315u, 150000u}};
    struct row {
        const char* name;
        uint32_t date;
        int mode;
        int pos;
    };
    // Mode 0 wants the same date, 1 the first bar on or after it, 2 the first bar after it. A
    // search that finds nothing returns the number of bars, here 3, which is no valid index, so
    // callers must compare before they use it.
    const row rows[] = {
        {"exact, between two bars", 20240312, 0, 3},
        {"on or after, between two bars", 20240312, 1, 1},
        {"after, between two bars", 20240312, 2, 1},
        {"exact, on a bar", 20240313, 0, 1},
        {"on or after, on a bar", 20240313, 1, 1},
        {"after, on a bar", 20240313, 2, 2},
        {"the time of day is not compared", 20240311, 0, 0},
        {"before every bar", 20240301, 2, 0},
        {"after every bar", 20240320, 1, 3},
        {"an empty date", 0, 1, 3},
    };
    for (const row& r : rows)
        EXPECT_EQ(XTAData::SearchDate(times.data(), 3, qen::xdate(r.date), r.mode), r.pos) << r.name;
    // A missing buffer also counts as nothing found and gives the number of bars passed in.
    EXPECT_EQ(XTAData::SearchDate(nullptr, 3, qen::xdate(20240313u), 1), 3);

    // Ten o'clock lies between the bar of 9:30 that day and the next bar. With the time compared,
    // the exact search fails and the search on or after gives bar 1, whereas the date alone found
    // bar 0.
    const qen::xdatetime morning(20240311u, 100000u);
    EXPECT_EQ(XTAData::SearchDatetime(times.data(), 3, morning, 0), 3);
    EXPECT_EQ(XTAData::SearchDatetime(times.data(), 3, morning, 1), 1);
    EXPECT_EQ(XTAData::SearchDatetime(times.data(), 3, times[0], 2), 1);

    XTAData data;
    // Zero is the number of bars here, so it means nothing found and not the first bar.
    EXPECT_EQ(data.FindPosByDate(qen::xdate(20240313u)), 0) << "no bars";
    data.Resize(3);
    std::copy(times.begin(), times.end(), data.m_vDatetime.begin());
    EXPECT_EQ(data.FindPosByDate(qen::xdate(20240312u)), 1);
    EXPECT_EQ(data.FindPosByDate(qen::xdate()), 3) << "an empty date";
    EXPECT_EQ(data.FindPosByDatetime(morning), 1);
}

class BarValues : public local_world {};

// Change values measure against the bar before, or at the first bar against the snapshot's
// previous close when that bar is today's; on futures markets against the settlement price.
TEST_F(BarValues, ChangesMeasureAgainstThePreviousBarOrTheSnapshot)
{
    // Fixes the trading day of both markets, which decides whether a first bar dated 2024-03-15
    // counts as today's.
    trading_on(stock, 20240315);
    trading_on(futures, 20240315);
    XTAData today, older, future;
    today.m_symbol = {stock, "000002"};
    hold(today, {{20240315, 10, 11, 9.5, 10.5, 0}});
    today.m_dPreClose = 10;
    older.m_symbol = {stock, "000002"};
    hold(older, {{20240314, 10, 11, 9.5, 10.5, 0}, {20240315, 10.5, 12, 10, 11.55, 0}});
    // Also set here, to show that it is not used: the first bar is the day before's, so its change
    // has no base and no value.
    older.m_dPreClose = 10;
    future.m_symbol = {futures, "CU2401"};
    // The settlement of the first bar, 102, differs from its close of 105, so the base used shows
    // in the result: 107.1 - 102 = 5.1 and 5.1 / 102 = 0.05, while the close would give 2.1.
    hold(future, {{20240314, 100, 110, 95, 105, 102}, {20240315, 105, 112, 100, 107.1, 0}});
    // The share count holds from its date on, so it serves the bars of March: a volume of 1000 in
    // units of 100 over two million shares gives 0.05.
    older.m_vAllvoData = {{qen::xdate(20240101u), 2e6f}};

    struct row {
        const char* name;
        const XTAData& data;
        unsigned pos;
        uint16_t item;
        double value;
    };
    // DBL_MAX stands for no value. The change ratio of the later bar is (11.55 - 10.5) / 10.5 =
    // 0.1, measured against the close of the bar before and not the previous close of 10 set in
    // the object.
    const row rows[] = {
        {"previous close of today's first bar", today, 0, 106, 10},
        {"change of today's first bar", today, 0, 201, 0.5},
        {"change ratio of today's first bar", today, 0, 202, 0.05},
        {"previous close of an older first bar", older, 0, 106, DBL_MAX},
        {"change of an older first bar", older, 0, 201, DBL_MAX},
        {"change ratio of an older first bar", older, 0, 202, DBL_MAX},
        {"previous close of a later bar", older, 1, 106, 10.5},
        {"change ratio of a later bar", older, 1, 202, 0.1},
        {"turnover", older, 1, 203, 1000 * 100 / 2e6},
        {"turnover without a share count", today, 0, 203, DBL_MAX},
        {"change ratio against the settlement", future, 1, 202, 0.05},
        {"change against the settlement", future, 1, 201, 5.1},
        {"close", older, 1, 105, 11.55},
        {"an item of no bar value", older, 1, 999, DBL_MAX},
        {"a position past the bars", older, 2, 105, DBL_MAX},
    };
    for (const row& r : rows) {
        const double got = r.data.GetHisData(r.pos, r.item);
        // The mark for no value has to come back exactly; computed values may differ by rounding.
        if (r.value == DBL_MAX)
            EXPECT_EQ(got, DBL_MAX) << r.name;
        else
            EXPECT_NEAR(got, r.value, 1e-9) << r.name;
    }
}

TEST(KLineObject, InvalidBarsAreReportedOnTheDebugConsoleOnceEach)
{
    XTAData data;
    data.m_symbol = {1, "000002"};
    hold(data, {{20240311, 10, 11, 9, 10.5, 0},
                {20240312, 10, 11, 9, 8.5, 0},      // close below low
                {20240313, 12, 11, 9, 10, 0},       // open above high
                {20240314, 10, 11, 9, 10.5, 0},     // a missing volume
                {20240315, 10, 11, 9, 12, 0}});     // both: one message
    // The prices of this bar are in order, so only the volume can cause its report.
    data.m_bufVolume[3] = DBL_MAX;
    // The close of 12 is above the high of 11 as well, yet the bar is reported once, as invalid
    // data. NaN counts as missing just like DBL_MAX.
    data.m_bufAmount[4] = std::nan("");
    testing::internal::CaptureStderr();
    data.DebugPrintInvalidData();
    // A second call reports the same bars again but does not repeat the starting line.
    data.DebugPrintInvalidData();
    const std::string printed = testing::internal::GetCapturedStderr();
    // The first bar is valid and must not appear. The prices are printed only for bars whose
    // prices contradict each other, not for those with a missing value.
    const std::string once = "InvalidKLine: symbol=000002 pos=1 time=" + data.m_vDatetime[1].tostr() +
                             "\n O=10.0000 H=11.0000 L=9.0000 C=8.5000\n"
                             "InvalidKLine: symbol=000002 pos=2 time=" + data.m_vDatetime[2].tostr() +
                             "\n O=12.0000 H=11.0000 L=9.0000 C=10.0000\n"
                             "InvalidData: symbol=000002 pos=3 time=" + data.m_vDatetime[3].tostr() + "\n" +
                             "InvalidData: symbol=000002 pos=4 time=" + data.m_vDatetime[4].tostr() + "\n";
    EXPECT_EQ(printed, "start Console Log...\n" + once + once);
}

TEST(KLineObject, CopiesOfBars)
{
    XTAData source;
    hold(source, {{20240311, 10, 11, 9, 10.5, 7}, {20240312, 10.5, 12, 10, 11.5, 8}, {20240313, 11, 13, 10, 12, 9}});
    source.m_bufOpenInterest[2] = 500;
    // One value per bar, so a copy that starts at a later bar has to cut this column at the same
    // place.
    source.m_vAuxDouble = {0.1, 0.2, 0.3};
    source.m_nPriceDigit = 3;

    XTAData copy;
    // The copy starts at bar 1, the first one from that date, and takes bars 1 and 2.
    copy.CopyDataWithDate(source, qen::xdate(20240312u));
    ASSERT_EQ(copy.GetSize(), 2);
    EXPECT_EQ(copy.m_vDatetime[0].get_date(), qen::xdate(20240312u));
    EXPECT_EQ(column(copy.GetCloseBuffer(), 2), (std::vector<double>{11.5, 12}));
    EXPECT_EQ(copy.m_vAuxDouble, (std::vector<double>{0.2, 0.3}));
    EXPECT_EQ(copy.m_nPriceDigit, 3u);
    // The fallback means that a caller cannot tell from the size alone whether the date was found.
    copy.CopyDataWithDate(source, qen::xdate(20250101u));
    EXPECT_EQ(copy.GetSize(), 3) << "no bar from that date: all of them";

    // Fills bar 2 as one without trades: its prices all become the close of bar 1, 11.5, its
    // volume is 0, and open interest and settlement are carried over.
    copy.CopyDataFromPre(2);
    EXPECT_EQ(copy.m_bufOpen[2], 11.5);
    EXPECT_EQ(copy.m_bufHigh[2], 11.5);
    EXPECT_EQ(copy.m_bufVolume[2], 0);
    EXPECT_EQ(copy.m_bufOpenInterest[2], 0) << "the open interest of the bar before";
    EXPECT_EQ(copy.m_bufSettlePrice[2], 8);

    // Position 3 is past the end in both objects, which hold three bars; the valid copy of bar 2
    // after it still has to work.
    copy.CopyData(3, source, 0);
    copy.CopyData(2, source, 2);
    // The 500 of the source replaces the 0 carried over above, so the whole bar was copied and not
    // just its prices.
    EXPECT_EQ(copy.m_bufOpenInterest[2], 500);
    EXPECT_EQ(copy.m_bufClose[2], 12);
}

}  // namespace
}  // namespace kline_test
