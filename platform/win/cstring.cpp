/*
 * Carries out CString's operations on its one std::wstring, m_s. Formatting passes through
 * win_format_to_posix into vformat, which retries vswprintf with a growing buffer. Spans, tokens,
 * FindOneOf and trims share in_set as their character test, and the shorter trim overloads end in
 * the two that take a set. Code that writes through GetBuffer or GetBufferSetLength must call
 * ReleaseBuffer afterwards, so that the length matches what was written.
 */
#include "platform/win/cstring.h"

#include <algorithm>
#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace {

constexpr const wchar_t* kSpaces = L" \t\r\n\v\f";

// The buffer goes 256, 1024, 4096 and so on up to 2^24 characters, and the result is empty if even
// that fails. A conversion error also returns a negative count, so it takes the same road to an
// empty result.
std::wstring vformat(const wchar_t* fmt, va_list args) {
    if (!fmt) return {};
    const std::wstring posix = win_format_to_posix(fmt);
    std::vector<wchar_t> buf(256);
    for (;;) {
        // Each attempt uses up its va_list, so a retry needs a fresh copy of args.
        va_list copy;
        va_copy(copy, args);
        const int n = std::vswprintf(buf.data(), buf.size(), posix.c_str(), copy);
        va_end(copy);
        if (n >= 0 && static_cast<size_t>(n) < buf.size()) return std::wstring(buf.data(), static_cast<size_t>(n));
        // vswprintf gives no length on overflow: grow until it fits, within reason.
        if (buf.size() >= (1u << 24)) return {};
        buf.resize(buf.size() * 4);
    }
}

// wcschr also finds the terminator, so without the test for 0 an embedded NUL would belong to
// every set. A null set holds nothing.
bool in_set(wchar_t c, const wchar_t* set) { return set && std::wcschr(set, c) != nullptr && c != 0; }

}  // namespace

// Examples: "%s" becomes "%ls", "%hs" and "%S" become "%s", and "%5.2f" stays as it is. fmt must
// not be null; vformat checks that first.
std::wstring win_format_to_posix(const wchar_t* fmt) {
    std::wstring out;
    for (const wchar_t* p = fmt; *p; ++p) {
        out += *p;
        if (*p != L'%') continue;
        // Both percent signs are taken together, or the second would start a conversion of its
        // own.
        if (p[1] == L'%') {
            out += *++p;
            continue;
        }
        // Copy flags, width, precision and size prefix; "h" before s or c means narrow.
        bool has_size = false;
        size_t h_at = std::wstring::npos;
        // The test of p[1] comes first because wcschr would match the terminator and carry the
        // loop past the end.
        while (p[1] && std::wcschr(L"-+ #0123456789.*hlLqjzt", p[1])) {
            if (std::wcschr(L"hlLqjzt", p[1])) has_size = true;
            if (p[1] == L'h') h_at = out.size();
            out += *++p;
        }
        const wchar_t conv = p[1];
        if (!conv) break;
        ++p;
        // A plain "%s" is already narrow for vswprintf, so the "h" is taken out again: "%-10hs"
        // becomes "%-10s".
        if (h_at != std::wstring::npos && (conv == L's' || conv == L'c')) {
            out.erase(h_at, 1);
            out += conv;
        } else if (!has_size && (conv == L's' || conv == L'c')) {
            out += L'l';
            out += conv;
        } else if (!has_size && (conv == L'S' || conv == L'C')) {
            out += static_cast<wchar_t>(std::towlower(conv));
        } else {
            out += conv;
        }
    }
    return out;
}

void CString::Format(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    // m_s changes only after vformat has returned, so an argument may point into this string's own
    // text.
    m_s = vformat(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const wchar_t* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    m_s += vformat(fmt, args);
    va_end(args);
}

CString CString::Left(int n) const { return m_s.substr(0, static_cast<size_t>(std::clamp(n, 0, GetLength()))); }

CString CString::Right(int n) const {
    const int k = std::clamp(n, 0, GetLength());
    return m_s.substr(m_s.size() - static_cast<size_t>(k));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

// The count is clamped against the clamped start: Mid(4, 10) of "abcdef" gives first 4, n 2 and so
// "ef".
CString CString::Mid(int first, int n) const {
    first = std::clamp(first, 0, GetLength());
    n = std::clamp(n, 0, GetLength() - first);
    return m_s.substr(static_cast<size_t>(first), static_cast<size_t>(n));
}

CString CString::SpanIncluding(const wchar_t* set) const {
    size_t i = 0;
    while (i < m_s.size() && in_set(m_s[i], set)) ++i;
    return m_s.substr(0, i);
}

CString CString::SpanExcluding(const wchar_t* set) const {
    size_t i = 0;
    while (i < m_s.size() && !in_set(m_s[i], set)) ++i;
    return m_s.substr(0, i);
}

// Start with pos 0 and test pos after each call. On "a,,b" with "," the calls give "a" (pos 2),
// "b" (pos 4), then an empty string (pos -1); runs of delimiters yield no empty tokens.
CString CString::Tokenize(const wchar_t* delims, int& pos) const {
    if (pos < 0) return {};
    size_t i = static_cast<size_t>(pos);
    while (i < m_s.size() && in_set(m_s[i], delims)) ++i;
    if (i >= m_s.size()) {
        pos = -1;
        return {};
    }
    size_t j = i;
    while (j < m_s.size() && !in_set(m_s[j], delims)) ++j;
    pos = static_cast<int>(j < m_s.size() ? j + 1 : j);
    return m_s.substr(i, j - i);
}

int CString::Find(wchar_t c, int start) const {
    if (start < 0 || start > GetLength()) return -1;
    const size_t i = m_s.find(c, static_cast<size_t>(start));
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

// A start equal to the length is allowed; an empty s is found there, at the length.
int CString::Find(const wchar_t* s, int start) const {
    if (!s || start < 0 || start > GetLength()) return -1;
    const size_t i = m_s.find(s, static_cast<size_t>(start));
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int CString::ReverseFind(wchar_t c) const {
    const size_t i = m_s.rfind(c);
    return i == std::wstring::npos ? -1 : static_cast<int>(i);
}

int CString::FindOneOf(const wchar_t* set) const {
    for (size_t i = 0; i < m_s.size(); ++i)
        if (in_set(m_s[i], set)) return static_cast<int>(i);
    return -1;
}

int CString::Replace(wchar_t from, wchar_t to) {
    int n = 0;
    for (auto& c : m_s)
        if (c == from) c = to, ++n;
    return n;
}

int CString::Replace(const wchar_t* from, const wchar_t* to) {
    // An empty search text would match at every step and the loop would not end.
    if (!from || !*from) return 0;
    // Copies, because from or to may point into m_s, which the loop rewrites.
    const std::wstring f(from), t(to ? to : L"");
    int n = 0;
    // The search resumes behind the inserted text, so replacing "a" by "aa" in "aa" gives "aaaa"
    // and 2.
    for (size_t i = m_s.find(f); i != std::wstring::npos; i = m_s.find(f, i + t.size())) {
        m_s.replace(i, f.size(), t);
        ++n;
    }
    return n;
}

int CString::Remove(wchar_t c) {
    const size_t before = m_s.size();
    std::erase(m_s, c);
    return static_cast<int>(before - m_s.size());
}

int CString::Insert(int index, wchar_t c) {
    m_s.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), 1, c);
    return GetLength();
}

int CString::Insert(int index, const wchar_t* s) {
    if (s) m_s.insert(static_cast<size_t>(std::clamp(index, 0, GetLength())), s);
    return GetLength();
}

// A bad index or count changes nothing, while a count past the end deletes just the rest.
int CString::Delete(int index, int count) {
    if (index >= 0 && index < GetLength() && count > 0)
        m_s.erase(static_cast<size_t>(index), static_cast<size_t>(count));
    return GetLength();
}

CString& CString::TrimLeft(const wchar_t* set) {
    size_t i = 0;
    while (i < m_s.size() && in_set(m_s[i], set)) ++i;
    m_s.erase(0, i);
    return *this;
}

CString& CString::TrimRight(const wchar_t* set) {
    size_t n = m_s.size();
    while (n > 0 && in_set(m_s[n - 1], set)) --n;
    m_s.resize(n);
    return *this;
}

CString& CString::Trim(const wchar_t* set) { return TrimLeft(set).TrimRight(set); }
CString& CString::Trim() { return Trim(kSpaces); }
CString& CString::TrimLeft() { return TrimLeft(kSpaces); }
CString& CString::TrimRight() { return TrimRight(kSpaces); }
CString& CString::Trim(wchar_t c) {
    // in_set needs a terminated set. With c equal to 0 the set is empty and nothing is trimmed.
    const wchar_t set[2] = {c, 0};
    return Trim(set);
}
CString& CString::TrimLeft(wchar_t c) {
    const wchar_t set[2] = {c, 0};
    return TrimLeft(set);
}
CString& CString::TrimRight(wchar_t c) {
    const wchar_t set[2] = {c, 0};
    return TrimRight(set);
}

CString& CString::MakeUpper() {
    for (auto& c : m_s) c = static_cast<wchar_t>(std::towupper(c));
    return *this;
}

CString& CString::MakeLower() {
    for (auto& c : m_s) c = static_cast<wchar_t>(std::towlower(c));
    return *this;
}

CString& CString::MakeReverse() {
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

int CString::Compare(const wchar_t* s) const { return m_s.compare(s ? s : L""); }

// Stops at the first NUL, whereas Compare covers the whole stored length. A shorter text meets 0
// first and sorts before the longer one.
int CString::CompareNoCase(const wchar_t* s) const {
    const wchar_t* a = m_s.c_str();
    const wchar_t* b = s ? s : L"";
    for (;; ++a, ++b) {
        const wint_t ca = std::towlower(*a), cb = std::towlower(*b);
        if (ca != cb) return ca < cb ? -1 : 1;
        if (!ca) return 0;
    }
}

// Grows with NULs but never shrinks; the added NULs count in GetLength until ReleaseBuffer cuts
// them.
wchar_t* CString::GetBuffer(int min_len) {
    if (min_len > GetLength()) m_s.resize(static_cast<size_t>(min_len));
    return m_s.data();
}

wchar_t* CString::GetBufferSetLength(int len) {
    m_s.resize(static_cast<size_t>(std::max(len, 0)));
    return m_s.data();
}

// After GetBuffer(260) on an empty string and "abc" written, the default call cuts 260 to 3. A
// new_len beyond the buffer is capped, so this never lengthens the text.
void CString::ReleaseBuffer(int new_len) {
    if (new_len < 0) m_s.resize(std::wcslen(m_s.c_str()));
    else m_s.resize(std::min(static_cast<size_t>(new_len), m_s.size()));
}
