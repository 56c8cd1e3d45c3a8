/*
 * Turns the figures of one bar into labelled texts for two windows. For the data window, a filled
 * TADataRecord goes into DataWindowRows, which picks one reference price, the previous settlement
 * or the previous close, and derives percentages and rise or fall colours from it. For the
 * floating tip, the rows come from a table of item numbers: each item is read from the K-line
 * data, and its number then chooses the number format. The tip's date text goes through the data
 * window's formatter, so a change to a date format shows in both windows.
 */
#include "app/chartviews/ta_data_dlg_texts.h"

#include "app/charts/chart_price.h"
#include "app/charts/time_texts.h"
#include "app/charts/xw_min.h"
#include "app/chartviews/ta_dlg_format.h"

#include <cfloat>
#include <cmath>

namespace {

// Palette slots of the texts.
constexpr int kLabelColor = 9;
constexpr int kFlatColor = 14;
constexpr int kRiseColor = 12;
constexpr int kFallColor = 13;
constexpr int kVolumeColor = 18;

CString PriceText(double value, int digits) { return TANumberText(value, digits); }

// Volumes, amounts, open interest and share counts: whole numbers in 万 and 亿 units.
CString LargeNumberText(double value) { return TANumberText(value, 0, true); }

// A price that XPriceIsZero takes as zero at the given digits counts as absent; the row then
// stays, with an empty text.
bool Shown(float price, int digits) { return !XPriceIsZero(price, digits); }

class DataWindowRows {
public:
    // Only a reference to the record is kept, so the record must outlive this object.
    // TADataWindowRows meets that by building the rows within one call.
    explicit DataWindowRows(const TADataRecord& r)
        : m_r(r), m_digits(r.priceDigits), m_settlement(XIsSettlementMarket(r.symbol.market)),
          m_reference(m_settlement ? r.preSettle : r.preClose)
    {
    }

    std::vector<TATextRow> Build() const
    {
        std::vector<TATextRow> rows;
        rows.push_back({L"时间", DateText(), kLabelColor});
        rows.push_back({L"数值", PriceIfShown(m_r.cursorValue), kFlatColor});
        rows.push_back({L"开盘价", OpenText(), ColorOf(m_r.open)});
        rows.push_back({L"最高价", PriceIfShown(m_r.high), ColorOf(m_r.high)});
        rows.push_back({L"最低价", PriceIfShown(m_r.low), ColorOf(m_r.low)});
        rows.push_back({L"收盘价", PriceIfShown(m_r.close), ColorOf(m_r.close)});
        rows.push_back({L"成交量", m_r.volume > 0 ? LargeNumberText(m_r.volume) : CString(), kVolumeColor});
        // Settlement markets show open interest where the others show the amount, and further down
        // one settlement row where the others show turnover and circulating shares.
        if (m_settlement)
            rows.push_back({L"持仓量", m_r.openInterest > 0 ? LargeNumberText(m_r.openInterest) : CString(),
                            kVolumeColor});
        else
            rows.push_back({L"成交额", m_r.amount > 0 ? LargeNumberText(m_r.amount) : CString(), kLabelColor});
        rows.push_back({L"涨幅", ChangeText(), ColorOf(m_r.close)});
        rows.push_back({L"振幅", RangeText(), kLabelColor});
        if (m_settlement) {
            rows.push_back({L"结算价", PriceIfShown(m_r.settlePrice), kFlatColor});
        } else {
            rows.push_back({L"换手率", TurnoverText(), kLabelColor});
            rows.push_back({L"流通股", m_r.shares > 0 ? LargeNumberText(m_r.shares) : CString(), kLabelColor});
        }
        return rows;
    }

private:
    CString DateText() const
    {
        // An empty or invalid date leaves the time row blank, so the weekday fallback in
        // TADataWindowDateText is not reached from here.
        if (m_r.date.isempty() || !m_r.date.isvalid()) return CString();
        return TADataWindowDateText(m_r.date, m_r.time, m_r.historyType);
    }

    CString PriceIfShown(float price) const { return Shown(price, m_digits) ? PriceText(price, m_digits) : CString(); }

    // Divides by the reference price, so callers rule out 0 first. With a reference of 10.00, a
    // difference of 0.50 gives 5.00.
    double Percent(double difference) const { return difference * 100.0 / m_reference; }

    CString OpenText() const
    {
        CString text = PriceIfShown(m_r.open);
        if (!text.IsEmpty() && m_reference != 0) text += TAPrintf(L"(%.2f%%)", Percent(m_r.open - m_reference));
        return text;
    }

    CString ChangeText() const
    {
        // Both prices are needed: without a close there is no change, and without a reference
        // there is nothing to measure it from.
        if (m_r.close == 0 || m_reference == 0) return CString();
        const double change = static_cast<double>(m_r.close) - m_reference;
        // The text passes through variable arguments, where %s needs the character pointer and not
        // the CString object.
        return TAPrintf(L"%s(%.2f%%)", PriceText(change, m_digits).GetString(), Percent(change));
    }

    CString RangeText() const
    {
        // Unlike the change, the range needs no reference price: high minus low is shown alone
        // when the percentage can't be formed.
        if (m_r.high == 0 || m_r.low == 0) return CString();
        const double range = static_cast<double>(m_r.high) - m_r.low;
        CString text = PriceText(range, m_digits);
        if (m_reference != 0) text += TAPrintf(L"(%.2f%%)", Percent(range));
        return text;
    }

    CString TurnoverText() const
    {
        // Written as negated comparisons so that a NaN is refused along with zero and negative
        // values.
        if (!(m_r.volume > 0) || !(m_r.shares > 0)) return CString();
        // The first 100 turns lots into shares, the second makes a percentage: 5000 lots of
        // 10,000,000 shares give 500,000 / 10,000,000 * 100 = 5.000%.
        return TAPrintf(L"(%.3f%%)", m_r.volume * 100.0 / m_r.shares * 100.0);
    }

    int ColorOf(float value) const
    {
        // With no reference price there is no direction, so the text takes the flat colour.
        if (m_reference == 0) return kFlatColor;
        const int direction = XComparePrice(value, m_reference, static_cast<unsigned char>(m_digits));
        return direction > 0 ? kRiseColor : direction < 0 ? kFallColor : kFlatColor;
    }

    const TADataRecord& m_r;
    int m_digits;
    bool m_settlement;
    // Members are initialised in declaration order and m_reference is chosen by m_settlement, so
    // it must stay declared after it.
    float m_reference;
};

struct TipRow {
    const wchar_t* label;
    unsigned short item;
};

// Both tables hold nine rows, the number the floating tip's window height is worked out for. An
// item added here also needs a case in TipValueText, or its value stays empty.
constexpr TipRow kTipRows[] = {{L"开盘", 104}, {L"最高", 107}, {L"最低", 108}, {L"收盘", 105}, {L"总量", 211},
                               {L"总额", 214}, {L"涨跌", 201}, {L"涨幅", 202}, {L"换手", 203}};
constexpr TipRow kSettlementTipRows[] = {{L"开盘", 104}, {L"最高", 107},   {L"最低", 108},
                                         {L"收盘", 105}, {L"总量", 211},   {L"持仓量", 323},
                                         {L"涨跌", 201}, {L"涨幅", 202}, {L"结算价", 204}};

CString TipValueText(double value, unsigned short item, int digits)
{
    // DBL_MAX is the data's answer for "no value"; DBL_MIN and NaN are shown the same way.
    if (value == DBL_MAX || value == DBL_MIN || std::isnan(value)) return L"--";
    switch (item) {
    case 104: case 105: case 107: case 108: case 201: case 204: return PriceText(value, digits);
    // These items arrive as ratios: 0.0123 becomes "1.23%".
    case 202: case 203: return TAPrintf(L"%.2f%%", value * 100.0);
    case 211: case 214: case 323: return LargeNumberText(value);
    default: return CString();
    }
}

}  // namespace

bool TAIsMinutePeriod(unsigned type) { return (type >= 1 && type <= 6) || (type >= 1000 && type <= 1999); }

bool TAIsSecondPeriod(unsigned type) { return type >= 201 && type <= 204; }

bool TAIsDayPeriod(unsigned type) { return (type >= 101 && type <= 106) || (type >= 2000 && type <= 2999); }

CString TADataWindowDateText(const qen::xdate& date, const qen::xtime& time, unsigned type)
{
    // A date that is no calendar day shows Sunday's character.
    const wchar_t* weekday = date.isvalid() ? XWeekDayName(date) : L"日";
    if (TAIsDayPeriod(type))
        return TAPrintf(L"%04d/%02d/%02d/%s", date.get_year(), date.get_month(), date.get_day(), weekday);
    if (TAIsSecondPeriod(type))
        return TAPrintf(L"%02d/%02d/%s %02d:%02d:%02d", date.get_month(), date.get_day(), weekday, time.get_hour(),
                      time.get_minute(), time.get_second());
    return TAPrintf(L"%02d/%02d/%02d/%s %02d:%02d", date.get_year() % 100, date.get_month(), date.get_day(), weekday,
                  time.get_hour(), time.get_minute());
}

CString TAFloatTipDateText(const qen::xdatetime& when, unsigned type)
{
    const qen::xdate date = when.get_date();
    const qen::xtime time = when.get_time();
    // Type 0 lies in none of the period ranges and so selects the formatter's last branch, date
    // with hour and minute.
    if (TAIsMinutePeriod(type)) return TADataWindowDateText(date, time, 0);
    if (TAIsSecondPeriod(type)) return TADataWindowDateText(date, time, type);
    // Type 101 forces the day format for whatever is neither a minute nor a second period.
    return TADataWindowDateText(date, time, 101);
}

std::vector<TATextRow> TADataWindowRows(const TADataRecord& record) { return DataWindowRows(record).Build(); }

std::vector<TATextRow> TAFloatTipRows(const XTAData* data, int bar, bool settlement)
{
    std::vector<TATextRow> rows;
    // The conditional yields an array only while both tables have the same length; with different
    // lengths it would decay to a pointer and the loop would not compile.
    for (const TipRow& row : settlement ? kSettlementTipRows : kTipRows) {
        CString value;
        if (data) {
            // A bar outside the data has no values ("--").
            const double v = bar >= 0 ? data->GetHisData(static_cast<unsigned>(bar), row.item) : DBL_MAX;
            value = TipValueText(v, row.item, static_cast<int>(data->m_nPriceDigit));
        }
        rows.push_back({row.label, value, 109});
    }
    return rows;
}
