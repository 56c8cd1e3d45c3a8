/*
 * Presents the statistics of a run of bars and lets two date pickers move its ends. SetRange
 * stores the data and the run, and OnInitDialog computes the first figures. A picker's
 * notification is turned into a bar position by OnStartChanged or OnEndChanged, which adjust
 * m_first and m_count and call Recompute. Recompute has TAComputeRegionStats do the arithmetic,
 * then writes the pickers and the result fields, so both ways in end at the same place.
 */
#include "app/chartviews/ta_region_dlg.h"

#include "app/chartviews/ta_region_dlg_stats.h"
#include "app/chartviews/ta_dlg_format.h"
#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"

#include <algorithm>
#include <mutex>

namespace {

// The result fields.
enum Field {
    // The ids run on from the two given values: kHigh is 5040, kTurnover 5048 and kLevel 5061. A
    // name inserted in the middle shifts those after it; the template and Recompute both use the
    // names and follow.
    kOpen = 5039, kHigh, kLow, kClose, kVolume, kAmount, kAveragePrice, kChange, kRange, kTurnover,
    kBars = 5054, kDays, kRising, kFalling, kFlat, kUp, kDown, kLevel,
};

void RegisterRegionTemplate()
{
    static std::once_flag once;
    // The template is built in code and registered once; later dialogs reuse it.
    std::call_once(once, [] {
        using D = CTARegionDlg;
        DialogTemplate t;
        t.id = D::kTemplate;
        t.caption = L"区间统计";
        t.cx = 262;
        t.cy = 186;
        // The result fields are read-only edits, so their text can be selected and copied but not
        // changed.
        const DWORD edit = ES_READONLY | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        const DWORD picker = DTS_SHORTDATEFORMAT | WS_TABSTOP;
        t.items = {
            dlg::LText(L"起始时间", IDC_STATIC, 8, 10, 36, 10),
            dlg::Control(L"", D::kStartPicker, DATETIMEPICK_CLASS, picker, 46, 7, 76, 14),
            dlg::LText(L"终止时间", IDC_STATIC, 136, 10, 36, 10),
            dlg::Control(L"", D::kEndPicker, DATETIMEPICK_CLASS, picker, 176, 7, 76, 14),
        };
        // Prices, totals and changes on the left; the counts on the right.
        const std::pair<const wchar_t*, int> left[] = {
            {L"开盘价", kOpen},       {L"最高价", kHigh},     {L"最低价", kLow},       {L"收盘价", kClose},
            {L"成交量", kVolume},     {L"成交额", kAmount},   {L"加权均价", kAveragePrice},
            {L"区间涨幅", kChange}, {L"区间振幅", kRange}, {L"平均换手", kTurnover},
        };
        const std::pair<const wchar_t*, int> right[] = {
            {L"周期数", kBars}, {L"自然日", kDays}, {L"阳线", kRising}, {L"阴线", kFalling},
            {L"平线", kFlat},   {L"上涨", kUp},     {L"阴线", kDown},   {L"平线", kLevel},
        };
        // Rows are 14 units apart. The ten on the left run from 28 to 154 and end at 166; the
        // eight on the right end at 138, which leaves room for the button below them.
        int y = 28;
        for (const auto& [label, id] : left) {
            t.items.push_back(dlg::LText(label, IDC_STATIC, 8, y + 2, 36, 10));
            t.items.push_back(dlg::EditText(id, 46, y, 86, 12, edit));
            y += 14;
        }
        y = 28;
        for (const auto& [label, id] : right) {
            t.items.push_back(dlg::LText(label, IDC_STATIC, 146, y + 2, 30, 10));
            t.items.push_back(dlg::EditText(id, 178, y, 74, 12, edit));
            y += 14;
        }
        t.items.push_back(dlg::DefPushButton(L"关闭", IDCANCEL, 202, 166, 50, 14));
        RegisterDialogTemplate(t);
    });
}


// A difference from the reference price with its percentage; the difference alone when there
// is no reference price to divide by.
CString DifferenceText(double difference, double reference, int digits)
{
    if (reference == 0) return TAPrintf(L"%.*f", digits, difference);
    // The precision for %.*f is read as an int, so it must stay an int ahead of the value. A
    // difference of 0.5 from 10 with two digits gives "0.50(5.00%)".
    return TAPrintf(L"%.*f(%.2f%%)", digits, difference, difference * 100 / reference);
}

qen::xdate DateOf(const SYSTEMTIME& st)
{
    // The time of day is dropped; the interval is chosen by whole dates.
    return qen::xdate(st.wYear, static_cast<uint8_t>(st.wMonth), static_cast<uint8_t>(st.wDay));
}

void SetPickerDate(CWnd* picker, const qen::xdate& date)
{
    // Zeroing the structure sets the time of day to midnight; only the date is filled in.
    SYSTEMTIME st{};
    st.wYear = date.get_year();
    st.wMonth = date.get_month();
    st.wDay = date.get_day();
    static_cast<CDateTimeCtrl*>(picker)->SetTime(&st);
}

}  // namespace

// The template must be registered before the dialog is opened, so the constructor sees to it.
CTARegionDlg::CTARegionDlg(CWnd* parent) : CDialog(kTemplate, parent) { RegisterRegionTemplate(); }

// Only stores the run. Call it before the dialog opens, where OnInitDialog computes the figures; a
// run reaching past the last bar is not cut here but refused by TAComputeRegionStats.
void CTARegionDlg::SetRange(const boost::shared_ptr<XTAData>& data, int first, int count)
{
    m_data = data;
    m_first = std::max(first, 0);
    m_count = std::max(count, 0);
}

BOOL CTARegionDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (int id : {kStartPicker, kEndPicker}) static_cast<CDateTimeCtrl*>(GetDlgItem(id))->SetFormat(L"yyyy-MM-dd");
    Recompute();
    return TRUE;
}

BOOL CTARegionDlg::OnNotify(WPARAM wp, LPARAM lp, LRESULT* result)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lp);
    // The code is checked before the cast, because lp points to an NMDATETIMECHANGE only for this
    // notification.
    if (header && header->code == DTN_DATETIMECHANGE) {
        const auto* change = reinterpret_cast<const NMDATETIMECHANGE*>(lp);
        if (header->idFrom == static_cast<UINT_PTR>(kStartPicker)) {
            OnStartChanged(DateOf(change->st));
            return TRUE;
        }
        if (header->idFrom == static_cast<UINT_PTR>(kEndPicker)) {
            OnEndChanged(DateOf(change->st));
            return TRUE;
        }
    }
    return CDialog::OnNotify(wp, lp, result);
}

void CTARegionDlg::OnStartChanged(const qen::xdate& date)
{
    if (!m_data) return;
    m_first = std::max(m_data->FindPosByDate(date), 0);
    // A new start extends the run to the newest bar, so an end chosen earlier is dropped: with 100
    // bars and a start at position 40, 60 bars are counted.
    m_count = m_data->GetSize() - m_first;
    Recompute();
}

void CTARegionDlg::OnEndChanged(const qen::xdate& date)
{
    if (!m_data) return;
    // A date after the newest bar finds no bar (the bar count): the interval ends at the newest.
    const int end = std::min(m_data->FindPosByDate(date), m_data->GetSize() - 1);
    // The start stays and both ends count: positions 40 to 70 make 31 bars. An end before the
    // start gives a count of 0 or less, which Recompute does not evaluate.
    m_count = end - m_first + 1;
    Recompute();
}

void CTARegionDlg::Recompute()
{
    TARegionStats s;
    // When there is no data or the run is refused, the pickers and fields keep what they showed.
    if (!m_data || !TAComputeRegionStats(*m_data, m_first, m_count, s)) return;
    const int digits = static_cast<int>(m_data->m_nPriceDigit);
    // The pickers are set to the dates of the bars in use, so a chosen day without a bar is
    // replaced by the date of the bar found for it.
    SetPickerDate(GetDlgItem(kStartPicker), s.firstDate);
    SetPickerDate(GetDlgItem(kEndPicker), s.lastDate);

    const std::pair<int, CString> fields[] = {
        {kOpen, TANumberText(s.open, digits, false)},
        {kHigh, TANumberText(s.high, digits, false)},
        {kLow, TANumberText(s.low, digits, false)},
        {kClose, TANumberText(s.close, digits, false)},
        {kVolume, TANumberText(s.volume, 0, true)},
        {kAmount, TANumberText(s.amount, 0, true)},
        {kAveragePrice, TANumberText(s.averagePrice, digits, false)},
        {kChange, DifferenceText(s.close - s.reference, s.reference, digits)},
        {kRange, DifferenceText(s.high - s.low, s.reference, digits)},
        {kTurnover, TAPrintf(L"%.3f%%", s.meanTurnover * 100)},
        {kBars, TAPrintf(L"%d", s.bars)},
        {kDays, TAPrintf(L"%d", s.calendarDays)},
        {kRising, TAPrintf(L"%d", s.risingBars)},
        {kFalling, TAPrintf(L"%d", s.fallingBars)},
        {kFlat, TAPrintf(L"%d", s.flatBars)},
        {kUp, TAPrintf(L"%d", s.upBars)},
        {kDown, TAPrintf(L"%d", s.downBars)},
        {kLevel, TAPrintf(L"%d", s.levelBars)},
    };
    for (const auto& [id, text] : fields) SetDlgItemText(id, text);
}
