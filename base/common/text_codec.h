// Conversions between the system's text encodings through iconv, one converter per
// direction and thread. Input that does not convert becomes '?'; conversion never fails.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qen::text {

std::string wide_to_gbk(std::wstring_view text);
std::wstring gbk_to_wide(std::string_view text);
std::string wide_to_utf8(std::wstring_view text);
std::wstring utf8_to_wide(std::string_view text);

// GBK texts converted in one call of the converter, whose fixed cost per call outweighs the
// conversion of a short name: one result per text, each text taken up to its first NUL as the
// GUI's text helpers take them.
class wide_texts {
public:
    size_t size() const { return m_starts.size(); }
    // The i-th result, ended by a NUL.
    const wchar_t* operator[](size_t i) const { return m_joined.c_str() + m_starts[i]; }
    // Appends `count` results of `other`, from its `first`.
    void append(const wide_texts& other, size_t first, size_t count);

private:
    friend wide_texts gbk_to_wide_each(std::span<const std::string_view> texts);
    std::wstring m_joined;  // the results back to back, each ended by a NUL
    std::vector<size_t> m_starts;
};
wide_texts gbk_to_wide_each(std::span<const std::string_view> texts);

}  // namespace qen::text
