#pragma once
// Helpers over 8-bit text.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

// Prints "[hh:mm:ss] > " (local time) and the formatted text to the standard output.
void qen_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

namespace qen::str {

std::string format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Each byte as two upper-case hexadecimal digits.
std::string str2hex16(const void* bytes, int count);
// Appends the non-empty runs of characters outside `delimiters`.
void split_s(std::vector<std::string>& out, const std::string& text, const std::string& delimiters);
// Strips ASCII white space; bytes of double-byte characters are never white space.
std::string trim(const std::string& text);
// One line with its line feed; false at the end of the file or on a read error.
bool fget_line(FILE* file, std::string& line);
// Every occurrence in the text as given is replaced once, left to right.
std::string replace(const char* text, const char* pattern, const char* replacement);
std::string xml_encode(const char* text);
// A decimal text (white space around it allowed) as an unsigned value of T; 0 when it is not a
// whole number in T's range.
template <typename T>
T parse_unsigned(const std::string& text) {
    const std::string digits = trim(text);
    uint64_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [stop, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || stop != end || value > std::numeric_limits<T>::max()) return 0;
    return static_cast<T>(value);
}
std::string url_encode(const char* text);

}  // namespace qen::str
