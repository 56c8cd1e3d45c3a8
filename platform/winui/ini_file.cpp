// INI files: sections of key=value lines, names compared without case. The file is read whole
// (code page 936, or UTF-16 or UTF-8 after a byte-order mark) and, when written, replaced whole
// through "<name>.tmp" in the encoding it had, keeping its comments and other lines.
#include "platform/winui/system.h"

#include "base/common/text_codec.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {
// Reads and changes single settings by parsing the whole file again on every call, with no cache
// in between. A lookup decodes the bytes into an array of lines, finds the section's range, then
// the key inside it, and copies the value to the caller's buffer. A change takes the same path,
// edits that array and rebuilds the file from it, so lines that are neither headers nor entries
// survive. One mutex guards file access, and a change holds it from reading to replacing.
constexpr std::uintmax_t kMaxIniBytes = 16u << 20;  // larger files are not settings files

enum class Encoding { Gbk, Utf16, Utf8 };

struct IniText {
    // Without line ends; write_ini puts them back.
    std::vector<std::wstring> lines;
    Encoding encoding = Encoding::Gbk;
    bool crlf = true;
};

std::mutex& ini_mutex() {
    static std::mutex m;
    return m;
}

// The path must not be null; both callers check that first.
std::filesystem::path path_of(LPCTSTR path) {
    std::wstring p = path;
    std::replace(p.begin(), p.end(), L'\\', L'/');
    return std::filesystem::path(qen::text::wide_to_utf8(p));
}

// Starts at byte `from`, past the mark. A surrogate pair becomes one wchar_t, which must therefore
// hold 32 bits: bytes 3D D8 00 DE give 0xD83D and 0xDE00, so 0x10000 + (0x3D << 10) + 0x200 =
// 0x1F600. An unpaired surrogate is kept as it is, and an odd last byte is dropped.
std::wstring decode_utf16le(const std::string& bytes, size_t from) {
    std::wstring out;
    for (size_t i = from; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size()) {
            const auto low = static_cast<char16_t>(static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8));
            if (low >= 0xDC00 && low < 0xE000) {
                out.push_back(static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00)));
                i += 2;
                continue;
            }
        }
        out.push_back(static_cast<wchar_t>(unit));
    }
    return out;
}

std::string encode_utf16le(const std::wstring& text) {
    std::string out = "\xFF\xFE";
    auto put = [&](uint32_t unit) {
        out.push_back(static_cast<char>(unit & 0xFF));
        out.push_back(static_cast<char>((unit >> 8) & 0xFF));
    };
    for (wchar_t c : text) {
        const auto cp = static_cast<uint32_t>(c);
        if (cp >= 0x10000) {
            // Undoes the pairing in decode_utf16le: 0x1F600 - 0x10000 = 0xF600, whose upper bits
            // give 0x3D and lower ten 0x200, so 0xD83D and 0xDE00 go out.
            put(0xD800 + ((cp - 0x10000) >> 10));
            put(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            put(cp);
        }
    }
    return out;
}

// The file's lines; false only for a file that exists but cannot be read.
bool read_ini(const std::filesystem::path& path, IniText& ini) {
    std::error_code ec;
    // A missing file counts as an empty one and leaves the defaults, so a first write creates it
    // in code page 936 with CRLF.
    if (!std::filesystem::exists(path, ec)) return true;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxIniBytes) return false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::string bytes(static_cast<size_t>(size), '\0');
    const size_t got = size ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    std::fclose(f);
    bytes.resize(got);
    std::wstring text;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        ini.encoding = Encoding::Utf16;
        text = decode_utf16le(bytes, 2);
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        ini.encoding = Encoding::Utf8;
        text = qen::text::utf8_to_wide(std::string_view(bytes).substr(3));
    } else {
        text = qen::text::gbk_to_wide(bytes);
    }
    // One CRLF anywhere makes the whole file CRLF when it is written back; so does having no line
    // break at all.
    ini.crlf = text.find(L"\r\n") != std::wstring::npos || text.find(L'\n') == std::wstring::npos;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        // The last line may lack a line break. A break at the very end adds no empty line, because
        // start then equals the text's size.
        if (end == std::wstring::npos) end = text.size();
        std::wstring line = text.substr(start, end - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        ini.lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool write_ini(const std::filesystem::path& path, const IniText& ini) {
    std::wstring text;
    for (const std::wstring& line : ini.lines) text += line + (ini.crlf ? L"\r\n" : L"\n");
    std::string bytes;
    switch (ini.encoding) {
        case Encoding::Utf16: bytes = encode_utf16le(text); break;
        case Encoding::Utf8: bytes = "\xEF\xBB\xBF" + qen::text::wide_to_utf8(text); break;
        case Encoding::Gbk: bytes = qen::text::wide_to_gbk(text); break;
    }
    // The temporary file sits beside the target, so the rename stays within one file system and
    // the old file remains whole until the new one is complete.
    std::filesystem::path tmp = path;
    tmp += ".tmp";
    std::FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) return false;
    // Buffered data may fail to reach the disk as late as the flush or the close, so both must
    // succeed before the old file is replaced.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    const bool closed = std::fclose(f) == 0;
    std::error_code ec;
    if (!written || !closed) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

std::wstring trim(const std::wstring& s) {
    size_t a = 0, b = s.size();
    while (a < b && std::iswspace(s[a])) ++a;
    while (b > a && std::iswspace(s[b - 1])) --b;
    return s.substr(a, b - a);
}

bool same_name(const std::wstring& a, const std::wstring& b) {
    // The sizes must be compared first: std::equal reads as many characters from b as a has.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return std::towlower(x) == std::towlower(y); });
}

// The name ends at the first closing bracket and what follows is ignored: "[ Main ] x" gives
// "Main". A line with no closing bracket is no header, and entry_of rejects it too.
std::optional<std::wstring> section_of(const std::wstring& line) {
    const std::wstring t = trim(line);
    if (t.size() < 2 || t.front() != L'[') return std::nullopt;
    const size_t close = t.find(L']');
    if (close == std::wstring::npos) return std::nullopt;
    return trim(t.substr(1, close - 1));
}

struct Entry {
    std::wstring key, value;
};
// Splits at the first equals sign, so "a = b=c" gives key "a" and value "b=c".
std::optional<Entry> entry_of(const std::wstring& line) {
    const std::wstring t = trim(line);
    if (t.empty() || t.front() == L';' || t.front() == L'[') return std::nullopt;
    const size_t eq = t.find(L'=');
    if (eq == std::wstring::npos) return std::nullopt;
    return Entry{trim(t.substr(0, eq)), trim(t.substr(eq + 1))};
}

// The lines of a section: from its header (excluded) to the next header. npos: no section.
struct Range {
    size_t header = std::wstring::npos, end = 0;
};
// The first section of that name wins; a later duplicate is not searched. For the lines "[A]",
// "x=1", "[B]", looking for A gives header 0 and end 2.
Range find_section(const IniText& ini, const std::wstring& name) {
    Range r;
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        const auto s = section_of(ini.lines[i]);
        if (!s) continue;
        if (r.header != std::wstring::npos) {
            r.end = i;
            return r;
        }
        if (same_name(*s, name)) r.header = i;
    }
    if (r.header != std::wstring::npos) r.end = ini.lines.size();
    return r;
}

std::optional<size_t> find_key(const IniText& ini, const Range& r, const std::wstring& key) {
    if (r.header == std::wstring::npos) return std::nullopt;
    for (size_t i = r.header + 1; i < r.end; ++i)
        if (const auto e = entry_of(ini.lines[i]); e && same_name(e->key, key)) return i;
    return std::nullopt;
}

// Copies a value into the caller's buffer: at most size - 1 characters.
DWORD copy_value(const std::wstring& value, LPTSTR buf, DWORD size) {
    // Size must be at least 1, or size - 1 would wrap round; the caller checks it. "hello" with
    // size 4 stores "hel" and returns 3.
    const size_t n = std::min<size_t>(value.size(), size - 1);
    std::wmemcpy(buf, value.data(), n);
    buf[n] = 0;
    return static_cast<DWORD>(n);
}

// Copies names, each ended by a zero, the list by another; a list that does not fit answers
// size - 2.
DWORD copy_list(const std::vector<std::wstring>& names, LPTSTR buf, DWORD size) {
    std::wstring all;
    for (const std::wstring& n : names) all += n + L'\0';
    // "ab" and "c" make 5 characters with their zeros and need a size of 6. With size 5, three are
    // copied ("ab" and its zero), two zeros follow and the answer is 3.
    if (all.size() + 1 <= size) {
        std::wmemcpy(buf, all.data(), all.size());
        buf[all.size()] = 0;
        // An empty list also ends in two zeros where there is room, so a caller stepping through
        // names stops at once.
        if (all.empty() && size > 1) buf[1] = 0;
        return static_cast<DWORD>(all.size());
    }
    if (size < 2) {
        buf[0] = 0;
        return 0;
    }
    std::wmemcpy(buf, all.data(), size - 2);
    buf[size - 2] = 0;
    buf[size - 1] = 0;
    return size - 2;
}

// Takes off one matching pair of quotes. Since trimming came earlier, spaces inside the quotes are
// kept.
std::wstring unquoted(const std::wstring& v) {
    if (v.size() >= 2 && ((v.front() == L'"' && v.back() == L'"') || (v.front() == L'\'' && v.back() == L'\'')))
        return v.substr(1, v.size() - 2);
    return v;
}
}  // namespace

DWORD GetPrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR default_value, LPTSTR buf, DWORD size, LPCTSTR path) {
    if (!buf || size == 0) return 0;
    IniText ini;
    {
        std::lock_guard lock(ini_mutex());
        // A null path or an unreadable file acts as an empty one, so the caller gets the default
        // or an empty list.
        if (!path || !read_ini(path_of(path), ini)) ini.lines.clear();
    }
    if (!section) {
        std::vector<std::wstring> names;
        for (const std::wstring& line : ini.lines)
            if (const auto s = section_of(line)) names.push_back(*s);
        return copy_list(names, buf, size);
    }
    const Range r = find_section(ini, section);
    if (!key) {
        std::vector<std::wstring> keys;
        if (r.header != std::wstring::npos)
            for (size_t i = r.header + 1; i < r.end; ++i)
                if (const auto e = entry_of(ini.lines[i])) keys.push_back(e->key);
        return copy_list(keys, buf, size);
    }
    // A key that is present with an empty value returns an empty string, not the default.
    if (const auto at = find_key(ini, r, key)) return copy_value(unquoted(entry_of(ini.lines[*at])->value), buf, size);
    return copy_value(default_value ? default_value : L"", buf, size);
}

UINT GetPrivateProfileInt(LPCTSTR section, LPCTSTR key, int default_value, LPCTSTR path) {
    TCHAR buf[64];
    // A length of 0 means the key is missing or its value is empty, and both give the default.
    // "12abc" gives 12.
    if (!section || !key || GetPrivateProfileString(section, key, nullptr, buf, 64, path) == 0) return static_cast<UINT>(default_value);
    // The leading number, as the platform reads it; no number is 0.
    const long value = std::wcstol(buf, nullptr, 10);
    return static_cast<UINT>(static_cast<int>(value));
}

BOOL WritePrivateProfileString(LPCTSTR section, LPCTSTR key, LPCTSTR value, LPCTSTR path) {
    if (!section || !path) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Held until the function returns, so two threads changing the same file cannot overwrite each
    // other's edits.
    std::lock_guard lock(ini_mutex());
    const std::filesystem::path file = path_of(path);
    IniText ini;
    // Must stop here: going on with no lines would replace the existing file with just the new
    // entry.
    if (!read_ini(file, ini)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    Range r = find_section(ini, section);
    if (!key) {
        // The whole section goes.
        if (r.header == std::wstring::npos) return TRUE;
        // Removes the header and everything up to the next header, comments and blank lines
        // included.
        ini.lines.erase(ini.lines.begin() + static_cast<long>(r.header), ini.lines.begin() + static_cast<long>(r.end));
    } else if (const auto at = find_key(ini, r, key)) {
        // The whole line is replaced, so the key takes the caller's spelling and old spacing or
        // quotes go. A null value deletes the line instead.
        if (value) ini.lines[*at] = std::wstring(key) + L"=" + value;
        else ini.lines.erase(ini.lines.begin() + static_cast<long>(*at));
    } else if (value) {
        const std::wstring line = std::wstring(key) + L"=" + value;
        // A new section goes at the end of the file, its header before its first entry.
        if (r.header == std::wstring::npos) {
            ini.lines.push_back(L"[" + std::wstring(section) + L"]");
            ini.lines.push_back(line);
        } else {
            // After the section's last entry, before the blank lines that part it from the next.
            size_t where = r.end;
            while (where > r.header + 1 && trim(ini.lines[where - 1]).empty()) --where;
            ini.lines.insert(ini.lines.begin() + static_cast<long>(where), line);
        }
    } else {
        return TRUE;  // nothing to remove
    }
    if (!write_ini(file, ini)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}
