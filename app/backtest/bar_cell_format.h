// Prices, amounts, ratios and bar times of one bar data object as display texts, with the colour
// slot a cell shows them in. Every text is "--" without a data object, for an absent value
// (DBL_MAX, DBL_MIN, NaN) and for an invalid time.
#pragma once

#include "data/xtadata.h"
#include "platform/win/cstring.h"

class XBarCellFormat {
public:
    // Colour slots of the colour scheme.
    static constexpr int kValueUp = 12;
    static constexpr int kValueDown = 13;
    static constexpr int kValueEqual = 14;
    static constexpr int kVolume = 18;
    static constexpr int kTime = 21;

    // Not owned; may be null.
    explicit XBarCellFormat(const XTAData* data) : m_data(data) {}

    // With the data's price digits.
    void FormatPrice(double value, CString& out) const;
    // No decimals below ten thousand; then 万 or 亿 with two decimals, one from ten units up.
    void FormatAmount(double value, CString& out) const;
    // A fraction as "12.50%".
    void FormatPercent(double value, CString& out) const;
    // By the data's period: "24/03/15/五 09:35" for minute bars, "03/15/五 09:35:05" for second
    // bars, "2024/03/15/五" for longer ones.
    void FormatDateTime(const qen::xdatetime& when, CString& out) const;
    void FormatBarTime(const qen::xdatetime& when, CString& out) const;
    static int SignColour(double value);
    // One item of a bar; false (text untouched) outside the bars or for an item not shown.
    bool GetCellText(int pos, unsigned short item, CString& out, int& colour) const;

private:
    const XTAData* m_data;
};
