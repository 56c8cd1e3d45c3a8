// The bar formatter: amounts with their units, ratios, bar times by period, and cells by item.
#include "app/backtest/bar_cell_format.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

// Copies the characters, so that EXPECT_EQ compares contents and not pointers.
std::wstring text(const CString& s) { return s.GetString(); }

TEST(BarCellFormat, AmountsPercentsAndPricesAndTheirAbsentValues)
{
    XTAData data;
    data.m_nPriceDigit = 3;
    const XBarCellFormat f(&data);
    struct row {
        double value;
        const wchar_t* amount;
    };
    // From 10000 on the amount gets a unit, and the decimals drop as the number grows: 95000 /
    // 10000 gives 9.50万, 1000000 / 10000 gives 100.0万. Below that it is a whole number, 9999.4
    // becoming 9999. The sign does not change the unit. DBL_MAX, DBL_MIN and NaN count as absent.
    for (const row r : {row{1000000, L"100.0万"}, row{95000, L"9.50万"}, row{125000000, L"1.25亿"}, row{9999.4, L"9999"},
                        row{-23000, L"-2.30万"}, row{1.2e9, L"12.0亿"}, row{DBL_MAX, L"--"}, row{DBL_MIN, L"--"},
                        row{std::nan(""), L"--"}}) {
        CString out;
        f.FormatAmount(r.value, out);
        EXPECT_EQ(text(out), r.amount) << r.value;
    }
    CString out;
    f.FormatPercent(0.125, out);
    EXPECT_EQ(text(out), L"12.50%");
    f.FormatPercent(DBL_MAX, out);
    EXPECT_EQ(text(out), L"--");
    f.FormatPrice(10.1254, out);
    EXPECT_EQ(text(out), L"10.125") << "the data's price digits";

    // A formatter without data gives the absent mark even for an amount, which needs no price
    // digits.
    const XBarCellFormat none(nullptr);
    none.FormatAmount(100, out);
    EXPECT_EQ(text(out), L"--");
    none.FormatPrice(1, out);
    EXPECT_EQ(text(out), L"--");
}

TEST(BarCellFormat, BarTimesFollowThePeriod)
{
    struct row {
        uint16_t period;
        qen::xdatetime when;
        const wchar_t* expected;
    };
    // The time is packed as hhmmss, so 93505 is 09:35:05. Period 101 shows the date alone, 201
    // adds seconds and drops the year, and 2 and 1001 show minutes. The last row is 30 February, a
    // day that does not exist, and gives the absent mark.
    for (const row r : {row{2, qen::xdatetime(20240315u, 93500u), L"24/03/15/五 09:35"},
                        row{1001, qen::xdatetime(20240317u, 93500u), L"24/03/17/日 09:35"},
                        row{101, qen::xdatetime(20240315u, 0u), L"2024/03/15/五"},
                        row{201, qen::xdatetime(20240316u, 93505u), L"03/16/六 09:35:05"},
                        row{101, qen::xdatetime(20240230u, 0u), L"--"}}) {
        XTAData data;
        data.m_nType = r.period;
        CString out;
        XBarCellFormat(&data).FormatBarTime(r.when, out);
        EXPECT_EQ(text(out), r.expected) << r.period;
    }
}

TEST(BarCellFormat, CellsByItemAndNothingOutsideTheBars)
{
    XTAData data;
    // The buffers are indexed directly below, so they need their size first.
    data.Resize(2);
    data.m_vDatetime[0] = qen::xdatetime(20240314u, 0u);
    data.m_vDatetime[1] = qen::xdatetime(20240315u, 0u);
    const double closes[] = {10, 9.5};
    for (int i = 0; i < 2; ++i) {
        data.m_bufOpen[i] = data.m_bufHigh[i] = data.m_bufLow[i] = data.m_bufClose[i] = closes[i];
        data.m_bufVolume[i] = 12345;
        data.m_bufAmount[i] = 2.5e8;
    }
    const XBarCellFormat f(&data);
    // Text and colour start with values no cell would give, which shows that a refused call leaves
    // both alone. Bars -1 and 2 lie outside the two bars; 999 is an unknown item on a valid bar.
    CString out(L"kept");
    int colour = -1;
    EXPECT_FALSE(f.GetCellText(-1, 105, out, colour));
    EXPECT_FALSE(f.GetCellText(2, 105, out, colour));
    EXPECT_FALSE(f.GetCellText(0, 999, out, colour));
    EXPECT_EQ(text(out), L"kept");
    EXPECT_EQ(colour, -1);

    struct row {
        unsigned short item;
        const wchar_t* text;
        int colour;
    };
    // All rows read bar 1. Its close 9.5 is below the 10 before it, so the price has the down
    // colour and item 201 gives 9.5 - 10 = -0.50. The volume 12345 / 10000 is cut to 1.23万, and
    // the amount 2.5e8 becomes 2.50亿.
    for (const row r : {row{102, L"2024/03/15/五", XBarCellFormat::kTime}, row{105, L"9.50", XBarCellFormat::kValueDown},
                        row{201, L"-0.50", XBarCellFormat::kValueDown}, row{211, L"1.23万", XBarCellFormat::kVolume},
                        row{214, L"2.50亿", XBarCellFormat::kVolume}}) {
        ASSERT_TRUE(f.GetCellText(1, r.item, out, colour)) << r.item;
        EXPECT_EQ(text(out), r.text) << r.item;
        EXPECT_EQ(colour, r.colour) << r.item;
    }
}

}  // namespace
