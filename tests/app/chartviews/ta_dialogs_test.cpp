// The K-line view's modal dialogs driven as a user does: interval statistics with its two date
// pickers, go-to-date, and the ex-rights table.
#include "app/chartviews/goto_date_dlg.h"
#include "app/chartviews/ta_region_dlg.h"
#include "app/chartviews/xdr_dlg.h"
#include "app/chartviews/xdr_dlg_table.h"

#include "platform/winui/commctrl.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/listctrl.h"
#include "platform/winui/testing.h"
#include "tests/app/chartviews/ta_dlg_bars.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

using namespace qen::winui::testing;
using namespace ta_dlg_test;

namespace {

// Clears the modal hooks after each test, because their lambdas refer to locals of the test that
// set them.
class TADialogsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { EnsureApplication(); }
    void TearDown() override
    {
        ResetHooks();
        Pump();
    }
};

// Five day bars, 2024-01-02 to 2024-01-08 (a weekend between): opens against closes rise, fall
// and stay; each trades 1000 lots at its close.
boost::shared_ptr<XTAData> FiveDays()
{
    const double open[] = {10.0, 10.2, 10.6, 10.2, 10.5};
    const double close[] = {10.0, 10.5, 10.5, 10.2, 10.8};
    const uint32_t dates[] = {20240102, 20240103, 20240104, 20240105, 20240108};
    // Starts from an empty object and fills the columns directly, so Resize has to come before the
    // loop writes to them.
    auto data = MakeBars({});
    data->Resize(5);
    for (int i = 0; i < 5; ++i) {
        data->m_vDatetime[i] = qen::xdatetime(dates[i], 0);
        data->m_bufOpen[i] = open[i];
        data->m_bufClose[i] = close[i];
        // Highs and lows reach 0.1 beyond the body: bar 2, from 10.6 to 10.5, spans 10.7 to 10.4.
        data->m_bufHigh[i] = std::max(open[i], close[i]) + 0.1;
        data->m_bufLow[i] = std::min(open[i], close[i]) - 0.1;
        data->m_bufVolume[i] = 1000;
        // A lot is 100 shares, so amount over shares gives back the close of the bar.
        data->m_bufAmount[i] = close[i] * 1000 * 100;
    }
    return data;
}

// The dialog's text fields that the region tests read. An id missing here makes the lookup in the
// expected fields throw.
constexpr int kFields[] = {5039, 5040, 5041, 5042, 5043, 5044, 5045, 5046, 5047, 5048,
                           5054, 5055, 5056, 5057, 5058, 5059, 5060, 5061};

using Fields = std::map<int, std::wstring>;

Fields ReadFields(CWnd* d)
{
    Fields f;
    for (int id : kFields) {
        CString text;
        d->GetDlgItem(id)->GetWindowText(text);
        f[id] = text.GetString();
    }
    return f;
}

qen::xdate PickerDate(CWnd* d, int id)
{
    SYSTEMTIME st{};
    static_cast<CDateTimeCtrl*>(d->GetDlgItem(id))->GetTime(&st);
    return qen::xdate(st.wYear, static_cast<uint8_t>(st.wMonth), static_cast<uint8_t>(st.wDay));
}

// What the user's choice in a picker reports to the dialog.
void PickDate(CWnd* d, int id, uint32_t date)
{
    const qen::xdate day(date);
    // Zeroing the structure leaves dwFlags at GDT_VALID, so the notification says that a date is
    // chosen. Only the notification is sent and the control itself is not changed, so a new date
    // read from the picker afterwards was put there by the dialog.
    NMDATETIMECHANGE nm{};
    nm.nmhdr.hwndFrom = d->GetDlgItem(id)->GetSafeHwnd();
    nm.nmhdr.idFrom = static_cast<UINT_PTR>(id);
    nm.nmhdr.code = DTN_DATETIMECHANGE;
    nm.st.wYear = day.get_year();
    nm.st.wMonth = day.get_month();
    nm.st.wDay = day.get_day();
    d->SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&nm));
}

struct RegionResult {
    Fields fields;
    qen::xdate start, end;
};

// Runs the dialog over count bars from first, lets act play the user, then collects the texts and
// both picker dates.
RegionResult RunRegion(const boost::shared_ptr<XTAData>& data, int first, int count,
                       const std::function<void(CWnd*)>& act = {})
{
    RegionResult result;
    CTARegionDlg dlg(nullptr);
    dlg.SetRange(data, first, count);
    // Everything is read inside the modal loop, because the controls are gone once DoModal
    // returns. EndDialog at the end is what lets it return.
    OnModalLoop([&](CWnd* d) {
        if (act) act(d);
        result.fields = ReadFields(d);
        result.start = PickerDate(d, CTARegionDlg::kStartPicker);
        result.end = PickerDate(d, CTARegionDlg::kEndPicker);
        // The bar count stays empty for a range that cannot be used, and no picture is saved then.
        if (!result.fields[5054].empty()) SaveShot(d, "kline-region-stats");
        static_cast<CDialog*>(d)->EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    return result;
}

TEST_F(TADialogsTest, RegionFiguresOverChosenRanges)
{
    struct Case {
        const char* name;
        int first, count;
        std::function<void(CWnd*)> act;
        Fields expected;  // the fields the case is about
        uint32_t start, end;
    };
    // Field 5054 counts bars and 5055 calendar days, so 4 to 8 January has 3 bars in 5 days.
    // Fields 5056 to 5058 count closes above, below and level with the open of the same bar; 5059
    // to 5061 do so against the previous close. Bar 2 opens at 10.6 and closes at 10.5 after a
    // close of 10.5, so it falls in the first group and is level in the second. Its range of 0.30
    // is 2.86% of 10.50.
    const Case cases[] = {
        // One falling bar: its own open and close, against the close before it.
        {"one bar", 2, 1, {},
         {{5039, L"10.60"}, {5042, L"10.50"}, {5046, L"0.00(0.00%)"}, {5047, L"0.30(2.86%)"}, {5054, L"1"},
          {5055, L"1"}, {5056, L"0"}, {5057, L"1"}, {5058, L"0"}, {5059, L"0"}, {5060, L"0"}, {5061, L"1"}},
         20240104, 20240104},
        // From the first bar: its own close is the reference and it counts as level.
        {"from bar 0", 0, 2, {},
         {{5040, L"10.60"}, {5041, L"9.90"}, {5043, L"2000"}, {5044, L"205.0万"}, {5045, L"10.25"},
          {5046, L"0.50(5.00%)"}, {5048, L"0.000%"}, {5054, L"2"}, {5055, L"2"}, {5056, L"1"}, {5058, L"1"},
          {5059, L"1"}, {5061, L"1"}},
         20240102, 20240103},
        // A start date moves the end to the newest bar.
        {"start date", 0, 2, [](CWnd* d) { PickDate(d, CTARegionDlg::kStartPicker, 20240104); },
         {{5039, L"10.60"}, {5042, L"10.80"}, {5054, L"3"}, {5055, L"5"}, {5059, L"1"}, {5060, L"1"}, {5061, L"1"}},
         20240104, 20240108},
        // An end date after the newest bar ends the range at the newest bar.
        {"end date past the bars", 1, 1, [](CWnd* d) { PickDate(d, CTARegionDlg::kEndPicker, 20240201); },
         {{5042, L"10.80"}, {5054, L"4"}, {5055, L"6"}}, 20240103, 20240108},
        // An end date on a weekend ends at the next bar.
        {"end date between bars", 0, 1, [](CWnd* d) { PickDate(d, CTARegionDlg::kEndPicker, 20240106); },
         {{5054, L"5"}}, 20240102, 20240108},
        // An end before the start leaves the figures as they were.
        {"end before start", 2, 2, [](CWnd* d) { PickDate(d, CTARegionDlg::kEndPicker, 20240102); },
         {{5039, L"10.60"}, {5054, L"2"}}, 20240104, 20240105},
    };
    for (const Case& c : cases) {
        // Each case gets fresh bars and a new dialog, so a date picked in one does not carry over
        // to the next.
        const RegionResult r = RunRegion(FiveDays(), c.first, c.count, c.act);
        for (const auto& [id, text] : c.expected) EXPECT_EQ(r.fields.at(id), text) << c.name << " field " << id;
        EXPECT_EQ(r.start, qen::xdate(c.start)) << c.name;
        EXPECT_EQ(r.end, qen::xdate(c.end)) << c.name;
    }
}

TEST_F(TADialogsTest, RegionEdgesOfTheData)
{
    // No reference price: the differences are shown without percentages.
    auto zeroReference = FiveDays();
    // The range below starts at bar 1, so this close is its reference price. A percentage of 0
    // cannot be formed, and the change is then the full 10.50 - 0.
    zeroReference->m_bufClose[0] = 0;
    Fields f = RunRegion(zeroReference, 1, 2).fields;
    EXPECT_EQ(f[5046], L"10.50");
    // The highest high, 10.7 on bar 2, less the lowest low, 10.1 on bar 1.
    EXPECT_EQ(f[5047], L"0.60");

    // No volume: no weighted price; turnover from the share structure (an index's counted /16).
    auto quiet = FiveDays();
    for (int i = 0; i < 5; ++i) quiet->m_bufVolume[i] = 0;
    // With no shares to divide by, the weighted price shows as 0.00, not as an empty field.
    EXPECT_EQ(RunRegion(quiet, 0, 5).fields[5045], L"0.00");
    auto withShares = FiveDays();
    withShares->m_vAllvoData.push_back({qen::xdate(20240101), 1.0e6f});
    // One bar trades 100,000 shares, 10% of the million. Five such bars still show 10.000% and not
    // the sum of 50%. For the index the million shrinks to 62,500, which makes it 160%.
    EXPECT_EQ(RunRegion(withShares, 0, 5).fields[5048], L"10.000%");
    withShares->m_bIndex = true;
    EXPECT_EQ(RunRegion(withShares, 0, 5).fields[5048], L"160.000%");

    // Empty, past the data or without data: every field stays empty.
    for (auto [first, count] : std::initializer_list<std::pair<int, int>>{{0, 0}, {-3, -1}, {4, 2}, {5, 1}}) {
        // A range that overruns is not cut to fit: 4+2 would end one past the last of the five
        // bars, so bar 4 is not shown either.
        f = RunRegion(FiveDays(), first, count).fields;
        for (int id : kFields) EXPECT_EQ(f[id], L"") << first << "+" << count << " field " << id;
    }
    f = RunRegion(nullptr, 0, 3).fields;
    EXPECT_EQ(f[5054], L"");
}

TEST_F(TADialogsTest, GotoDateTakesThePickedDayOnlyOnOk)
{
    struct Case {
        bool ok;
        INT_PTR result;
        uint32_t expected;
    };
    // After a cancel the date stays at 0, whatever the picker showed.
    for (const Case c : {Case{true, IDOK, 20230315}, Case{false, IDCANCEL, 0}}) {
        CGotoDateDlg dlg(nullptr);
        OnModalLoop([&](CWnd* d) {
            SYSTEMTIME st{};
            st.wYear = 2023;
            st.wMonth = 3;
            st.wDay = 15;
            // A late hour is set on purpose: only the day may reach the result.
            st.wHour = 23;
            static_cast<CDateTimeCtrl*>(d->GetDlgItem(CGotoDateDlg::kPicker))->SetTime(&st);
            SaveShot(d, "kline-goto-date");
            d->SendMessage(WM_COMMAND, c.ok ? IDOK : IDCANCEL, 0);
        });
        EXPECT_EQ(dlg.DoModal(), c.result);
        // Read after the dialog has closed, so the date must have been kept in the object when OK
        // was pressed.
        EXPECT_EQ(dlg.GetDate(), qen::xdate(c.expected));
    }
}

// Returns the table as the list control shows it. The first row is the header, each title followed
// by its width as in "日期/70"; the data rows come after it.
std::vector<std::vector<std::wstring>> ShownTable(CXDRDlg& dlg)
{
    std::vector<std::vector<std::wstring>> shown;
    OnModalLoop([&](CWnd* d) {
        auto* list = static_cast<CListCtrl*>(d->GetDlgItem(CXDRDlg::kList));
        std::vector<std::wstring> header;
        LVCOLUMN column{};
        wchar_t text[64];
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = 64;
        // GetColumn fails past the last column, which ends the loop, so the number of columns is
        // not assumed.
        for (int c = 0; list->GetColumn(c, &column); ++c)
            header.push_back(std::wstring(text) + L"/" + std::to_wstring(column.cx));
        shown.push_back(header);
        for (int r = 0; r < list->GetItemCount(); ++r) {
            std::vector<std::wstring> row;
            for (size_t c = 0; c < header.size(); ++c) row.push_back(list->GetItemText(r, static_cast<int>(c)).GetString());
            shown.push_back(row);
        }
        // Both styles are masked out and compared together, so either one missing fails.
        EXPECT_EQ(list->GetExtendedStyle() & (LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT),
                  LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
        if (list->GetItemCount() > 0) SaveShot(d, "kline-ex-rights");
        d->SendMessage(WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    return shown;
}

TEST_F(TADialogsTest, ExRightsTableNewestFirst)
{
    CXDRDlg dlg(nullptr);
    dlg.SetSymbol({1, "600000"});
    // Passed oldest first and shown newest first. Cash, bonus and rights are per share and are
    // shown times ten, so 0.4 becomes 4.000, while the rights price of 8.5 stays as it is.
    dlg.SetXdrList({{qen::xdate(20220610), 0.25f, 0.1f, 0.0f, 0.0f, 0, 0},
                    {qen::xdate(20230705), 0.4f, 0.0f, 0.3f, 8.5f, 0, 0}});
    const std::vector<std::vector<std::wstring>> expected = {
        {L"日期/70", L"每十股派现金/100", L"每十股送股/100", L"每十股配股/100", L"配股价/100"},
        {L"20230705", L"4.000", L"0.000", L"3.000", L"8.500"},
        {L"20220610", L"2.500", L"1.000", L"0.000", L"0.000"},
    };
    EXPECT_EQ(ShownTable(dlg), expected);

    // With no records the list still has its header and simply no rows.
    CXDRDlg none(nullptr);
    EXPECT_EQ(ShownTable(none), std::vector<std::vector<std::wstring>>({expected[0]}));
}

TEST(XdrTable, FundLayoutShowsTheSplitRatio)
{
    EXPECT_TRUE(XdrIsFundSection(267));
    EXPECT_TRUE(XdrIsFundSection(520));
    EXPECT_FALSE(XdrIsFundSection(266));
    // The flag chooses the fund layout. Cash is shown for ten units, 0.05 becoming 0.500, and the
    // split ratio is one more than the value in the rights place: 1.5 gives 2.500 and 0 gives
    // 1.000, which means no split.
    const XdrTable t = XdrBuildTable({{qen::xdate(20200101), 0.05f, 0, 0, 0, 0, 0},
                                      {qen::xdate(20210301), 0, 0, 1.5f, 0, 0, 0}},
                                     true);
    EXPECT_EQ(t.columns, (std::vector<CString>{L"日期", L"每10份基金分红", L"基金拆分比例"}));
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0], (std::vector<CString>{L"20210301", L"0.000", L"2.500"}));
    EXPECT_EQ(t.rows[1], (std::vector<CString>{L"20200101", L"0.500", L"1.000"}));
}

}  // namespace
