/*
 * Small value types that each wrap packed integers and split them into fields on demand by
 * division and remainder. Constructors and setters store what they are given, so a value can be
 * empty, valid or neither, and isempty and isvalid tell these apart. xdatetime joins one xdate and
 * one xtime and passes its field calls on to them. Day numbers are the way to do date arithmetic:
 * convert with Jul_fromDate, add days, and convert back with Jul_toDate.
 */
#pragma once
// Calendar dates, times of day and their pairs as packed decimal integers:
// a date is yyyymmdd, a time hhmmss, so they compare, store and print as numbers.
#include <compare>
#include <cstdint>
#include <string>

namespace qen {

class xdate {
public:
    xdate() = default;
    // Not explicit, so a plain packed number can be passed where an xdate is expected; it is
    // stored unchecked.
    xdate(uint32_t packed) : m_value(packed) {}
    xdate(uint16_t year, uint8_t month, uint8_t day) { set_date(year, month, day); }
    // The parse result is dropped here: text that does not parse gives an empty date. Call
    // set_date(text) to learn of the failure.
    explicit xdate(const std::string& text) { set_date(text); }

    friend bool operator==(const xdate&, const xdate&) = default;
    // Comparing the packed number gives calendar order because the year holds the highest digits
    // and the day the lowest.
    friend auto operator<=>(const xdate&, const xdate&) = default;

    uint16_t get_year() const { return static_cast<uint16_t>(m_value / 10000); }
    uint8_t get_month() const { return static_cast<uint8_t>(m_value / 100 % 100); }
    uint8_t get_day() const { return static_cast<uint8_t>(m_value % 100); }
    void get_date(uint16_t& year, uint8_t& month, uint8_t& day) const;
    uint32_t get_date() const { return m_value; }

    void set_date(uint16_t year, uint8_t month, uint8_t day);
    void set_date(uint32_t packed) { m_value = packed; }
    bool set_date(const std::string& text);

    void clear() { m_value = 0; }
    bool isempty() const { return m_value == 0; }
    bool isvalid() const;
    std::string tostr() const;

    static xdate get_currdate();
    static bool isleapyear(uint16_t year);
    static uint8_t maxdayofmonth(uint16_t year, uint8_t month);
    // Day numbers count from 1970-01-01 (day 0).
    static bool Jul_fromDate(int32_t& daynum, const xdate& date);
    static void Jul_toDate(int32_t daynum, xdate& date);
    static uint8_t Jul_getWeekDay(int32_t daynum);  // 0 Sunday .. 6 Saturday
    static int32_t Jul_getWeek(int32_t daynum);     // weeks run Sunday to Saturday

private:
    uint32_t m_value = 0;
};

class xtime {
public:
    xtime() = default;
    // Leading zeros are not part of the number: 09:30:05 is 93005, and a literal written 093005
    // would be read as octal.
    xtime(uint32_t packed) : m_value(packed) {}
    xtime(uint8_t hour, uint8_t minute, uint8_t second) { set_time(hour, minute, second); }
    explicit xtime(const std::string& text) { set_time(text); }

    friend bool operator==(const xtime&, const xtime&) = default;
    friend auto operator<=>(const xtime&, const xtime&) = default;

    uint8_t get_hour() const { return static_cast<uint8_t>(m_value / 10000); }
    uint8_t get_minute() const { return static_cast<uint8_t>(m_value / 100 % 100); }
    uint8_t get_second() const { return static_cast<uint8_t>(m_value % 100); }
    void get_time(uint8_t& hour, uint8_t& minute, uint8_t& second) const;
    uint32_t get_time() const { return m_value; }
    // Seconds since midnight: 93005 gives 9 * 3600 + 30 * 60 + 5 = 34205.
    uint32_t seconds() const { return get_hour() * 3600u + get_minute() * 60u + get_second(); }

    void set_time(uint8_t hour, uint8_t minute, uint8_t second);
    void set_time(uint32_t packed) { m_value = packed; }
    bool set_time(const std::string& text);

    void clear() { m_value = 0; }
    // Midnight is stored as 0 too, so an empty time and 00:00:00 cannot be told apart, and isvalid
    // accepts both.
    bool isempty() const { return m_value == 0; }
    bool isvalid() const;
    std::string tostr() const;

    static xtime get_currtime();

private:
    uint32_t m_value = 0;
};

class xdatetime {
public:
    xdatetime() = default;
    xdatetime(const xdate& date, const xtime& time) : m_date(date), m_time(time) {}
    xdatetime(uint32_t date, uint32_t time) : m_date(date), m_time(time) {}
    // A date alone converts implicitly and stands for its midnight, as the time keeps its default
    // of 0.
    xdatetime(const xdate& date) : m_date(date) {}
    xdatetime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second)
        : m_date(year, month, day), m_time(hour, minute, second) {}

    friend bool operator==(const xdatetime&, const xdatetime&) = default;
    friend auto operator<=>(const xdatetime&, const xdatetime&) = default;  // date first, then time

    const xdate& get_date() const { return m_date; }
    // Returns the time of day; the seconds since 1970 come from get_time_t.
    const xtime& get_time() const { return m_time; }
    uint16_t get_year() const { return m_date.get_year(); }
    uint8_t get_month() const { return m_date.get_month(); }
    uint8_t get_day() const { return m_date.get_day(); }
    uint8_t get_hour() const { return m_time.get_hour(); }
    uint8_t get_minute() const { return m_time.get_minute(); }
    uint8_t get_second() const { return m_time.get_second(); }

    void set_date(uint16_t year, uint8_t month, uint8_t day) { m_date.set_date(year, month, day); }
    void set_date(const xdate& date) { m_date = date; }
    void set_time(uint8_t hour, uint8_t minute, uint8_t second) { m_time.set_time(hour, minute, second); }
    void set_time(const xtime& time) { m_time = time; }
    void set_datetime(uint16_t year, uint8_t month, uint8_t day, uint8_t hour, uint8_t minute, uint8_t second);
    // Seconds since 1970-01-01 00:00:00 UTC, shown in local time.
    void set_datetime(int64_t seconds);
    int64_t get_time_t() const;

    void clear() { m_date.clear(); m_time.clear(); }
    // Midnight of a real date is not empty, since both halves must be 0.
    bool isempty() const { return m_date.isempty() && m_time.isempty(); }
    bool isvalid() const { return m_date.isvalid() && m_time.isvalid(); }
    std::string tostr() const;

    static xdatetime get_curdatetime();

private:
    // The defaulted comparison follows declaration order, so m_date must stay ahead of m_time for
    // values to sort by time.
    xdate m_date;
    xtime m_time;
};

// Holds each type to its bare integers, with no padding or virtual table, so a change that would
// alter the size fails to compile.
static_assert(sizeof(xdate) == 4 && sizeof(xtime) == 4 && sizeof(xdatetime) == 8);

}  // namespace qen
