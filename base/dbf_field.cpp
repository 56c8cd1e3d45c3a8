/*
 * Finds fields within a record and turns their raw bytes into C++ values. A record resolves a name
 * or position to a descriptor and points the field view at its bytes; the numeric getters share
 * one path that copies the text, trims it and parses it. Neither view owns memory, so the table's
 * buffer must outlive both.
 */
#include "base/dbf.h"

#include <climits>
#include <cstdlib>
#include <cstring>

namespace qen::dbf {
namespace {

// atol of a 32-bit long: out-of-range values saturate.
int32_t parse_long(const char* s) {
    const long long v = std::strtoll(s, nullptr, 10);
    // The text 3000000000 becomes 2147483647, also when the target is an unsigned int.
    return v > INT32_MAX ? INT32_MAX : (v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v));
}

long long parse_int64(const char* s) { return std::strtoll(s, nullptr, 10); }

bool is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

}  // namespace

const dbf_fieldinfo_t* record::get_fieldinfo(uint16_t pos) const {
    // npos is never below a 16-bit count, so the overloads that take a name fail here when the
    // name is unknown.
    return is_valid() && pos < m_count ? m_fields + pos : nullptr;
}

uint16_t record::get_fieldinfo_pos(const std::string& name) const {
    if (!is_valid()) return npos;
    for (uint16_t i = 0; i < m_count; ++i) {
        const char* n = m_fields[i].name;
        if (name.size() == strnlen(n, sizeof(m_fields[i].name)) && std::memcmp(n, name.data(), name.size()) == 0)
            return i;
    }
    return npos;
}

bool record::get_field(uint16_t pos, field& out) const {
    const dbf_fieldinfo_t* f = get_fieldinfo(pos);
    if (!f) return false;
    out.reset(f, m_data + f->offset);
    return true;
}

field record::get_field(uint16_t pos) const {
    field f;
    get_field(pos, f);
    return f;
}

bool field::get(char& v) const {
    if (!is_valid()) return false;
    v = static_cast<char>(*m_data);
    return true;
}

bool field::get(unsigned char& v) const {
    if (!is_valid()) return false;
    v = *m_data;
    return true;
}

bool field::get(std::string& v) const {
    if (!is_valid()) return false;
    const char* s = reinterpret_cast<const char*>(m_data);
    // A value that fills its field has no NUL after it; the descriptor's length keeps the read
    // from running into the next field.
    v.assign(s, strnlen(s, m_info->length));
    return true;
}

std::string field::trimmed() const {
    std::string s;
    get(s);
    size_t b = 0, e = s.size();
    while (b < e && is_space(s[b])) ++b;
    while (e > b && is_space(s[e - 1])) --e;
    // Text of white space only leaves b equal to e and gives an empty string, which the parsers
    // turn into 0.
    return s.substr(b, e - b);
}

template <typename T, typename Parse>
bool field::number(T& v, Parse parse) const {
    if (!is_valid()) return false;
    // Parsing stops at the first character that does not belong to the number, so the integer
    // getters read 12.5 as 12.
    v = static_cast<T>(parse(trimmed().c_str()));
    return true;
}

bool field::get(short& v) const { return number(v, parse_long); }
bool field::get(unsigned short& v) const { return number(v, parse_long); }
bool field::get(int& v) const { return number(v, parse_long); }
bool field::get(unsigned int& v) const { return number(v, parse_long); }
bool field::get(long long& v) const { return number(v, parse_int64); }
bool field::get(unsigned long long& v) const { return number(v, parse_int64); }
bool field::get(float& v) const { return number(v, std::atof); }
bool field::get(double& v) const { return number(v, std::atof); }

}  // namespace qen::dbf
