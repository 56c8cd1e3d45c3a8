/*
 * Turns the numbers and times of a bar data object into cell texts. GetCellText serves a table
 * cell: it checks the bar position, picks the formatter by item number and chooses the colour
 * slot. The data object also supplies the price digits and the period type, so the same value or
 * time can print differently for two objects.
 */
#include "app/backtest/bar_cell_format.h"

#include "app/pages/format/xformat.h"
#include "data/no_value.h"

#include <cstdio>
#include <string>

namespace {
const CString kNone(L"--");

// Types 1 to 6 and 1000 to 1999 print hour and minute, 201 to 204 add seconds, and other types get
// the plain date.
bool is_minute_period(uint16_t type) { return (type >= 1 && type <= 6) || (type >= 1000 && type <= 1999); }
bool is_second_period(uint16_t type) { return type >= 201 && type <= 204; }

wchar_t weekday_of(const qen::xdate& date)
{
    // Index 0 is 日, which is also the answer when the date has no day number; the % 7 keeps the
    // index within the seven characters.
    static const wchar_t kDays[] = L"日一二三四五六";
    int32_t number = 0;
    if (!qen::xdate::Jul_fromDate(number, date)) return kDays[0];
    return kDays[qen::xdate::Jul_getWeekDay(number) % 7];
}

template <class... Args> std::wstring printed(const char* format, Args... args)
{
    char text[64];
    // snprintf returns the length it wanted, not what it wrote, so the count is cut to 63; a
    // negative result gives an empty text. Chars are widened one by one, so the formats must stay
    // ASCII.
    const int n = std::snprintf(text, sizeof text, format, args...);
    return std::wstring(text, text + (n < 0 ? 0 : std::min<int>(n, sizeof text - 1)));
}
}  // namespace

void XBarCellFormat::FormatPrice(double value, CString& out) const
{
    if (!m_data || is_no_value(value)) {
        out = kNone;
        return;
    }
    CXFormat f;
    f.SetDecimals(static_cast<int>(m_data->m_nPriceDigit));
    f.SetDouble(value);
    out = f.Format(kNone);
}

void XBarCellFormat::FormatAmount(double value, CString& out) const
{
    if (!m_data || is_no_value(value)) {
        out = kNone;
        return;
    }
    CXFormat f;
    f.SetUnitSuffix(true);
    f.SetDecimals(0);
    f.SetDouble(value);
    out = f.Format(kNone);
}

void XBarCellFormat::FormatPercent(double value, CString& out) const
{
    if (!m_data || is_no_value(value)) {
        out = kNone;
        return;
    }
    out = CString(printed("%.2f%%", value * 100));
}

void XBarCellFormat::FormatDateTime(const qen::xdatetime& when, CString& out) const
{
    if (!m_data || !when.isvalid()) {
        out = kNone;
        return;
    }
    const uint16_t type = m_data->m_nType;
    const wchar_t day = weekday_of(when.get_date());
    std::wstring text;
    if (is_minute_period(type)) {
        text = printed("%02d/%02d/%02d", when.get_year() % 100, when.get_month(), when.get_day()) + L"/" + day +
               printed(" %02d:%02d", when.get_hour(), when.get_minute());
    } else if (is_second_period(type)) {
        text = printed("%02d/%02d", when.get_month(), when.get_day()) + L"/" + day +
               printed(" %02d:%02d:%02d", when.get_hour(), when.get_minute(), when.get_second());
    } else {
        text = printed("%04d/%02d/%02d", when.get_year(), when.get_month(), when.get_day()) + L"/" + day;
    }
    out = CString(std::move(text));
}

void XBarCellFormat::FormatBarTime(const qen::xdatetime& when, CString& out) const { FormatDateTime(when, out); }

// A NaN fails both comparisons and so gets kValueEqual.
int XBarCellFormat::SignColour(double value) { return value > 0 ? kValueUp : (value < 0 ? kValueDown : kValueEqual); }

bool XBarCellFormat::GetCellText(int pos, unsigned short item, CString& out, int& colour) const
{
    // A negative position must be refused before the cast below, which would turn it into a huge
    // index.
    if (!m_data || pos < 0 || pos >= m_data->GetSize()) return false;
    const unsigned at = static_cast<unsigned>(pos);
    switch (item) {
        case 102:
            colour = kTime;
            FormatDateTime(m_data->GetHisDatetime(at), out);
            return true;
        case 104:
        case 105:
        case 107:
        case 108:
        case 204:
            FormatPrice(m_data->GetHisData(at, item), out);
            // The colour comes from item 201 of the same bar, not from the price's own sign: with
            // item 201 at -0.5 the price shows in kValueDown.
            colour = SignColour(m_data->GetHisData(at, 201));
            return true;
        case 201: {
            const double change = m_data->GetHisData(at, item);
            FormatPrice(change, out);
            colour = SignColour(change);
            return true;
        }
        case 202:
        case 203: {
            const double ratio = m_data->GetHisData(at, item);
            FormatPercent(ratio, out);
            colour = SignColour(ratio);
            return true;
        }
        case 211:
        case 214:
        case 323:
            colour = kVolume;
            FormatAmount(m_data->GetHisData(at, item), out);
            return true;
        default: return false;
    }
}
