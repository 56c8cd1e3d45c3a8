/*
 * Converts one value at a time between the bytes a record holds and the caller's own type. The
 * public set and get overloads mostly pass on to shared workers that switch on the field's type
 * code: set_integer, set_real and set_part write, get_number and get_part read. The workers rely
 * on is_valid, which ties the width to the type, so that the memcpy-based load and store stay
 * inside the value. copy joins the two directions by reading into a variable of the source's type
 * and storing that in the target. The view holds a bare pointer, so the record's bytes must
 * outlive it.
 */
#include "base/rsfield.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace qen::rs {
namespace {

// Float to integer the way the x86 truncating conversion does it: toward zero, and the
// "integer indefinite" value for what does not fit (never undefined behaviour).
int32_t trunc32(double d)
{
    // The lower bound is one below the minimum because -2147483648.5 still truncates to a value
    // that fits. NaN fails both comparisons and so gives INT32_MIN as well.
    return (d > -2147483649.0 && d < 2147483648.0) ? static_cast<int32_t>(d) : INT32_MIN;
}

int64_t trunc64(double d)
{
    // Here the lower bound can be the minimum itself: doubles of this size are more than a
    // thousand apart, so none lies just below it that would truncate into range.
    return (d >= -9223372036854775808.0 && d < 9223372036854775808.0) ? static_cast<int64_t>(d) : INT64_MIN;
}

// The 32-bit atol: saturating.
int32_t text_to_long(const std::string& text)
{
    // Parsed in 64 bits first, so that the clamp sees the real value: "3000000000" becomes
    // 2147483647. Parsing stops at the first character that is no digit, so "12abc" gives 12 and
    // "abc" gives 0.
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

int64_t text_to_int64(const std::string& text)
{
    return std::strtoll(text.c_str(), nullptr, 10);
}

double text_to_double(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Fields lie back to back in a record and may start at any address, so values go through memcpy
// instead of a typed pointer. It writes sizeof v bytes without looking at the field's width; the
// caller must have checked that.
template <typename T> void store(unsigned char* at, T v)
{
    std::memcpy(at, &v, sizeof v);
}

// The reading twin of store, with the same demand on the caller.
template <typename T> T load(const unsigned char* at)
{
    T v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The width each fixed type needs; 0 for the types of any width.
uint8_t fixed_width(uint8_t type)
{
    // Indexed by type code, so the entries must stay in the order of the enum: entry 7, RS_INT64,
    // is 8. RS_NONE, RS_TEXT and RS_RAW have 0, and codes from 17 up get 0 without touching the
    // table.
    static const uint8_t widths[17] = {0, 1, 1, 2, 2, 4, 4, 8, 8, 4, 4, 8, 4, 4, 8, 0, 0};
    return type < 17 ? widths[type] : 0;
}

// Relies on the eight integer codes being consecutive, 1 to 8.
bool is_integer_type(uint8_t type)
{
    return type >= RS_INT8 && type <= RS_UINT64;
}

bool is_real_type(uint8_t type)
{
    return type >= RS_FLOAT && type <= RS_DOUBLE;
}

std::string decimal(int64_t v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%" PRId64, v);
    return text;
}

std::string fixed_decimal(double v)
{
    // The largest double has 309 digits before the point; with sign, point, six decimals and the
    // terminator it still fits.
    char text[512];
    std::snprintf(text, sizeof text, "%f", v);
    return text;
}

// Fills up with zeros on the left, so a time word of 93000 with 6 digits gives "093000" and the
// text keeps the length that splitting and parsing by position needs.
std::string padded(uint32_t v, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", digits, static_cast<int>(v));
    return text;
}

}  // namespace

// The view points at the string's own characters, so it goes stale once the string is resized or
// destroyed. An empty string gives width 0, which is_valid refuses.
void field::reset(std::string& v)
{
    reset(RS_TEXT, static_cast<uint8_t>(v.size() < 255 ? v.size() : 255), v.data());
}

// A fixed type must have exactly its width: RS_INT32 passes with 4 and fails with 2 or 8. Types
// without a fixed width, unused codes among them, pass with any width but 0.
bool field::is_valid() const
{
    if (m_width == 0 || !m_value)
        return false;
    const uint8_t need = fixed_width(m_type);
    return need == 0 || need == m_width;
}

void field::set_blank()
{
    if (is_valid())
        std::memset(m_value, 0, m_width);
}

// Refuses what is longer than the field instead of cutting it. The bytes are taken as they are,
// with no conversion and no terminator added for a text field; the source may overlap the field.
bool field::set(const void* bytes, uint8_t len)
{
    if (!bytes || len == 0 || !is_valid() || len > m_width)
        return false;
    std::memmove(m_value, bytes, len);
    return true;
}

// Takes the text whole or not at all, since a number cut short would read back as another number.
// The terminator needs a byte too: width 8 takes "1234567" but refuses "12345678" and keeps its
// old value. The caller has already checked is_valid.
bool field::set_text_fitting(const std::string& text)
{
    if (text.size() >= m_width)
        return false;
    std::memcpy(m_value, text.c_str(), text.size() + 1);
    return true;
}

// Looks for the terminator inside the width only, so text that fills the field without one reads
// as exactly m_width characters and nothing behind the field is touched.
std::string field::stored_text() const
{
    const void* end = std::memchr(m_value, 0, m_width);
    const size_t len = end ? static_cast<size_t>(static_cast<const unsigned char*>(end) - m_value) : m_width;
    return std::string(reinterpret_cast<const char*>(m_value), len);
}

template <typename T> bool field::set_integer(T v)
{
    if (!is_valid())
        return false;
    if (is_integer_type(m_type)) {
        // Little-endian: narrowing keeps the low bytes; the cast sign- or zero-extends.
        const uint64_t wide = static_cast<uint64_t>(v);
        // 300 into an RS_UINT8 field stores 44, its low byte; -1 into RS_INT64 stores eight 0xFF
        // bytes. is_valid has matched the width to an integer type, so it is at most 8 and the
        // copy stays inside wide.
        std::memcpy(m_value, &wide, m_width);
        return true;
    }
    switch (m_type) {
    case RS_FLOAT:
    case RS_FLOAT2:
        store(m_value, static_cast<float>(v));
        return true;
    case RS_DOUBLE:
        store(m_value, static_cast<double>(v));
        return true;
    case RS_TEXT:
        // Unsigned values are printed by their signed bits, as the string getter does for
        // RS_UINT32: 4294967295 becomes "-1".
        return set_text_fitting(sizeof(T) == 8 ? decimal(static_cast<int64_t>(v))
                                               : decimal(static_cast<int32_t>(v)));
    default:
        // A type that cannot hold a number is blanked, so after this refusal the field reads as
        // zeros and not as its old value.
        set_blank();
        return false;
    }
}

bool field::set(char v) { return set_integer(v); }
bool field::set(unsigned char v) { return set_integer(v); }
bool field::set(short v) { return set_integer(v); }
bool field::set(unsigned short v) { return set_integer(v); }
bool field::set(int v) { return set_integer(v); }
bool field::set(unsigned int v) { return set_integer(v); }
bool field::set(int64_t v) { return set_integer(v); }
bool field::set(uint64_t v) { return set_integer(v); }

bool field::set_real(double v)
{
    if (!is_valid())
        return false;
    switch (m_type) {
    case RS_INT8:
    case RS_UINT8:
    case RS_INT16:
    case RS_UINT16:
    case RS_INT32: {
        // The narrow types take the low bytes of the 32-bit result: 300.7 becomes 300 and is
        // stored as 44 in one byte. A value out of the 32-bit range gives INT32_MIN, whose low
        // bytes are 0 in an 8- or 16-bit field.
        const uint32_t low = static_cast<uint32_t>(trunc32(v));
        std::memcpy(m_value, &low, m_width);
        return true;
    }
    case RS_UINT32:
        // Goes through 64 bits because the upper half of the unsigned range does not fit int32_t:
        // 3000000000.0 is stored as 3000000000.
        store(m_value, static_cast<uint32_t>(trunc64(v)));
        return true;
    case RS_INT64:
    case RS_UINT64:
        store(m_value, trunc64(v));
        return true;
    case RS_FLOAT:
    case RS_FLOAT2:
        store(m_value, static_cast<float>(v));
        return true;
    case RS_DOUBLE:
        store(m_value, v);
        return true;
    case RS_TEXT:
        // Six decimals are printed whatever the value: 3.5 becomes "3.500000", which needs a width
        // of at least 9.
        return set_text_fitting(fixed_decimal(v));
    default:
        set_blank();
        return false;
    }
}

bool field::set(float v) { return set_real(v); }
bool field::set(double v) { return set_real(v); }

// A date or a time: a 32-bit word of its own type or of the integer types, one half of a
// date-time (the other half zero), or its text.
bool field::set_part(uint32_t packed, uint8_t own_type, unsigned word, const std::string& text)
{
    if (!is_valid())
        return false;
    if (m_type == own_type || (m_type >= RS_INT32 && m_type <= RS_UINT64)) {
        store(m_value, packed);  // an 8-byte field keeps its high word
        return true;
    }
    if (m_type == RS_DATETIME) {
        // Both halves are cleared first, so setting a date and then a time on the same date-time
        // field leaves only the time. To store both, use the xdatetime overload.
        store(m_value, uint32_t{0});
        store(m_value + 4, uint32_t{0});
        store(m_value + 4 * word, packed);
        return true;
    }
    if (m_type == RS_TEXT)
        return set_text_fitting(text);
    set_blank();
    return false;
}

// The text is made only for a text field: writing a history's dates and times would spend
// most of its time formatting texts that no other field keeps.
bool field::set(const xdate& v)
{
    return set_part(v.get_date(), RS_DATE, 0, m_type == RS_TEXT ? v.tostr() : std::string());
}
bool field::set(const xtime& v)
{
    return set_part(v.get_time(), RS_TIME, 1, m_type == RS_TEXT ? v.tostr() : std::string());
}

bool field::set(const xdatetime& v)
{
    if (!is_valid())
        return false;
    // The date word goes first and the time word 4 bytes on, in 64-bit integer fields too, where
    // the date is thus the low half. A lone RS_DATE or RS_TIME field is not given its half; it is
    // blanked and the answer is false.
    switch (m_type) {
    case RS_INT64:
    case RS_UINT64:
    case RS_DATETIME:
        store(m_value, v.get_date().get_date());
        store(m_value + 4, v.get_time().get_time());
        return true;
    case RS_TEXT:
        return set_text_fitting(v.tostr());
    default:
        set_blank();
        return false;
    }
}

bool field::set(const std::string& v)
{
    if (!is_valid())
        return false;
    switch (m_type) {
    case RS_INT8:
    case RS_UINT8:
    case RS_INT16:
    case RS_UINT16:
    case RS_INT32:
    case RS_UINT32:
        // The text is clamped to 32 bits and then narrowed by set_integer, so "300" in an RS_UINT8
        // field stores 44.
        return set_integer(text_to_long(v));
    case RS_INT64:
    case RS_UINT64:
        return set_integer(text_to_int64(v));
    case RS_FLOAT:
    case RS_FLOAT2:
    case RS_DOUBLE:
        return set_real(text_to_double(v));
    // The nested set needs no check: the view is valid and the type is the date's own, so set_part
    // cannot refuse. The same holds for the time below.
    case RS_DATE:
        set(xdate(v));
        return true;
    case RS_TIME:
        set(xtime(v));
        return true;
    case RS_DATETIME:
        // Eight characters of date and six of time: "20240105093000" splits into "20240105" and
        // "093000". With another length the field keeps its old value.
        if (v.size() != 14)
            return false;
        store(m_value, xdate(v.substr(0, 8)).get_date());
        store(m_value + 4, xtime(v.substr(8)).get_time());
        return true;
    case RS_TEXT: {
        // Unlike numbers, plain text is cut to fit: width 8 keeps the first 7 characters and the
        // terminator. Bytes behind the terminator are left as they were.
        const size_t len = v.size() < m_width ? v.size() : m_width - 1u;
        std::memcpy(m_value, v.data(), len);
        m_value[len] = 0;
        return true;
    }
    default:
        set_blank();
        return false;
    }
}

template <typename T> bool field::get_number(T& v) const
{
    // Lets through the codes from RS_INT8 to RS_TEXT; the dates and times among them fall to the
    // last return. On false, v is untouched.
    if (!is_valid() || m_type < RS_INT8 || m_type > RS_TEXT)
        return false;
    if (is_integer_type(m_type)) {
        switch (m_type) {
        // Each case loads the field's own type first, so the sign is extended properly, and only
        // then casts to T: an RS_INT32 of 300 read as unsigned char gives 44.
        case RS_INT8: v = static_cast<T>(load<int8_t>(m_value)); break;
        case RS_UINT8: v = static_cast<T>(load<uint8_t>(m_value)); break;
        case RS_INT16: v = static_cast<T>(load<int16_t>(m_value)); break;
        case RS_UINT16: v = static_cast<T>(load<uint16_t>(m_value)); break;
        case RS_INT32: v = static_cast<T>(load<int32_t>(m_value)); break;
        case RS_UINT32: v = static_cast<T>(load<uint32_t>(m_value)); break;
        case RS_INT64: v = static_cast<T>(load<int64_t>(m_value)); break;
        default: v = static_cast<T>(load<uint64_t>(m_value)); break;
        }
        return true;
    }
    if (is_real_type(m_type) || m_type == RS_TEXT) {
        double d;
        if (m_type == RS_TEXT) {
            const std::string text = stored_text();
            // Integers are parsed straight from the text and not by way of a double, which would
            // round 64-bit values above 2^53. "12.7" reads as 12.
            if constexpr (std::is_integral_v<T>) {
                v = sizeof(T) == 8 ? static_cast<T>(text_to_int64(text)) : static_cast<T>(text_to_long(text));
                return true;
            }
            d = text_to_double(text);
        } else {
            d = m_type == RS_DOUBLE ? load<double>(m_value) : load<float>(m_value);
        }
        // unsigned int takes the 64-bit path so that 3000000000.0 survives; smaller types are
        // truncated to 32 bits and then cut to T.
        if constexpr (std::is_floating_point_v<T>)
            v = static_cast<T>(d);
        else if constexpr (sizeof(T) == 8 || std::is_same_v<T, unsigned int>)
            v = static_cast<T>(trunc64(d));
        else
            v = static_cast<T>(trunc32(d));
        return true;
    }
    return false;  // dates and times are no numbers
}

bool field::get(char& v) const { return get_number(v); }
bool field::get(unsigned char& v) const { return get_number(v); }
bool field::get(short& v) const { return get_number(v); }
bool field::get(unsigned short& v) const { return get_number(v); }
bool field::get(int& v) const { return get_number(v); }
bool field::get(unsigned int& v) const { return get_number(v); }
bool field::get(int64_t& v) const { return get_number(v); }
bool field::get(float& v) const { return get_number(v); }
bool field::get(double& v) const { return get_number(v); }

bool field::get(uint64_t& v) const
{
    // An RS_UINT64 value with the top bit set turns negative here and gets its old bits back in
    // the cast below. v is written only on success.
    int64_t same_bytes;
    if (!get(same_bytes))
        return false;
    v = static_cast<uint64_t>(same_bytes);
    return true;
}

// Dates and times read alike: a word of their own type or of the integer types, their
// half of a date-time, or their text (both parse the same way).
bool field::get_part(uint32_t& packed, uint8_t own_type, unsigned word) const
{
    if (!is_valid())
        return false;
    // An 8-byte integer field gives its low word, whether a date or a time is asked for.
    if (m_type == own_type || (m_type >= RS_INT32 && m_type <= RS_UINT64))
        packed = load<uint32_t>(m_value);
    else if (m_type == RS_DATETIME)
        packed = load<uint32_t>(m_value + 4 * word);
    else if (m_type == RS_TEXT)
        packed = word == 0 ? xdate(stored_text()).get_date() : xtime(stored_text()).get_time();
    else
        return false;
    return true;
}

bool field::get(xdate& v) const
{
    uint32_t packed = 0;
    if (!get_part(packed, RS_DATE, 0))
        return false;
    v.set_date(packed);
    return true;
}

bool field::get(xtime& v) const
{
    uint32_t packed = 0;
    if (!get_part(packed, RS_TIME, 1))
        return false;
    v.set_time(packed);
    return true;
}

bool field::get(xdatetime& v) const
{
    if (!is_valid())
        return false;
    switch (m_type) {
    case RS_INT64:
    case RS_UINT64:
    case RS_DATETIME:
        v = xdatetime(load<uint32_t>(m_value), load<uint32_t>(m_value + 4));
        return true;
    case RS_TEXT: {
        const std::string text = stored_text();
        // The same 14-character rule as in the string setter, so text written in that form can be
        // split by position.
        if (text.size() != 14)
            return false;
        v = xdatetime(xdate(text.substr(0, 8)), xtime(text.substr(8)));
        return true;
    }
    default:
        return false;
    }
}

bool field::get(std::string& v) const
{
    if (!is_valid())
        return false;
    switch (m_type) {
    case RS_INT8: v = decimal(load<int8_t>(m_value)); return true;
    case RS_UINT8: v = decimal(load<uint8_t>(m_value)); return true;
    case RS_INT16: v = decimal(load<int16_t>(m_value)); return true;
    case RS_UINT16: v = decimal(load<uint16_t>(m_value)); return true;
    case RS_INT32:
    case RS_UINT32: v = decimal(load<int32_t>(m_value)); return true;  // "%d" of the 32 bits
    case RS_INT64:
    case RS_UINT64: v = decimal(load<int64_t>(m_value)); return true;
    case RS_FLOAT:
    case RS_FLOAT2: v = fixed_decimal(load<float>(m_value)); return true;
    case RS_DOUBLE: v = fixed_decimal(load<double>(m_value)); return true;
    case RS_DATE: v = padded(load<uint32_t>(m_value), 8); return true;
    case RS_TIME: v = padded(load<uint32_t>(m_value), 6); return true;
    case RS_DATETIME:
        v = xdatetime(load<uint32_t>(m_value), load<uint32_t>(m_value + 4)).tostr();
        return true;
    case RS_TEXT: v = stored_text(); return true;
    // Raw bytes and untyped fields have no text form; v keeps its old value.
    default: return false;
    }
}

namespace {
// Reads the source in its own type and stores it through the target's matching `set`.
template <typename T> bool convert(const field& source, field& target)
{
    // The source's type picks T, and T picks the overload of set, so an RS_INT32 of 5 copied to
    // text becomes "5" and an RS_DOUBLE of 5 becomes "5.000000". If the read fails, the target is
    // not touched.
    T value{};
    return source.get(value) && target.set(value);
}
}  // namespace

bool field::copy(const field& source)
{
    // The same bytes seen the same way need no work; this answers true even for a view that is not
    // valid.
    if (&source == this || (source.m_value == m_value && source.m_type == m_type && source.m_width == m_width))
        return true;
    if (!source.is_valid())
        return false;
    // Equal type and width need no conversion, which also lets RS_NONE fields be copied between
    // each other. memmove allows for overlapping fields.
    if (source.m_type == m_type && source.m_width == m_width) {
        if (!is_valid())
            return false;
        std::memmove(m_value, source.m_value, m_width);
        return true;
    }
    switch (source.m_type) {
    case RS_INT8: return convert<char>(source, *this);
    case RS_UINT8: return convert<unsigned char>(source, *this);
    case RS_INT16: return convert<short>(source, *this);
    case RS_UINT16: return convert<unsigned short>(source, *this);
    case RS_INT32: return convert<int>(source, *this);
    case RS_UINT32: return convert<unsigned int>(source, *this);
    case RS_INT64: return convert<int64_t>(source, *this);
    case RS_UINT64: return convert<uint64_t>(source, *this);
    case RS_FLOAT:
    case RS_FLOAT2: return convert<float>(source, *this);
    case RS_DOUBLE: return convert<double>(source, *this);
    case RS_DATE: return convert<xdate>(source, *this);
    case RS_TIME: return convert<xtime>(source, *this);
    case RS_DATETIME: return convert<xdatetime>(source, *this);
    // Text fields of different widths come here, and the string setter cuts what is too long for
    // the target.
    case RS_TEXT: return convert<std::string>(source, *this);
    // Raw bytes go to the start of the target whatever its type, and are refused when the source
    // is wider than the target.
    case RS_RAW: return set(source.m_value, source.m_width);
    default: return false;
    }
}

}  // namespace qen::rs
