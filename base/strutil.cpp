/*
 * Formats, splits, trims, reads and encodes text byte by byte. Both printf-style functions go
 * through vformat, which measures the result before writing it. No state is kept between calls, so
 * they can come in any order. A null text gives an empty result in the replacing and encoding
 * functions.
 */
#include "base/strutil.h"

#include <cstdarg>
#include <cstring>
#include <ctime>

#include "base/xdate.h"

namespace {
std::string vformat(const char* format, va_list args)
{
    // A va_list can be walked only once, so the measuring pass takes a copy and leaves args for
    // the writing pass.
    va_list measure;
    va_copy(measure, args);
    const int n = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (n <= 0)
        return std::string();
    std::string out(static_cast<size_t>(n), '\0');
    // The extra byte is for the terminator, which lands on the string's own closing null.
    std::vsnprintf(out.data(), out.size() + 1, format, args);
    return out;
}

bool is_white(unsigned char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}
}  // namespace

void qen_printf(const char* format, ...)
{
    const qen::xtime now = qen::xtime::get_currtime();
    va_list args;
    va_start(args, format);
    const std::string text = vformat(format, args);
    va_end(args);
    // The text goes in as an argument, so percent signs in it print as they are. No line feed is
    // added.
    std::printf("[%02d:%02d:%02d] > %s", now.get_hour(), now.get_minute(), now.get_second(), text.c_str());
}

namespace qen::str {

std::string format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string out = vformat(format, args);
    va_end(args);
    return out;
}

std::string str2hex16(const void* bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    if (!bytes || count <= 0)
        return out;
    const auto* in = static_cast<const unsigned char*>(bytes);
    out.reserve(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i) {
        out += digits[in[i] >> 4];
        out += digits[in[i] & 15];
    }
    return out;
}

void split_s(std::vector<std::string>& out, const std::string& text, const std::string& delimiters)
{
    // Delimiters at the ends or in a row give no empty piece: ",a,,b," split at "," gives "a" and
    // "b".
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        const size_t end = text.find_first_of(delimiters, start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = text.find_first_not_of(delimiters, end);
    }
}

std::string trim(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_white(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && is_white(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool fget_line(FILE* file, std::string& line)
{
    line.clear();
    if (!file)
        return false;
    char piece[256];
    // fgets delivers at most 255 characters here, so a longer line is joined from several pieces.
    while (line.empty() || line.back() != '\n') {
        // A last line without a line feed still counts as a line; a read error gives false even
        // after some pieces were read.
        if (!std::fgets(piece, sizeof piece, file))
            return !std::ferror(file) && !line.empty();
        line += piece;
    }
    return true;
}

std::string replace(const char* text, const char* pattern, const char* replacement)
{
    if (!text)
        return std::string();
    std::string out(text);
    // An empty pattern would match at every position and the loop below would not end.
    if (!pattern || !replacement || !*pattern)
        return out;
    const size_t pattern_len = std::strlen(pattern);
    const size_t replacement_len = std::strlen(replacement);
    // The search resumes behind the inserted text, so replacing "a" by "aa" ends, and "aaa" with
    // "aa" replaced by "b" gives "ba".
    for (size_t at = out.find(pattern); at != std::string::npos; at = out.find(pattern, at + replacement_len))
        out.replace(at, pattern_len, replacement);
    return out;
}

std::string xml_encode(const char* text)
{
    std::string out;
    if (!text)
        return out;
    // The source is walked once, so the ampersand of an inserted entity is not encoded again.
    for (const char* p = text; *p; ++p) {
        switch (*p) {
        case '"': out += "&quot;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += *p;
        }
    }
    return out;
}

std::string url_encode(const char* text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    if (!text)
        return out;
    for (const char* p = text; *p; ++p) {
        // Unsigned, so that 0xC4 gives the indexes 12 and 4 and becomes "%C4"; a negative char
        // would index outside the digits.
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            out += static_cast<char>(c);
        } else if (c == ' ') {
            out += '+';
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

}  // namespace qen::str
