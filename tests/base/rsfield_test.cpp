/*
 * Stores, reads and copies values through field, a typed view over bytes that the caller owns, and
 * checks the conversions between types. Three tables drive most of the work: a row gives type
 * codes, widths or bytes and the exact outcome, and a loop runs the rows. Target buffers start out
 * filled with k_fill, so the expected bytes show what an operation wrote, zeroed or left alone.
 * Reads go through read_as, which turns results into strings so that one table can hold different
 * target types.
 */
#include "base/rsfield.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

using namespace qen::rs;
using bytes = std::vector<unsigned char>;

namespace {

// Not 0, so a field blanked by a refused store can be told from one that was never touched.
constexpr unsigned char k_fill = 0xEE;  // marks bytes a store left alone

// The bytes of v as they lie in memory, padded with k_fill up to fill_to. le(uint32_t(20240315),
// 8) is the four bytes of the date and then four of 0xEE.
template <typename T> bytes le(T v, size_t fill_to = 0)
{
    bytes out(sizeof v);
    std::memcpy(out.data(), &v, sizeof v);
    out.resize(std::max(out.size(), fill_to), k_fill);
    return out;
}

bytes cat(bytes a, const bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A zero-terminated text in a field of `width`, the rest left as it was.
bytes text(const std::string& s, size_t width)
{
    bytes out(s.begin(), s.end());
    out.push_back(0);
    out.resize(width, k_fill);
    return out;
}

// The two ways a failed store can end: a field left as it was, when the view or the value is
// unusable or too long, and a field set to zero, when the type pair has no conversion.
bytes untouched(size_t width) { return bytes(width, k_fill); }
bytes zeroed(size_t width) { return bytes(width, 0); }

// Shown as a number: the char read from 0x1234 must appear as 52, not as the character 4.
std::string show(char v) { return std::to_string(static_cast<int>(v)); }
template <typename T> std::string show(T v) requires std::is_integral_v<T> { return std::to_string(v); }
std::string show(float v) { return std::to_string(static_cast<double>(v)); }
std::string show(double v) { return std::to_string(v); }
// The prefixes and quotes keep the kind of value in the string, so a date 20240315 can't pass for
// the integer or the text with the same digits.
std::string show(const qen::xdate& v) { return "d" + v.tostr(); }
std::string show(const qen::xtime& v) { return "t" + v.tostr(); }
std::string show(const qen::xdatetime& v) { return "dt" + v.tostr(); }
std::string show(const std::string& v) { return "'" + v + "'"; }

// T selects the overload of get under test. A failed read gives nullopt, which the table can
// expect like a value.
template <typename T> std::optional<std::string> read_as(const field& f)
{
    T v{};
    if (!f.get(v))
        return std::nullopt;
    return show(v);
}

}  // namespace

// Integers are cut to the target's low bytes: 300 is 0x12C, so a one-byte field gets 0x2C, which
// is 44. Widening follows the source type, so char -1 fills four bytes with 0xFF while unsigned
// char 255 stays 255. Text is the exception to the source's sign: both 4294967295u and UINT64_MAX
// print as -1.
TEST(RsField, StoreConversions)
{
    struct Case {
        const char* name;
        uint8_t type;
        uint8_t width;
        // The argument type in each lambda picks the overload of set. Floating values are
        // truncated towards zero, so -2.7 ends as -2 (0xFE in one byte). They pass through 64 bits
        // for an unsigned 32-bit target, which keeps 3e9 intact, while 3e9 in a signed 32-bit
        // field gives INT32_MIN and NaN in a 64-bit one gives INT64_MIN.
        std::function<bool(field&)> store;
        // Success doesn't mean the value survived: an overflow, a cut text or the malformed date
        // 2024-03-15, stored as 0, all return true. Numbers and dates printed into a text field
        // are stricter than strings. 12345 needs 6 bytes with its zero and is refused by a field
        // of 5, whereas the string 20240315 is cut to 2024031 in a field of 8.
        bool ok;
        // All bytes of the field are compared, written or not. A date-time is the date word
        // followed by the time word; a lone date stored there zeroes the time, and a lone time
        // zeroes the date. A date stored in a 64-bit integer writes the first four bytes only, so
        // the upper four must still be k_fill.
        bytes after;
    } cases[] = {
        // integers
        {"int 300 into u8 keeps the low byte", RS_UINT8, 1, [](field& f) { return f.set(300); }, true, {44}},
        {"int -1 into u16", RS_UINT16, 2, [](field& f) { return f.set(-1); }, true, {0xFF, 0xFF}},
        {"char -1 widens signed", RS_INT32, 4, [](field& f) { return f.set(char(-1)); }, true, le(int32_t(-1))},
        {"u8 255 widens unsigned", RS_INT32, 4, [](field& f) { return f.set((unsigned char)255); }, true,
         le(int32_t(255))},
        {"int64 into i16", RS_INT16, 2, [](field& f) { return f.set(int64_t(0x1122334455667788)); }, true,
         {0x88, 0x77}},
        {"u32 max into i64 zero-extends", RS_INT64, 8, [](field& f) { return f.set(4294967295u); }, true,
         le(int64_t(4294967295))},
        {"int into float", RS_FLOAT, 4, [](field& f) { return f.set(7); }, true, le(7.0f)},
        {"int into second float code", RS_FLOAT2, 4, [](field& f) { return f.set(7); }, true, le(7.0f)},
        {"u32 into double as unsigned", RS_DOUBLE, 8, [](field& f) { return f.set(4294967295u); }, true,
         le(4294967295.0)},
        {"u32 max into text prints %d", RS_TEXT, 12, [](field& f) { return f.set(4294967295u); }, true,
         text("-1", 12)},
        {"u64 max into text prints signed", RS_TEXT, 4, [](field& f) { return f.set(UINT64_MAX); }, true,
         text("-1", 4)},
        {"int into too narrow text", RS_TEXT, 5, [](field& f) { return f.set(12345); }, false, untouched(5)},
        {"int into date", RS_DATE, 4, [](field& f) { return f.set(1); }, false, zeroed(4)},
        {"int into raw", RS_RAW, 3, [](field& f) { return f.set(1); }, false, zeroed(3)},
        {"int into no type", RS_NONE, 2, [](field& f) { return f.set(1); }, false, zeroed(2)},
        {"int into unused code", 40, 2, [](field& f) { return f.set(1); }, false, zeroed(2)},
        // float and double
        {"-2.7 into i8 truncates", RS_INT8, 1, [](field& f) { return f.set(-2.7); }, true, {0xFE}},
        {"3e9 into u32 goes through 64 bits", RS_UINT32, 4, [](field& f) { return f.set(3e9); }, true,
         le(uint32_t(3000000000u))},
        {"3e9 into i32 does not fit", RS_INT32, 4, [](field& f) { return f.set(3e9); }, true, le(INT32_MIN)},
        {"NaN into i64", RS_INT64, 8, [](field& f) { return f.set(std::nan("")); }, true, le(INT64_MIN)},
        {"-7.9f into u64", RS_UINT64, 8, [](field& f) { return f.set(-7.9f); }, true, le(int64_t(-7))},
        {"double into float", RS_FLOAT, 4, [](field& f) { return f.set(0.5); }, true, le(0.5f)},
        {"1.5 into text of 9", RS_TEXT, 9, [](field& f) { return f.set(1.5); }, true, text("1.500000", 9)},
        {"1.5 into text of 8", RS_TEXT, 8, [](field& f) { return f.set(1.5); }, false, untouched(8)},
        {"float into time", RS_TIME, 4, [](field& f) { return f.set(1.0f); }, false, zeroed(4)},
        // dates and times
        {"date into text of 8", RS_TEXT, 8, [](field& f) { return f.set(qen::xdate(20240315)); }, false,
         untouched(8)},
        {"date into text of 9", RS_TEXT, 9, [](field& f) { return f.set(qen::xdate(20240315)); }, true,
         text("20240315", 9)},
        {"date into i64 keeps the high word", RS_INT64, 8, [](field& f) { return f.set(qen::xdate(20240315)); },
         true, le(uint32_t(20240315), 8)},
        {"date into date-time", RS_DATETIME, 8, [](field& f) { return f.set(qen::xdate(20240315)); }, true,
         cat(le(uint32_t(20240315)), le(uint32_t(0)))},
        {"date into time", RS_TIME, 4, [](field& f) { return f.set(qen::xdate(20240315)); }, false, zeroed(4)},
        {"date into i16", RS_INT16, 2, [](field& f) { return f.set(qen::xdate(20240315)); }, false, zeroed(2)},
        {"time into date-time", RS_DATETIME, 8, [](field& f) { return f.set(qen::xtime(93000)); }, true,
         cat(le(uint32_t(0)), le(uint32_t(93000)))},
        {"time into u32", RS_UINT32, 4, [](field& f) { return f.set(qen::xtime(93000)); }, true,
         le(uint32_t(93000))},
        {"time into text", RS_TEXT, 7, [](field& f) { return f.set(qen::xtime(93000)); }, true,
         text("093000", 7)},
        {"time into date", RS_DATE, 4, [](field& f) { return f.set(qen::xtime(93000)); }, false, zeroed(4)},
        {"date-time into u64", RS_UINT64, 8, [](field& f) { return f.set(qen::xdatetime(20240315, 93000)); },
         true, cat(le(uint32_t(20240315)), le(uint32_t(93000)))},
        {"date-time into i32", RS_INT32, 4, [](field& f) { return f.set(qen::xdatetime(20240315, 93000)); },
         false, zeroed(4)},
        {"date-time into text of 15", RS_TEXT, 15,
         [](field& f) { return f.set(qen::xdatetime(20240315, 93000)); }, false, untouched(15)},
        {"date-time into text of 16", RS_TEXT, 16,
         [](field& f) { return f.set(qen::xdatetime(20240315, 93000)); }, true, text("20240315 093000", 16)},
        // texts
        {"text 300 into u8", RS_UINT8, 1, [](field& f) { return f.set(std::string("300")); }, true, {44}},
        {"text beyond 32 bits into i32 saturates", RS_INT32, 4,
         [](field& f) { return f.set(std::string("99999999999")); }, true, le(INT32_MAX)},
        {"text into i64", RS_INT64, 8, [](field& f) { return f.set(std::string("-9000000000")); }, true,
         le(int64_t(-9000000000))},
        {"text into float", RS_FLOAT, 4, [](field& f) { return f.set(std::string("2.5")); }, true, le(2.5f)},
        {"text into double", RS_DOUBLE, 8, [](field& f) { return f.set(std::string("-0.25")); }, true,
         le(-0.25)},
        {"text into date", RS_DATE, 4, [](field& f) { return f.set(std::string("20240315")); }, true,
         le(uint32_t(20240315))},
        {"malformed text into date gives 0", RS_DATE, 4, [](field& f) { return f.set(std::string("2024-03-15")); },
         true, zeroed(4)},
        {"text into time", RS_TIME, 4, [](field& f) { return f.set(std::string("93000")); }, true,
         le(uint32_t(93000))},
        {"14 digits into date-time", RS_DATETIME, 8,
         [](field& f) { return f.set(std::string("20240315093000")); }, true,
         cat(le(uint32_t(20240315)), le(uint32_t(93000)))},
        {"printed date-time is refused", RS_DATETIME, 8,
         [](field& f) { return f.set(std::string("20240315 093000")); }, false, untouched(8)},
        {"long text is cut", RS_TEXT, 8, [](field& f) { return f.set(std::string("20240315")); }, true,
         text("2024031", 8)},
        {"short text", RS_TEXT, 8, [](field& f) { return f.set(std::string("ab")); }, true, text("ab", 8)},
        {"text into raw", RS_RAW, 2, [](field& f) { return f.set(std::string("x")); }, false, zeroed(2)},
        // raw bytes
        {"raw bytes to the start", RS_RAW, 4, [](field& f) { return f.set("ab", 2); }, true,
         {'a', 'b', k_fill, k_fill}},
        {"raw bytes wider than the field", RS_RAW, 1, [](field& f) { return f.set("ab", 2); }, false,
         untouched(1)},
        {"raw null source", RS_INT32, 4, [](field& f) { return f.set(nullptr, 2); }, false, untouched(4)},
        {"raw zero length", RS_INT32, 4, [](field& f) { return f.set("ab", 0); }, false, untouched(4)},
        // invalid views change nothing
        {"width unfit for the type", RS_INT32, 2, [](field& f) { return f.set(5); }, false, untouched(2)},
        {"invalid view takes no text", RS_DOUBLE, 4, [](field& f) { return f.set(std::string("1")); }, false,
         untouched(4)},
    };
    for (const Case& c : cases) {
        // Parentheses are needed: braces would make a vector of two elements, the width and the
        // fill byte.
        bytes value(c.width, k_fill);
        field f(c.type, c.width, value.data());
        EXPECT_EQ(c.store(f), c.ok) << c.name;
        EXPECT_EQ(value, c.after) << c.name;
    }
}

// Reading isn't the mirror of storing: an i32 can be read as a date, but a date can't be read as
// an int. Signs follow the stored type, so i8 0xFF read as unsigned int is 4294967295 and a u32
// maximum read as i64 stays positive. Printing to text again goes through a signed number and
// gives -1.
TEST(RsField, ReadConversions)
{
    struct Case {
        const char* name;
        uint8_t type;
        // The field's width is the size of this vector, so a text row sets its own limits: the
        // three bytes a, b, c without a zero must read as abc and stop there. Two bytes for an i32
        // make the view invalid.
        bytes value;
        // A 64-bit integer read as a date-time gives its first word to the date and its second to
        // the time, so 20240315 and 1 read as 20240315 000001. Four bytes can't supply both words,
        // hence the i32 row fails. The text 2024 fails too, while 14 digits are accepted.
        std::function<std::optional<std::string>(const field&)> read;
        std::optional<std::string> expected;  // nullopt: the read fails
    } cases[] = {
        {"i32 into date", RS_INT32, le(int32_t(20240315)), read_as<qen::xdate>, "d20240315"},
        {"text into date", RS_TEXT, {'2', '0', '2', '4', '0', '3', '1', '5', 0}, read_as<qen::xdate>, "d20240315"},
        {"text into time", RS_TEXT, {'0', '9', '3', '0', '0', '0', 0}, read_as<qen::xtime>, "t093000"},
        {"date into int", RS_DATE, le(uint32_t(20240315)), read_as<int>, std::nullopt},
        {"date-time into double", RS_DATETIME, le(int64_t(1)), read_as<double>, std::nullopt},
        {"u32 max into text", RS_UINT32, le(UINT32_MAX), read_as<std::string>, "'-1'"},
        {"u32 max into double", RS_UINT32, le(UINT32_MAX), read_as<double>, "4294967295.000000"},
        {"u32 max into i64", RS_UINT32, le(UINT32_MAX), read_as<int64_t>, "4294967295"},
        {"i8 -1 into unsigned int", RS_INT8, {0xFF}, read_as<unsigned int>, "4294967295"},
        {"u16 into char narrows", RS_UINT16, le(uint16_t(0x1234)), read_as<char>, "52"},
        {"u64 into float as unsigned", RS_UINT64, le(UINT64_MAX), read_as<float>, "18446744073709551616.000000"},
        {"u64 max into u64", RS_UINT64, le(UINT64_MAX), read_as<uint64_t>, "18446744073709551615"},
        {"u64 max into i64", RS_UINT64, le(UINT64_MAX), read_as<int64_t>, "-1"},
        {"float -2.7 into int", RS_FLOAT, le(-2.7f), read_as<int>, "-2"},
        {"float 3e9 into unsigned int", RS_FLOAT2, le(3e9f), read_as<unsigned int>, "3000000000"},
        {"double 1e20 into int", RS_DOUBLE, le(1e20), read_as<int>, std::to_string(INT32_MIN)},
        {"double into text", RS_DOUBLE, le(0.125), read_as<std::string>, "'0.125000'"},
        {"float into text", RS_FLOAT, le(1.5f), read_as<std::string>, "'1.500000'"},
        {"float into date", RS_FLOAT, le(1.5f), read_as<qen::xdate>, std::nullopt},
        {"text into int", RS_TEXT, text("123", 6), read_as<int>, "123"},
        {"text into i64", RS_TEXT, text("-9000000000", 12), read_as<int64_t>, "-9000000000"},
        {"text into double", RS_TEXT, text("2.5", 6), read_as<double>, "2.500000"},
        {"text into date", RS_TEXT, text("20240315", 9), read_as<qen::xdate>, "d20240315"},
        {"text into time", RS_TEXT, text("93000", 9), read_as<qen::xtime>, "t093000"},
        {"14-digit text into date-time", RS_TEXT, text("20240315093000", 15), read_as<qen::xdatetime>,
         "dt20240315 093000"},
        {"short text into date-time", RS_TEXT, text("2024", 15), read_as<qen::xdatetime>, std::nullopt},
        {"text without a zero stays in its field", RS_TEXT, {'a', 'b', 'c'}, read_as<std::string>, "'abc'"},
        {"date-time into date", RS_DATETIME, cat(le(uint32_t(20240315)), le(uint32_t(93000))),
         read_as<qen::xdate>, "d20240315"},
        {"date-time into time", RS_DATETIME, cat(le(uint32_t(20240315)), le(uint32_t(93000))),
         read_as<qen::xtime>, "t093000"},
        {"date-time into text", RS_DATETIME, cat(le(uint32_t(20240315)), le(uint32_t(93000))),
         read_as<std::string>, "'20240315 093000'"},
        {"i64 into date-time", RS_INT64, cat(le(uint32_t(20240315)), le(uint32_t(1))), read_as<qen::xdatetime>,
         "dt20240315 000001"},
        {"u32 into time", RS_UINT32, le(uint32_t(93000)), read_as<qen::xtime>, "t093000"},
        {"i32 into date-time", RS_INT32, le(uint32_t(93000)), read_as<qen::xdatetime>, std::nullopt},
        {"date into text", RS_DATE, le(uint32_t(20240315)), read_as<std::string>, "'20240315'"},
        {"time into text", RS_TIME, le(uint32_t(93000)), read_as<std::string>, "'093000'"},
        {"time into date", RS_TIME, le(uint32_t(93000)), read_as<qen::xdate>, std::nullopt},
        {"i16 into text", RS_INT16, le(int16_t(-3)), read_as<std::string>, "'-3'"},
        {"raw into int", RS_RAW, {1, 2, 3, 4}, read_as<int>, std::nullopt},
        {"raw into text", RS_RAW, {'a', 0}, read_as<std::string>, std::nullopt},
        {"no type into text", RS_NONE, {'a', 0}, read_as<std::string>, std::nullopt},
        {"invalid width", RS_INT32, {1, 2}, read_as<int>, std::nullopt},
    };
    for (const Case& c : cases) {
        bytes value = c.value;
        const field f(c.type, static_cast<uint8_t>(value.size()), value.data());
        EXPECT_EQ(c.read(f), c.expected) << c.name;
        EXPECT_EQ(value, c.value) << c.name << ": a read changes nothing";
    }
}

// Copying between different types acts like a read followed by a store, with the target's rules:
// -9.5f becomes -9 in an i16, and a date-time into an i32 fails and leaves zeros.
TEST(RsField, CopyBetweenTypes)
{
    struct Case {
        const char* name;
        uint8_t from_type;
        bytes from;
        uint8_t to_type;
        uint8_t to_width;
        // Equal type and width is a plain byte copy and works even for RS_NONE, while RS_NONE to
        // RS_RAW is refused at the same width. Raw bytes may go to a wider field, whose tail is
        // left alone, but not to a narrower one. An unusable source leaves the target as it was.
        bool ok;
        bytes after;
    } cases[] = {
        {"text into i32", RS_TEXT, text("123", 6), RS_INT32, 4, true, le(int32_t(123))},
        {"i32 into text", RS_INT32, le(int32_t(-42)), RS_TEXT, 5, true, text("-42", 5)},
        {"same type and width copies bytes", RS_NONE, {1, 2, 3}, RS_NONE, 3, true, {1, 2, 3}},
        {"u64 into double", RS_UINT64, le(uint64_t(5)), RS_DOUBLE, 8, true, le(5.0)},
        {"date into date-time", RS_DATE, le(uint32_t(20240315)), RS_DATETIME, 8, true,
         cat(le(uint32_t(20240315)), le(uint32_t(0)))},
        {"float into i16", RS_FLOAT, le(-9.5f), RS_INT16, 2, true, le(int16_t(-9))},
        {"raw into wider raw", RS_RAW, {7, 8}, RS_RAW, 4, true, {7, 8, k_fill, k_fill}},
        {"raw into narrower raw", RS_RAW, {7, 8}, RS_RAW, 1, false, untouched(1)},
        {"no type elsewhere", RS_NONE, {7, 8}, RS_RAW, 2, false, untouched(2)},
        {"date-time into i32", RS_DATETIME, le(int64_t(1)), RS_INT32, 4, false, zeroed(4)},
        {"invalid source", RS_INT32, {1, 2}, RS_INT32, 4, false, untouched(4)},
    };
    for (const Case& c : cases) {
        bytes from = c.from;
        bytes to(c.to_width, k_fill);
        const field source(c.from_type, static_cast<uint8_t>(from.size()), from.data());
        field target(c.to_type, c.to_width, to.data());
        EXPECT_EQ(target.copy(source), c.ok) << c.name;
        EXPECT_EQ(to, c.after) << c.name;
    }
    bytes self = {1, 2};
    field f(RS_RAW, 2, self.data());
    EXPECT_TRUE(f.copy(f));
}

TEST(RsField, ViewsOverCallerVariables)
{
    int number = 0;
    // Holds no bytes until reset binds it, so it starts out invalid.
    field f;
    EXPECT_FALSE(f.is_valid());
    f.reset(number);
    EXPECT_EQ(f.get_type(), RS_INT32);
    ASSERT_TRUE(f.set(std::string("77")));
    EXPECT_EQ(number, 77);

    qen::xdatetime when;
    f.reset(when);
    EXPECT_EQ(f.get_width(), 8);
    ASSERT_TRUE(f.set(std::string("20240315093000")));
    EXPECT_EQ(when, qen::xdatetime(20240315, 93000));

    std::string s(300, 'x');
    // The width is one byte, hence the cap of 255 for a string of 300. The view points into the
    // string's own storage, so the string must not be reassigned or grown while the view is in
    // use.
    f.reset(s);
    EXPECT_EQ(f.get_type(), RS_TEXT);
    EXPECT_EQ(f.get_width(), 255) << "a text view is at most 255 wide";
    ASSERT_TRUE(f.set(std::string("hi")));
    // Compared through c_str() since the store writes hi and a zero into the buffer but leaves s
    // at its size of 300.
    EXPECT_EQ(std::string(s.c_str()), "hi");

    double d = 3;
    f.reset(d);
    f.set_blank();
    EXPECT_EQ(d, 0.0);
}
