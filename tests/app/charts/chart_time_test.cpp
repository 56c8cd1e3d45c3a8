/*
 * Checks the time axis by recording what it draws on a small bitmap and comparing the labels and
 * rules with pixel positions worked out by hand. The fixture's Draw turns the recorded texts into
 * Label values and keeps the primitives, so Rules describes the latest Draw and must follow it.
 * The tests go through one trading day, several days, daily bars and intraday bars, then views
 * with nothing to label and the date range of the visible entries.
 */
#include "app/charts/chart_time.h"
#include "app/charts/chart_fonts.h"
#include "app/charts/chart_selectors.h"
#include "tests/app/charts/chart_test_support.h"

using namespace chart_test;

namespace {

// The axis with its label interval set as no operation of the program sets it.
class IntervalTime : public XChartTime {
public:
    using XChartTime::XChartTime;
    void SetInterval(int interval) { m_labelInterval = interval; }
};

// The trading minutes of one stock day: 09:30 to 11:29 and 13:00 to 14:59.
std::vector<qen::xdatetime> StockDay(uint32_t date) {
    std::vector<qen::xdatetime> out;
    // Times are packed as HHMMSS: minute 571 becomes 9 * 10000 + 31 * 100 = 93100. Both loops stop
    // before their closing minute and add 120 entries each, so index 120 is 13:00 and index 239 is
    // 14:59.
    for (int m = 9 * 60 + 30; m < 11 * 60 + 30; ++m) out.emplace_back(date, (m / 60) * 10000u + (m % 60) * 100u);
    for (int m = 13 * 60; m < 15 * 60; ++m) out.emplace_back(date, (m / 60) * 10000u + (m % 60) * 100u);
    return out;
}

struct Label {
    std::wstring text;
    LONG left, right;
    bool operator==(const Label& o) const { return text == o.text && left == o.left && right == o.right; }
};
std::ostream& operator<<(std::ostream& out, const Label& l) {
    return out << "\"" << std::string(l.text.begin(), l.text.end()) << "\" " << l.left << ".." << l.right;
}

class TimeAxis : public ChartTest {
protected:
    std::vector<Label> Draw(XChartTime& axis) {
        PrimitiveRecorder log(&canvas->dc);
        axis.Draw(&canvas->dc);
        // Replaces the list of the previous drawing; Rules and the tests' own calls to Lines read
        // it afterwards.
        primitives = log.Primitives();
        std::vector<Label> out;
        for (const Primitive& p : Only(primitives, PrimitiveKind::DrawText)) {
            out.push_back({p.text, p.rect.left, p.rect.right});
            EXPECT_EQ(p.text_color, XGetColor(21));
        }
        return out;
    }
    // The x of every vertical rule but the plot's right edge.
    std::vector<LONG> Rules(LONG plotRight) const {
        std::vector<LONG> out;
        for (const Line& l : Lines(primitives))
            if (l[0] == l[2] && l[0] != plotRight) out.push_back(l[0]);
        return out;
    }
    int TextWidth(const wchar_t* text) {
        XFontSelector font(&canvas->dc, XGetFont(1));
        return canvas->dc.GetTextExtent(CString(text)).cx;
    }

    std::unique_ptr<MemoryBitmap> canvas = Canvas(600, 30);
    std::vector<Primitive> primitives;
};

TEST_F(TimeAxis, OneTradingDayIsLabelledEveryIntervalAndAtItsEnd) {
    const auto day = StockDay(20240315);
    ASSERT_EQ(day.size(), 240u);
    // An interval of 0 must give the same labels as 60.
    for (int interval : {60, 0}) {
        SCOPED_TRACE(interval);
        IntervalTime axis(nullptr);
        axis.SetInterval(interval);
        axis.SetTimes(day.data(), 240);
        axis.SetRect(CRect(0, 0, 480, 20));
        // A label's right side is its bar's centre: bar 60 gives 1 + 2 * 60 = 121. The last bar,
        // 239, holds 14:59 at x 479 and is labelled with the minute after it, 15:00.
        axis.SetVisibleCount(240);  // two pixels a minute, centres at 1 + 2n
        // 180 has no label: exactly 60 bars remain after it.
        EXPECT_EQ(Draw(axis),
                  (std::vector<Label>{{L"09:30", 0, 1}, {L"10:30", 0, 121}, {L"13:00", 0, 241}, {L"15:00", 0, 479}}));
        EXPECT_EQ(Lines(primitives), (std::vector<Line>{{480, 0, 480, 20}})) << "only the rule at the plot's right";
    }

    XChartTime one(nullptr);
    one.SetTimes(day.data(), 1);
    one.SetRect(CRect(0, 0, 480, 20));
    one.SetVisibleCount(240);
    EXPECT_EQ(Draw(one), (std::vector<Label>{{L"09:31", 0, 1}})) << "a single entry ends a minute after it";
    // The added minute carries into the hour, and at the end of the day it gives 24:00, not 00:00.
    const qen::xdatetime late(20240315u, 235900u);
    one.SetTimes(&late, 1);
    EXPECT_EQ(Draw(one), (std::vector<Label>{{L"24:00", 0, 1}}));
}

TEST_F(TimeAxis, SeveralDaysAreLabelledWhereTheDateChanges) {
    auto times = StockDay(20240314);
    const auto second = StockDay(20240315);
    times.insert(times.end(), second.begin(), second.end());
    XChartTime axis(nullptr);
    axis.SetLabelMode(XChartTime::kSeveralDays);
    axis.SetTimes(times.data(), static_cast<int>(times.size()));
    axis.SetRect(CRect(0, 0, 480, 20));
    axis.SetVisibleCount(480);  // one pixel a minute
    // Bar 5 is 09:35, yet it gets its day's date because it is the first one shown. The second day
    // starts at index 240, which lands at x 240 - 5 = 235.
    axis.SetFirstIndex(5);      // the first visible bar is not the first of its day
    EXPECT_EQ(Draw(axis), (std::vector<Label>{{L"03/14/四", 0, 0}, {L"03/15/五", 0, 235}}));
}

TEST_F(TimeAxis, DailyBarsNameTheYearAndMonthsApartFromTheLastLabel) {
    // Five pixels a bar, centres at 2 + 5n: January from bar 0, February from bar 40 (x 202),
    // March from bar 44 (x 222, 20 pixels on), April from bar 47 (x 237, 35 pixels after
    // February).
    std::vector<qen::xdatetime> days;
    for (int n = 0; n < 100; ++n) {
        const int month = n < 40 ? 1 : (n < 44 ? 2 : (n < 47 ? 3 : 4));
        // The day stays within 1 to 28, so the date is valid in February too. Days repeat, but the
        // expected labels depend only on the year and month.
        days.emplace_back(qen::xdate(2024, static_cast<uint8_t>(month), static_cast<uint8_t>(1 + n % 28)));
    }
    XChartTime axis(nullptr);
    axis.SetLabelMode(XChartTime::kDays);
    axis.SetTimes(days.data(), 100);
    axis.SetRect(CRect(0, 0, 500, 20));
    axis.SetVisibleCount(100);
    const auto labels = Draw(axis);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].text, L"2024年");
    EXPECT_EQ(labels[1], (Label{L"2", 203, 500}));
    // April is 35 pixels after February but only 15 after March, so it would be missing too if the
    // skipped March had counted. Labels start one pixel right of their rule: 237 + 1 = 238.
    EXPECT_EQ(labels[2], (Label{L"4", 238, 500})) << "March was left out and did not move the edge";
    EXPECT_EQ(Rules(500), (std::vector<LONG>{202, 237}));
}

TEST_F(TimeAxis, IntradayBarsStopAtTheFirstTimeThatWouldPassTheEdge) {
    // One pixel a bar over 260 pixels: times at least 50 pixels apart, at 50, 100, 150, 200;
    // the one at 250 would pass the edge, and the walk ends there.
    std::vector<qen::xdatetime> bars;
    for (int n = 0; n < 260; ++n) bars.emplace_back(20240315u, (9 + n / 60) * 10000u + (n % 60) * 100u);
    XChartTime axis(nullptr);
    axis.SetLabelMode(XChartTime::kIntraday);
    axis.SetTimes(bars.data(), 260);
    axis.SetRect(CRect(0, 0, 260, 20));
    axis.SetVisibleCount(260);
    // Bar 250 is 13:10 and has only 260 - 250 = 10 pixels left, so the expected list holds only if
    // the font makes this text wider than that.
    ASSERT_GT(TextWidth(L"13:10"), 10);
    EXPECT_EQ(Draw(axis), (std::vector<Label>{{L"03月15日", 0, 260},
                                              {L"09:50", 51, 260},
                                              {L"10:40", 101, 260},
                                              {L"11:30", 151, 260},
                                              {L"12:20", 201, 260}}));
    EXPECT_EQ(Rules(260), (std::vector<LONG>{50, 100, 150, 200}));
}

TEST_F(TimeAxis, NothingIsLabelledWithoutVisibleEntries) {
    const auto day = StockDay(20240315);
    struct Case {
        const char* what;
        int visible, first, mode;
    };
    // Each row spoils one setting and keeps the others usable, so the empty result comes from that
    // setting. Valid first indexes are 0 to 239, which makes 240 the first one past the end.
    const Case cases[] = {
        {"no visible slots", 0, 0, XChartTime::kOneDay},
        {"the first index past the list", 240, 240, XChartTime::kDays},
        {"a negative first index", 240, -1, XChartTime::kIntraday},
        {"a mode beyond 3", 240, 0, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        XChartTime axis(nullptr);
        axis.SetLabelMode(c.mode);
        axis.SetTimes(day.data(), 240);
        axis.SetRect(CRect(0, 0, 480, 20));
        axis.SetVisibleCount(c.visible);
        axis.SetFirstIndex(c.first);
        EXPECT_TRUE(Draw(axis).empty());
    }
    // An empty or invalid entry takes its place without a label.
    auto gaps = day;
    // Bars 0 and 60 would carry the 09:30 and 10:30 labels, and hour 25 makes the second one
    // invalid. The later labels must keep their x positions.
    gaps[0] = qen::xdatetime();
    gaps[60] = qen::xdatetime(20240315u, 250000u);
    XChartTime axis(nullptr);
    axis.SetTimes(gaps.data(), 240);
    axis.SetRect(CRect(0, 0, 480, 20));
    axis.SetVisibleCount(240);
    EXPECT_EQ(Draw(axis), (std::vector<Label>{{L"13:00", 0, 241}, {L"15:00", 0, 479}}));
}

TEST_F(TimeAxis, DateRangeOfTheVisibleEntries) {
    std::vector<qen::xdatetime> days;
    for (int n = 0; n < 40; ++n) days.emplace_back(qen::xdate(2024, 1, static_cast<uint8_t>(1 + n % 28)));
    XChartTime axis(nullptr);
    axis.SetTimes(days.data(), 40);
    axis.SetRect(CRect(0, 0, 500, 20));
    axis.SetMargins(10, 40);
    RECT plot;
    axis.GetDrawRect(&plot);
    EXPECT_EQ(CRect(plot), CRect(10, 0, 460, 20));
    // Fifty slots from index 10 would reach index 59, but the list ends at 39, so the range must
    // end there.
    axis.SetVisibleCount(50);
    axis.SetFirstIndex(10);
    qen::xdatetime first, last;
    ASSERT_TRUE(axis.GetDateRange(&first, &last));
    EXPECT_EQ(first, days[10]);
    EXPECT_EQ(last, days[39]);
    axis.SetFirstIndex(40);
    EXPECT_FALSE(axis.GetDateRange(&first, &last));
    axis.Clear();
    // Index 0 is valid for a filled list, so the failure below can only come from the cleared
    // times.
    axis.SetFirstIndex(0);
    EXPECT_FALSE(axis.GetDateRange(&first, &last));
    EXPECT_EQ(axis.GetTimeBuffer(), nullptr);
}

}  // namespace
