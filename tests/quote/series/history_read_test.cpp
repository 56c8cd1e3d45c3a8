// History files read by position and by date for stored and derived types, with the
// ex-rights modes; merges by period, check and repair, side files and old layouts, and what
// happens to files that cannot be read.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "platform/codec/dm_rec_info.h"
#include "history_world.h"

namespace {

using namespace history_world;
using qen::xdate;
using qen::rs::recordset;

// Every expected intraday size below follows from this number: 40 days of 240 minutes give 9600
// one-minute and 1920 five-minute bars. The 5-second file is separate and holds just two days.
constexpr int intraday_days = 40;

// One installation shared by the read tests: three years of day bars, weeks and months,
// 40 days of 1-minute and 5-minute bars and two days of 5-second bars for 000001.
class history_reads : public ::testing::Test {
protected:
    // Builds the files once for the whole suite, so the tests may only read them. A test that
    // wrote to 000001 would change the results of the others, and 000002 has to stay without files
    // for a_symbol_without_files.
    static void SetUpTestSuite()
    {
        w = new world;
        const auto sym = w->symbol();
        days = new std::vector<xdate>(trading_days(xdate(20210104), 780));
        write_file(*w, 101, day_bars(*sym->get_his_daily_rec_info(), *days));
        std::vector<xdate> months;
        // One bar per month for three years, dated the 28th, a day that exists in every month. For
        // m = 14 the date is 2022-03-28. The quarter, half-year and year types are joined from
        // these 36 bars.
        for (int m = 0; m < 36; ++m)
            months.emplace_back(static_cast<uint16_t>(2021 + m / 12), static_cast<uint8_t>(m % 12 + 1), 28);
        write_file(*w, 103, day_bars(*sym->get_his_mult_days_rec_info(), months));
        const auto intraday = trading_days(xdate(20240102), intraday_days);
        write_file(*w, 1, intraday_bars(*sym->get_his_minute_rec_info(), intraday, minute_times(*sym)));
        write_file(*w, 2, intraday_bars(*sym->get_his_minute_rec_info(), intraday, minute_times(*sym, 5)));
        // Twelve 5-second slots for each trading minute: 240 minutes give 2880 slots a day, so the
        // second day of this file starts at bar 2880.
        std::vector<qen::xtime> slots;
        for (int p = 0; p < 12 * sym->get_total_min_count(); ++p)
            slots.push_back(sym->get_tmk5s_time_by_pos(p));
        write_file(*w, 201, intraday_bars(*sym->get_his_minute_rec_info(), {xdate(20240102), xdate(20240103)}, slots));
    }
    static void TearDownTestSuite()
    {
        delete w;
        delete days;
    }

    // Bar `row` joins input bars a..b of a file whose first bar is priced from `base`.
    static void expect_joined(const recordset& bars, int row, double base, int a, int b)
    {
        // Input bar i opens at base + i, closes 0.5 above its open, and has its high 1 above and
        // its low 0.5 below it. Prices rise from bar to bar, so a joined bar takes open and low
        // from bar a, close and high from bar b, and a bar too many or too few shows up. Joining
        // 0..2 from base 10 gives open 10, close 12.5, high 13, low 9.5 and volume 110 + 111 + 112
        // = 333.
        SCOPED_TRACE(testing::Message() << "row " << row << " joins " << a << ".." << b);
        EXPECT_FLOAT_EQ(price(bars, row, 104), base + a);
        EXPECT_FLOAT_EQ(price(bars, row, 105), base + b + 0.5);
        EXPECT_FLOAT_EQ(price(bars, row, 107), base + b + 1);
        EXPECT_FLOAT_EQ(price(bars, row, 108), base + a - 0.5);
        double volume = 0;
        for (int i = a; i <= b; ++i)
            volume += 100 + base + i;
        EXPECT_NEAR(number(bars, row, 211), volume, 1e-3 * volume);
    }

    static world* w;
    static std::vector<xdate>* days;
};
world* history_reads::w = nullptr;
std::vector<xdate>* history_reads::days = nullptr;

// A position of -1 asks for the last bars. The answer may hold more bars than the count asks for,
// because intraday reads start at the first bar of a day and the quarter, half-year and year types
// give the whole series.
TEST_F(history_reads, by_position_for_stored_and_derived_types)
{
    const int m = 240 * intraday_days;  // 1-minute bars
    const int f = 48 * intraday_days;   // 5-minute bars
    const int d = static_cast<int>(days->size());
    // Input bars are numbered within the file the type is joined from: one-minute bars for 1007,
    // five-minute bars for 1015, 3, 4, 5 and 6, 5-second bars for 202 to 204, months for 104 to
    // 106. For 1007 a day gives 34 bars of 7 minutes and one of the remaining 2, hence 35 a day.
    // Position m - 140 is 9460, inside the last day, so that read begins at 9360, the day's first
    // bar.
    struct {
        uint16_t type;
        int pos, count;
        int bars;
        double base;
        int first_a, first_b;  // input bars of the first output bar
        int group;             // input bars per output bar after it (0: not checked)
    } cases[] = {
        {1, -1, 240, 240, 100, m - 240, m - 240, 1},
        {1, m - 140, 10, 240, 100, m - 240, m - 240, 1},  // from the start of the day
        {1007, -1, 35, 70, 100, m - 480, m - 474, 7},     // two days of 35 bars
        {2, -1, 48, 48, 100, f - 48, f - 48, 1},
        {5, -1, 4, 4, 100, f - 48, f - 37, 12},
        {3, -1, 16, 16, 100, f - 48, f - 46, 3},
        {4, -1, 8, 8, 100, f - 48, f - 43, 6},
        {1015, -1, 16, 16, 100, f - 48, f - 46, 3},
        {6, 0, 2 * intraday_days, 2 * intraday_days, 100, 0, 23, 24},
        {101, -1, 10, 10, 10, d - 10, d - 10, 1},
        {101, -1, 100000, d, 10, 0, 0, 1},
        {2005, -1, 4, 4, 10, d - 20, d - 16, 5},
        {104, 0, 1, 12, 10, 0, 2, 3},
        {105, 0, 1, 3, 10, 0, 11, 12},
        {106, 0, 1, 6, 10, 0, 5, 6},
        {202, -1, 1440, 1440, 100, 2880, 2881, 2},
        {203, 0, 1920, 1920, 100, 0, 2, 3},
        {204, -1, 480, 480, 100, 2880, 2885, 6},
    };
    const auto sym = w->symbol();
    // The second output bar is checked as well as the first: it must begin right after first_b and
    // join `group` bars, so a gap or an overlap between neighbouring groups fails here.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " pos " << c.pos << " count " << c.count);
        recordset bars;
        ASSERT_EQ(sym->get_history_by_pos(bars, c.type, c.pos, c.count, DividenMode{}), 0);
        ASSERT_EQ(static_cast<int>(bars.get_reccount()), c.bars);
        expect_joined(bars, 0, c.base, c.first_a, c.first_b);
        if (c.group > 0 && c.bars > 1)
            expect_joined(bars, 1, c.base, c.first_b + 1, c.first_b + c.group);
    }
    // The last four 5-day bars cover the last 20 days, so the final one joins five full days and
    // its item 1000 is 5.
    recordset nday;
    ASSERT_EQ(sym->get_history_by_pos(nday, 2005, -1, 4, DividenMode{}), 0);
    EXPECT_EQ(number(nday, 3, 1000), 5);
}

// An empty date leaves that end of the range open, and a range past the last bar succeeds with no
// bars. For joined types both ends widen to whole periods: days 7 to 12 touch the 5-day groups
// 5..9 and 10..14, so two bars come back and the first joins days 5..9.
TEST_F(history_reads, by_date_for_stored_and_derived_types)
{
    const auto sym = w->symbol();
    const int d = static_cast<int>(days->size());
    // The months file starts in January 2021, so 15 February 2023 lies in the quarter joined from
    // months 24..26, and 1 May adds the next quarter. A single day in March 2022 selects the whole
    // year, months 12..23.
    struct {
        uint16_t type;
        uint32_t begin, end;
        dmresult_t result;
        int bars;
        int first_a, first_b;
    } cases[] = {
        {101, 0, 0, 0, d, 0, 0},
        {101, (*days)[100].get_date(), (*days)[109].get_date(), 0, 10, 100, 100},
        {101, (*days)[d - 5].get_date(), 0, 0, 5, d - 5, d - 5},
        {101, 20300101, 0, 0, 0, 0, 0},
        {104, 20230215, 20230501, 0, 2, 24, 26},
        {105, 20220301, 20220301, 0, 1, 12, 23},
        {2005, (*days)[7].get_date(), (*days)[12].get_date(), 0, 2, 5, 9},
        {2001, 0, 0, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " from " << c.begin << " to " << c.end);
        recordset bars;
        ASSERT_EQ(sym->get_history_by_date(bars, c.type, xdate(c.begin), xdate(c.end), DividenMode{}), c.result);
        ASSERT_EQ(static_cast<int>(bars.get_reccount()), c.bars);
        if (c.bars > 0)
            expect_joined(bars, 0, 10, c.first_a, c.first_b);
    }
    // Type 2001 is refused with 100 when read by date, yet a read by position accepts it and gives
    // day bars unjoined: the last of the three is day d - 1 alone.
    recordset unchanged;
    ASSERT_EQ(sym->get_history_by_pos(unchanged, 2001, -1, 3, DividenMode{}), 0);
    ASSERT_EQ(unchanged.get_reccount(), 3u);
    expect_joined(unchanged, 2, 10, d - 1, d - 1);
}

TEST_F(history_reads, counts_and_positions_of_dates)
{
    const auto sym = w->symbol();
    const int d = static_cast<int>(days->size());
    // The count of a joined type includes a last, incomplete group, hence the rounding up in (d +
    // 4) / 5; with 780 days it is exactly 156. Two days of 5-second bars make 5760, and six of
    // them to a bar leave 960 for type 204.
    struct {
        uint16_t type;
        int count;
    } counts[] = {{1, 240 * intraday_days}, {2, 48 * intraday_days}, {5, 4 * intraday_days},
                  {1007, 35 * intraday_days}, {101, d}, {2005, (d + 4) / 5}, {103, 36},
                  {104, 12}, {105, 3}, {106, 6}, {201, 5760}, {204, 960}};
    for (const auto& c : counts) {
        // Starting from -1 shows that the call really sets the count.
        int count = -1;
        EXPECT_EQ(sym->get_history_count(c.type, count), 0) << c.type;
        EXPECT_EQ(count, c.count) << c.type;
    }
    const auto intraday = trading_days(xdate(20240102), intraday_days);
    // The position is that of the bar whose period holds the date: day 100 is in 5-day bar 100 / 5
    // = 20, and August 2022 is in quarter 4 + 2 = 6. For intraday types it is the day's first bar,
    // 3 * 240 = 720 for one-minute bars. A date after the last bar and the unknown type 7 both
    // give -1.
    struct {
        uint16_t type;
        xdate date;
        int pos;
    } positions[] = {{101, (*days)[100], 100}, {2005, (*days)[100], 20}, {5, intraday[3], 12},
                     {1, intraday[3], 720}, {104, xdate(20220815), 6}, {101, xdate(20300101), -1},
                     {7, xdate(20220815), -1}};
    for (const auto& p : positions)
        EXPECT_EQ(sym->get_history_pos_by_date(p.type, p.date), p.pos) << p.type << " " << p.date.get_date();
}

// Without a file, a read by position fails with 114 while a read by date succeeds with no bars, so
// callers can't treat the two alike. A negative count gives 100 and an unknown type 116.
TEST_F(history_reads, a_symbol_without_files)
{
    const auto sym = w->symbol("000002");
    recordset bars;
    EXPECT_EQ(sym->get_history_by_pos(bars, 101, 0, 10, DividenMode{}), 114);
    EXPECT_EQ(sym->get_history_by_pos(bars, 101, 0, -1, DividenMode{}), 100);
    EXPECT_EQ(sym->get_history_by_date(bars, 101, xdate(), xdate(), DividenMode{}), 0);
    EXPECT_EQ(bars.get_reccount(), 0u);
    EXPECT_EQ(sym->get_history_by_pos(bars, 7, 0, 10, DividenMode{}), 116);
    EXPECT_EQ(sym->get_history_pos_by_date(101, xdate(20240102)), -1);
}

// Day bars of 2024 with a cash dividend, a bonus issue and a rights issue.
class history_ex_rights : public ::testing::Test {
protected:
    history_ex_rights()
    {
        sym = w.symbol();
        dates = trading_days(xdate(20240102), 60);
        write_file(w, 101, day_bars(*sym->get_his_daily_rec_info(), dates));
        // Cash of 0.5 on day 10, a bonus of 0.5 per share on day 20, and rights of 0.3 per share
        // at 5 on day 40. The gaps leave rows before, between and after the events to compare.
        events = {xdr(dates[10], 0.5f, 0, 0, 0), xdr(dates[20], 0, 0.5f, 0, 0), xdr(dates[40], 0, 0, 0.3f, 5)};
        sym->set_dividen_info(events);
    }
    static XdrRecord xdr(const xdate& date, float cash, float bonus, float rights, float rights_price)
    {
        XdrRecord e;
        e.date = date;
        e.cash = cash;
        e.bonus = bonus;
        e.rights = rights;
        e.rights_price = rights_price;
        return e;
    }
    recordset read(uint8_t mode, const xdate& reference = xdate())
    {
        recordset bars;
        EXPECT_EQ(sym->get_history_by_pos(bars, 101, 0, 60, DividenMode{mode, reference}), 0);
        return bars;
    }

    world w;
    std::shared_ptr<q_symbol> sym;
    std::vector<xdate> dates;
    xdr_list events;
};

// Mode 0 gives prices as stored, mode 1 brings earlier prices to the level after later events, and
// mode 2 carries later prices back to the level before the first event.
TEST_F(history_ex_rights, the_three_modes_over_day_bars)
{
    const recordset stored = read(0);
    EXPECT_FLOAT_EQ(price(stored, 5, 104), 15);

    const recordset backward = read(1);
    // The rows lie before, on and between event days. The day of an event already trades at the
    // new level: row 40 keeps its close of 50.5, while row 39 becomes (49.5 + 0.3 * 5) / 1.3,
    // about 39.23.
    for (int row : {0, 10, 15, 39, 40, 59})
        EXPECT_FLOAT_EQ(price(backward, row, 105), div_backward(dates[row], 10.5f + row, events)) << row;
    EXPECT_FLOAT_EQ(price(backward, 59, 105), 69.5);
    // The events apply in date order, and another order gives another price: 10 less the cash is
    // 9.5, divided by 1.5 is 6.333, and with the rights (6.333 + 1.5) / 1.3 is about 6.026.
    EXPECT_NEAR(price(backward, 0, 104), ((10 - 0.5f) / 1.5f + 1.5f) / 1.3f, 1e-4);

    // Backward to a reference date: later events are left out, so later bars stay as stored.
    const recordset to_reference = read(1, dates[25]);
    EXPECT_FLOAT_EQ(price(to_reference, 30, 104), 40);
    EXPECT_NEAR(price(to_reference, 0, 104), (10 - 0.5f) / 1.5f, 1e-5);
    EXPECT_NEAR(price(to_reference, 15, 104), 25 / 1.5f, 1e-5);

    const recordset forward = read(2);
    EXPECT_FLOAT_EQ(price(forward, 9, 104), 19);
    EXPECT_NEAR(price(forward, 10, 104), 20.5, 1e-5);
    // Forward prices undo the events from the latest to the earliest: 69 * 1.3 - 1.5 = 88.2, times
    // 1.5 is 132.3, plus the cash gives 132.8.
    EXPECT_NEAR(price(forward, 59, 104), ((69 * 1.3f - 1.5f) * 1.5f) + 0.5f, 1e-3);
}

TEST_F(history_ex_rights, week_bars_are_restored_to_traded_prices_as_stored)
{
    // A week whose Wednesday is ex-rights, stored at the level after it.
    dm_rec_info list = *sym->get_his_mult_days_rec_info();
    recordset weeks = day_bars(list, {xdate(20240112)});
    // Item 1003 is the first day of the week. It places the open before Wednesday's event, while
    // the bar's own date, Friday, comes after it.
    set_date(weeks, 0, 1003, xdate(20240108));
    set_number(weeks, 0, 1001, 0.6);
    set_number(weeks, 0, 1002, 0.4);
    write_file(w, 102, weeks);
    // This replaces the three events of the fixture, so that the cash of this Wednesday is the
    // only adjustment.
    sym->set_dividen_info({xdr(xdate(20240110), 0.5f, 0, 0, 0)});

    recordset bars;
    ASSERT_EQ(sym->get_history_by_pos(bars, 102, 0, 1, DividenMode{}), 0);
    // The open gets the cash of 0.5 back, 10 + 0.5. High and low use the amounts stored with the
    // bar instead, 11 + 0.6 and 9.5 + 0.4, since either may fall on a day before or after the
    // event. The close is Friday's and stays.
    EXPECT_FLOAT_EQ(price(bars, 0, 104), 10.5);
    EXPECT_FLOAT_EQ(price(bars, 0, 107), 11.6f);
    EXPECT_FLOAT_EQ(price(bars, 0, 108), 9.9f);
    EXPECT_FLOAT_EQ(price(bars, 0, 105), 10.5);
    ASSERT_EQ(sym->get_history_by_pos(bars, 102, 0, 1, DividenMode{1, xdate()}), 0);
    EXPECT_FLOAT_EQ(price(bars, 0, 104), 10);  // as stored: the week ends after the event
}

// Periods are matched by week, not by equal dates. The two received days belong to the week stored
// under 15 March, so that bar goes and both received records take its place: 4 - 1 + 2 = 5 bars,
// with the weeks around them kept.
TEST(history_merge, received_records_replace_the_periods_they_cover)
{
    world w;
    const auto sym = w.symbol();
    const dm_rec_info& list = *sym->get_his_mult_days_rec_info();
    write_file(w, 102, day_bars(list, {xdate(20240301), xdate(20240308), xdate(20240315), xdate(20240322)}));
    recordset received = day_bars(list, {xdate(20240313), xdate(20240314)});
    set_number(received, 0, 104, 77);
    set_number(received, 1, 104, 78);
    ASSERT_EQ(sym->import_history(received, 102), 0);

    recordset weeks;
    ASSERT_EQ(sym->get_history_by_pos(weeks, 102, 0, 10, DividenMode{1, xdate()}), 0);
    ASSERT_EQ(weeks.get_reccount(), 5u);
    const uint32_t expected[] = {20240301, 20240308, 20240313, 20240314, 20240322};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(date_of(weeks, i).get_date(), expected[i]) << i;
    EXPECT_FLOAT_EQ(price(weeks, 3, 104), 78);

    // An empty import gives 2 rather than 0, and a record without a date is refused with 103.
    recordset none = empty_over(list);
    EXPECT_EQ(sym->import_history(none, 102), 2);
    recordset undated = day_bars(list, {xdate(20240401)});
    set_date(undated, 0, 102, xdate());
    EXPECT_EQ(sym->import_history(undated, 102), 103);
}

TEST(history_repair, drops_records_out_of_order_and_keeps_an_ordered_file)
{
    world w;
    const auto sym = w.symbol();
    const auto times = minute_times(*sym);
    // Rows open at 100 to 105 in file order. Row 2 repeats the time of row 1 and row 4 goes back
    // behind row 3, so rows 0, 1, 3 and 5 remain, opening at 100, 101, 103 and 105.
    recordset bars = intraday_bars(*sym->get_his_minute_rec_info(), {xdate(20240102)},
                                   {times[0], times[1], times[1], times[3], times[2], times[4]});
    set_number(bars, 2, 104, 55);  // the repeat differs from the first of its run
    write_file(w, 1, bars);
    ASSERT_EQ(sym->check_and_repair_history_file(1), 0);
    recordset repaired;
    ASSERT_EQ(sym->get_history_by_pos(repaired, 1, 0, 10, DividenMode{}), 0);
    ASSERT_EQ(repaired.get_reccount(), 4u);
    const double opens[] = {100, 101, 103, 105};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(price(repaired, i, 104), opens[i]) << i;

    const std::string path = w.file(1)->get_path();
    const std::string before = file_bytes(path);
    // Equal bytes alone would not reveal a rewrite with the same content; the unchanged write time
    // shows that an ordered file is left untouched.
    const auto stamp = std::filesystem::last_write_time(path);
    EXPECT_EQ(sym->check_and_repair_history_file(1), 0);
    EXPECT_EQ(file_bytes(path), before);
    EXPECT_EQ(std::filesystem::last_write_time(path), stamp);
    // Type 3 is joined from five-minute bars and has no file of its own to repair.
    EXPECT_EQ(sym->check_and_repair_history_file(3), 101);
}

TEST(history_file, side_files_and_old_layouts_are_taken_in_at_construction)
{
    world w;
    const auto sym = w.symbol();
    const std::string folder = w.tree.root() + "/Dat/His/01/D/";
    const auto dates = trading_days(xdate(20240102), 6);
    const dm_rec_info& list = *sym->get_his_daily_rec_info();
    // Three bars in the main file and two later ones in the side file must read as one history of
    // five, after which the side file is gone.
    day_bars(list, {dates[0], dates[1], dates[2]}).save((folder + "000001.D").c_str());
    day_bars(list, {dates[3], dates[4]}).save((folder + "000001.DL").c_str());
    // 000002: an empty side file stays; the main file lacks item 214.
    empty_over(list).save((folder + "000002.DL").c_str());
    dm_rec_info old;
    old.append({102, 104, 107, 108, 105, 211});
    day_bars(old, {dates[0], dates[1]}).save((folder + "000002.D").c_str());

    int count = 0;
    ASSERT_EQ(sym->get_history_count(101, count), 0);
    EXPECT_EQ(count, 5);
    EXPECT_FALSE(std::filesystem::exists(folder + "000001.DL"));

    const auto other = w.symbol("000002");
    ASSERT_EQ(other->get_history_count(101, count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(std::filesystem::exists(folder + "000002.DL"));
    // Loading the file directly shows that the conversion reached the disk: it now has every field
    // of the current list, and the second bar still opens at 11.
    qen::rs::recordset converted;
    ASSERT_TRUE(converted.load((folder + "000002.D").c_str()));
    EXPECT_EQ(converted.get_fieldcount(), list.fieldinfo_count());
    EXPECT_FLOAT_EQ(price(converted, 1, 104), 11);
}

// The two cases differ in what may be lost. Content that was read and is no record set is deleted,
// and the history counts as empty. A path that can't be read may still hold data, so it stays and
// the import fails with 108.
TEST(history_file, an_unreadable_file_is_kept_and_a_malformed_one_removed)
{
    world w;
    const std::string malformed = w.file(101)->get_path();
    std::filesystem::create_directories(std::filesystem::path(malformed).parent_path());
    quote_fixture::write_text(malformed, "not a record set at all, but long enough to be read whole");
    int count = -1;
    EXPECT_EQ(w.symbol()->get_history_count(101, count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(std::filesystem::exists(malformed));

    // A path that cannot be read as a file (here a folder) is left alone, and a merge into
    // it fails instead of replacing it with the received records alone.
    const auto other = w.symbol("000002");
    const std::string unreadable = w.file(101, "000002")->get_path();
    std::filesystem::create_directories(unreadable);
    EXPECT_EQ(other->get_history_count(101, count), 0);
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));
    const recordset received = day_bars(*other->get_his_daily_rec_info(), {xdate(20240102)});
    EXPECT_EQ(other->import_history(received, 101), 108);
    EXPECT_TRUE(std::filesystem::is_directory(unreadable));
}

}  // namespace
