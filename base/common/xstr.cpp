/*
 * Converts text between the GUI's wide form, GBK and UTF-8, and turns rectangles and number lists
 * into comma-separated text and back. The conversions cut their input at the first NUL and leave
 * the work to the text codec, with wide text as the middle step between the two 8-bit encodings.
 * The list functions share one splitter and one joiner and differ only in how a single value is
 * read or printed.
 */
#include "base/common/xstr.h"

#include "base/common/text_codec.h"
#include "base/strutil.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Every conversion ends its input at the first NUL.
std::string_view up_to_nul(const std::string& s) { return {s.c_str(), std::strlen(s.c_str())}; }
// The view borrows the text's own buffer, so it must not outlive the text or a change to it.
std::wstring_view up_to_nul(const CString& s) { return {s.GetString(), std::wcslen(s.GetString())}; }

}  // namespace

std::string XStr::UNC2ASC(const CString& text) { return qen::text::wide_to_gbk(up_to_nul(text)); }

CString XStr::ASC2UNC(const std::string& text) { return CString(qen::text::gbk_to_wide(up_to_nul(text))); }

std::string XStr::GBK2UTF8(const std::string& text) {
    // The wide temporary lives until the whole expression ends, so the view taken of it stays
    // valid.
    return qen::text::wide_to_utf8(qen::text::gbk_to_wide(up_to_nul(text)));
}

std::string XStr::UTF82GBK(const std::string& text) {
    return qen::text::wide_to_gbk(qen::text::utf8_to_wide(up_to_nul(text)));
}

void XStr::ToUpper(std::string& text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
}

void XStr::ToLower(std::string& text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
}

namespace {

std::vector<std::string> pieces(const std::string& text) {
    std::vector<std::string> out;
    qen::str::split_s(out, text, ",");
    return out;
}

// No comma goes before the first value or after the last; an empty vector gives an empty string.
template <typename T, typename Format>
std::string combine(const std::vector<T>& values, Format format_one) {
    std::string out;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += format_one(values[i]);
    }
    return out;
}

}  // namespace

CRect XStr::String2Rect(const std::string& text) {
    const std::vector<std::string> p = pieces(text);
    // Any other number of pieces gives a default rectangle, not a partly filled one.
    if (p.size() != 4) return CRect();
    CRect r;
    // "10,110,20,70" is left 10, right 110, top 20, bottom 70, the order Rect2String prints.
    r.left = static_cast<LONG>(std::atol(p[0].c_str()));
    r.right = static_cast<LONG>(std::atol(p[1].c_str()));
    r.top = static_cast<LONG>(std::atol(p[2].c_str()));
    r.bottom = static_cast<LONG>(std::atol(p[3].c_str()));
    return r;
}

std::string XStr::Rect2String(const CRect& rect) {
    return qen::str::format("%d,%d,%d,%d", rect.left, rect.right, rect.top, rect.bottom);
}

void XStr::SplitInt(const std::string& text, std::vector<int>& values) {
    // atol stops at the first character that does not fit, so "12x" gives 12.
    for (const std::string& p : pieces(text)) values.push_back(static_cast<int>(std::atol(p.c_str())));
}

void XStr::SplitFloat(const std::string& text, std::vector<float>& values) {
    for (const std::string& p : pieces(text)) values.push_back(static_cast<float>(std::atof(p.c_str())));
}

void XStr::SplitDouble(const std::string& text, std::vector<double>& values) {
    for (const std::string& p : pieces(text)) values.push_back(std::atof(p.c_str()));
}

std::string XStr::CombineInt(const std::vector<int>& values) {
    return combine(values, [](int v) { return qen::str::format("%d", v); });
}

std::string XStr::CombineFloat(const std::vector<float>& values, int precision) {
    // With precision 2, the values 1.5 and 2 give "1.50,2.00"; digits beyond the precision are
    // lost to a later split.
    return combine(values, [precision](float v) { return qen::str::format("%.*f", precision, static_cast<double>(v)); });
}

std::string XStr::CombineDouble(const std::vector<double>& values, int precision) {
    return combine(values, [precision](double v) { return qen::str::format("%.*f", precision, v); });
}
