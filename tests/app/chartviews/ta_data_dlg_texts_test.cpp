/*
 * Checks the texts of the K-line data window and the floating tip without opening a window. Bars
 * made in memory are copied into a TADataRecord for the data window, while the tip rows are built
 * straight from the bars. Both results are flattened to "label=value" strings and compared as
 * whole lists, so a missing, added or reordered row fails as well as a wrong number. The date
 * texts are checked apart, by period type. Both windows share the rules for the reference price
 * and the turnover, but they treat a position past the last bar differently.
 */
#include "app/chartviews/ta_data_dlg_texts.h"
#include "app/chartviews/ta_data_record.h"

#include "tests/app/chartviews/ta_dlg_bars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ta_dlg_test;

namespace {

// "label=value" per row, the colour slot after a '#' where the case names it.
std::vector<std::wstring> Lines(const std::vector<TATextRow>& rows, bool withColors)
{
    std::vector<std::wstring> out;
    for (const TATextRow& r : rows) {
        std::wstring line = std::wstring(r.label.GetString()) + L"=" + r.value.GetString();
        // The colour is appended only on request, so a case can leave the colours out and check
        // the texts alone.
        if (withColors) line += L"#" + std::to_wstring(r.color);
        out.push_back(line);
    }
    return out;
}

// Two day bars of 2024-01-04 and 2024-01-05 (a Friday); the second rose from 10.00 to 10.20.
boost::shared_ptr<XTAData> TwoDays(unsigned market = 1, uint16_t type = 101, bool index = false)
{
    // Only the second bar has a time, 10:30:00, which shows in the minute case and stays hidden in
    // the day cases.
    auto data = MakeBars({{20240104, 0, 9.8, 10.1, 9.7, 10.0, 10000, 1.0e7, 300, 9.95},
                          {20240105, 103000, 10.1, 10.5, 9.9, 10.2, 12000, 1.2e8, 500, 10.15}},
                         market, type, index);
    // The share count is dated before both bars, so it applies to each. 12000 lots are 1.2 million
    // shares, 1.2% of these 100 million; for an index the count is divided by 16, giving 6.25
    // million.
    data->m_vAllvoData.push_back({qen::xdate(20230101), 1.0e8f});
    return data;
}

TADataRecord RecordOf(const XTAData& data, int bar, float cursor = 10.3f)
{
    TADataRecord r;
    r.symbol = data.m_symbol;
    EXPECT_TRUE(TAFillDataRecord(data, bar, r));
    // The cursor value is no part of a bar, so it is set after the fill. A value of 0 leaves its
    // row empty.
    r.cursorValue = cursor;
    return r;
}

TEST(TADataWindowRows, RowsForEachKindOfBar)
{
    struct Case {
        const char* name;
        TADataRecord record;
        bool withColors;
        std::vector<std::wstring> expected;
    };
    TADataRecord tinyOpen = RecordOf(*TwoDays(), 1);
    // Rounds to 0.00 at two digits and therefore counts as no price: the row stays empty and has
    // no percentage.
    tinyOpen.open = 0.001f;
    TADataRecord noVolume = RecordOf(*TwoDays(), 1);
    // Without volume the turnover has nothing to show either, so both rows go empty.
    noVolume.volume = 0;
    // For the stock the reference is the previous close: 10.20 - 10.00 = 0.20, or 2.00%, and the
    // range 10.50 - 9.90 is 6.00% of 10.00. In the settlement market it is the previous
    // settlement: 0.25 / 9.95 = 2.51%. Prices above the reference take colour slot 12, those below
    // it 13, and 14 is used where there is no reference.
    const Case cases[] = {
        {"stock",
         RecordOf(*TwoDays(), 1),
         true,
         {L"时间=2024/01/05/五#9", L"数值=10.30#14", L"开盘价=10.10(1.00%)#12", L"最高价=10.50#12",
          L"最低价=9.90#13", L"收盘价=10.20#12", L"成交量=1.20万#18", L"成交额=1.20亿#9", L"涨幅=0.20(2.00%)#12",
          L"振幅=0.60(6.00%)#9", L"换手率=(1.200%)#9", L"流通股=1.00亿#9"}},
        // Against the previous settlement 9.95, with open interest and the settlement price.
        {"settlement market",
         RecordOf(*TwoDays(5), 1),
         true,
         {L"时间=2024/01/05/五#9", L"数值=10.30#14", L"开盘价=10.10(1.51%)#12", L"最高价=10.50#12",
          L"最低价=9.90#13", L"收盘价=10.20#12", L"成交量=1.20万#18", L"持仓量=500#18", L"涨幅=0.25(2.51%)#12",
          L"振幅=0.60(6.03%)#9", L"结算价=10.15#14"}},
        // An index's minute volume is not shown; minute periods show the two-digit year and time.
        {"index minute bar",
         RecordOf(*TwoDays(1, 1, true), 1),
         false,
         {L"时间=24/01/05/五 10:30", L"数值=10.30", L"开盘价=10.10(1.00%)", L"最高价=10.50", L"最低价=9.90",
          L"收盘价=10.20", L"成交量=", L"成交额=1.20亿", L"涨幅=0.20(2.00%)", L"振幅=0.60(6.00%)", L"换手率=",
          L"流通股=625.0万"}},
        // The first bar of another day than the market's trade date has no reference price.
        {"first bar, another trade date",
         RecordOf(*TwoDays(), 0, 0),
         true,
         {L"时间=2024/01/04/四#9", L"数值=#14", L"开盘价=9.80#14", L"最高价=10.10#14", L"最低价=9.70#14",
          L"收盘价=10.00#14", L"成交量=1.00万#18", L"成交额=1000.0万#9", L"涨幅=#14", L"振幅=0.40#9",
          L"换手率=(1.000%)#9", L"流通股=1.00亿#9"}},
        {"price zero at the digits", tinyOpen, false,
         {L"时间=2024/01/05/五", L"数值=10.30", L"开盘价=", L"最高价=10.50", L"最低价=9.90", L"收盘价=10.20",
          L"成交量=1.20万", L"成交额=1.20亿", L"涨幅=0.20(2.00%)", L"振幅=0.60(6.00%)", L"换手率=(1.200%)",
          L"流通股=1.00亿"}},
        {"no volume", noVolume, false,
         {L"时间=2024/01/05/五", L"数值=10.30", L"开盘价=10.10(1.00%)", L"最高价=10.50", L"最低价=9.90",
          L"收盘价=10.20", L"成交量=", L"成交额=1.20亿", L"涨幅=0.20(2.00%)", L"振幅=0.60(6.00%)", L"换手率=",
          L"流通股=1.00亿"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Lines(TADataWindowRows(c.record), c.withColors), c.expected) << c.name;
}

TEST(TADataWindowRows, NoDateAndPositionsPastTheBars)
{
    TADataRecord empty;
    // A record never filled still gives all twelve rows, so the layout of the window does not
    // depend on the data.
    EXPECT_EQ(TADataWindowRows(empty)[0].value, CString());
    EXPECT_EQ(TADataWindowRows(empty).size(), 12u);

    // A cross-hair past the data shows the last bar; without bars the record stays.
    auto data = TwoDays();
    TADataRecord past;
    ASSERT_TRUE(TAFillDataRecord(*data, 7, past));
    EXPECT_EQ(past.date, qen::xdate(20240105));
    TADataRecord kept;
    // A value set beforehand shows that a failed fill leaves the record untouched.
    kept.close = 3;
    EXPECT_FALSE(TAFillDataRecord(XTAData(), 0, kept));
    EXPECT_EQ(kept.close, 3.0f);
}

TEST(TADateTexts, EachPeriodKind)
{
    struct Case {
        unsigned type;
        const wchar_t* dataWindow;
        const wchar_t* tip;
    };
    // The 5 seconds appear only for a second period such as 202; minute periods stop at 10:30.
    const qen::xdatetime when(20240105, 103005);
    const Case cases[] = {
        {101, L"2024/01/05/五", L"2024/01/05/五"},
        {2005, L"2024/01/05/五", L"2024/01/05/五"},
        {1, L"24/01/05/五 10:30", L"24/01/05/五 10:30"},
        {1015, L"24/01/05/五 10:30", L"24/01/05/五 10:30"},
        {202, L"01/05/五 10:30:05", L"01/05/五 10:30:05"},
        // Neither a day nor a minute period: the data window shows the time, the tip does not.
        {107, L"24/01/05/五 10:30", L"2024/01/05/五"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::wstring(TADataWindowDateText(when.get_date(), when.get_time(), c.type)), c.dataWindow) << c.type;
        EXPECT_EQ(std::wstring(TAFloatTipDateText(when, c.type)), c.tip) << c.type;
    }
    // A date that does not exist is still written digit by digit and gets 日 as its weekday, so bad
    // data gives a readable text and no failure.
    EXPECT_EQ(std::wstring(TAFloatTipDateText(qen::xdatetime(20241399, 0), 101)), L"2024/13/99/日");
}

TEST(TAFloatTipRows, ValuesOfABarByMarket)
{
    struct Case {
        const char* name;
        boost::shared_ptr<XTAData> data;
        int bar;
        bool settlement;
        std::vector<std::wstring> expected;
    };
    auto noShares = TwoDays();
    // Without a share count there is nothing to divide the volume by, so the turnover shows as
    // "--".
    noShares->m_vAllvoData.clear();
    // Whether the settlement rows are shown is passed in apart from the data. A bar number past
    // the end gives "--" in every row, where the data window would fall back to the last bar; with
    // no data object at all the values are empty.
    const Case cases[] = {
        {"stock", TwoDays(), 1, false,
         {L"开盘=10.10", L"最高=10.50", L"最低=9.90", L"收盘=10.20", L"总量=1.20万", L"总额=1.20亿", L"涨跌=0.20",
          L"涨幅=2.00%", L"换手=1.20%"}},
        {"settlement", TwoDays(5), 1, true,
         {L"开盘=10.10", L"最高=10.50", L"最低=9.90", L"收盘=10.20", L"总量=1.20万", L"持仓量=500", L"涨跌=0.25",
          L"涨幅=2.51%", L"结算价=10.15"}},
        // No bar before and not the trade date: no change; no share structure: no turnover.
        {"first bar without shares", noShares, 0, false,
         {L"开盘=9.80", L"最高=10.10", L"最低=9.70", L"收盘=10.00", L"总量=1.00万", L"总额=1000.0万", L"涨跌=--",
          L"涨幅=--", L"换手=--"}},
        {"bar past the data", TwoDays(), 2, false,
         {L"开盘=--", L"最高=--", L"最低=--", L"收盘=--", L"总量=--", L"总额=--", L"涨跌=--", L"涨幅=--",
          L"换手=--"}},
        {"no data", nullptr, 0, false,
         {L"开盘=", L"最高=", L"最低=", L"收盘=", L"总量=", L"总额=", L"涨跌=", L"涨幅=", L"换手="}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Lines(TAFloatTipRows(c.data.get(), c.bar, c.settlement), false), c.expected) << c.name;
}

}  // namespace
