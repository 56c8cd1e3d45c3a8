// CString: the GUI's text value, a std::wstring with the MFC operations the program calls.
// Format strings follow the Windows convention of a Unicode build: "%s" and "%c" take wide
// arguments ("%S" and "%C" narrow ones), whatever the C library's own convention is.
#pragma once

#include <string>
#include <string_view>

class CString {
public:
    CString() = default;
    CString(const wchar_t* s) : m_s(s ? s : L"") {}
    CString(const wchar_t* s, int n) : m_s(s ? std::wstring(s, n > 0 ? n : 0) : std::wstring()) {}
    CString(wchar_t c, int repeat = 1) : m_s(repeat > 0 ? repeat : 0, c) {}
    CString(std::wstring s) : m_s(std::move(s)) {}
    CString(std::wstring_view s) : m_s(s) {}

    const std::wstring& str() const { return m_s; }
    std::wstring& str() { return m_s; }
    operator const wchar_t*() const { return m_s.c_str(); }
    const wchar_t* GetString() const { return m_s.c_str(); }

    int GetLength() const { return static_cast<int>(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    wchar_t GetAt(int i) const { return m_s.at(static_cast<size_t>(i)); }
    void SetAt(int i, wchar_t c) { m_s.at(static_cast<size_t>(i)) = c; }
    wchar_t operator[](int i) const { return GetAt(i); }

    void Format(const wchar_t* fmt, ...);
    void AppendFormat(const wchar_t* fmt, ...);
    void Append(const wchar_t* s) { m_s += s ? s : L""; }
    void AppendChar(wchar_t c) { m_s += c; }

    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;
    CString SpanIncluding(const wchar_t* set) const;
    CString SpanExcluding(const wchar_t* set) const;
    // Next token after `pos` at any of the delimiters; pos becomes -1 when none is left.
    CString Tokenize(const wchar_t* delims, int& pos) const;

    int Find(wchar_t c, int start = 0) const;
    int Find(const wchar_t* s, int start = 0) const;
    int ReverseFind(wchar_t c) const;
    int FindOneOf(const wchar_t* set) const;

    int Replace(wchar_t from, wchar_t to);
    int Replace(const wchar_t* from, const wchar_t* to);
    int Remove(wchar_t c);
    int Insert(int index, wchar_t c);
    int Insert(int index, const wchar_t* s);
    int Delete(int index, int count = 1);

    CString& Trim();
    CString& Trim(wchar_t c);
    CString& Trim(const wchar_t* set);
    CString& TrimLeft();
    CString& TrimLeft(wchar_t c);
    CString& TrimLeft(const wchar_t* set);
    CString& TrimRight();
    CString& TrimRight(wchar_t c);
    CString& TrimRight(const wchar_t* set);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();

    int Compare(const wchar_t* s) const;
    int CompareNoCase(const wchar_t* s) const;

    // Writable buffer of at least `min_len` characters; ReleaseBuffer cuts at the first NUL
    // (or at `new_len` when it is not negative).
    wchar_t* GetBuffer(int min_len = 0);
    wchar_t* GetBufferSetLength(int len);
    void ReleaseBuffer(int new_len = -1);

    CString& operator=(const wchar_t* s) {
        m_s = s ? s : L"";
        return *this;
    }
    CString& operator=(wchar_t c) {
        m_s.assign(1, c);
        return *this;
    }
    CString& operator+=(const CString& s) {
        m_s += s.m_s;
        return *this;
    }
    CString& operator+=(const wchar_t* s) {
        Append(s);
        return *this;
    }
    CString& operator+=(wchar_t c) {
        m_s += c;
        return *this;
    }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const wchar_t* b) { return CString(a.m_s + (b ? b : L"")); }
    friend CString operator+(const wchar_t* a, const CString& b) { return CString((a ? a : L"") + b.m_s); }
    friend CString operator+(const CString& a, wchar_t c) { return CString(a.m_s + c); }
    friend CString operator+(wchar_t c, const CString& b) { return CString(c + b.m_s); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString& a, const wchar_t* b) { return a.m_s == (b ? b : L""); }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
    friend bool operator!=(const CString& a, const wchar_t* b) { return !(a == b); }
    friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
    friend bool operator>(const CString& a, const CString& b) { return b.m_s < a.m_s; }
    friend bool operator<=(const CString& a, const CString& b) { return !(b.m_s < a.m_s); }
    friend bool operator>=(const CString& a, const CString& b) { return !(a.m_s < b.m_s); }

private:
    std::wstring m_s;
};

template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return std::hash<std::wstring>()(s.str()); }
};

// Rewrites a Windows-convention wide format string for the C library's vswprintf.
std::wstring win_format_to_posix(const wchar_t* fmt);
