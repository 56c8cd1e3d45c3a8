#include "base/common/text_codec.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>

namespace qen::text {
namespace {

// One iconv descriptor for one direction; descriptors are not shared between threads.
class converter {
public:
    converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~converter() {
        if (m_cd != invalid()) iconv_close(m_cd);
    }
    converter(const converter&) = delete;
    converter& operator=(const converter&) = delete;

    // Appends the conversion of `in` to `out`. Input that is invalid or has no equivalent in the
    // target is replaced by one '?' per input unit of `InUnit` bytes.
    template <typename In, typename Out>
    void run(std::basic_string_view<In> in, std::basic_string<Out>& out) const {
        if (in.empty() || m_cd == invalid()) return;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        auto* src = const_cast<char*>(reinterpret_cast<const char*>(in.data()));
        size_t src_left = in.size() * sizeof(In);
        size_t used = out.size();
        out.resize(used + in.size() + 16);
        while (src_left > 0) {
            auto* dst = reinterpret_cast<char*>(out.data() + used);
            size_t dst_left = (out.size() - used) * sizeof(Out);
            const size_t dst_start = dst_left;
            const size_t rc = iconv(m_cd, &src, &src_left, &dst, &dst_left);
            used += (dst_start - dst_left) / sizeof(Out);
            if (rc != static_cast<size_t>(-1)) break;
            if (errno == E2BIG) {
                out.resize(out.size() * 2);
                continue;
            }
            // EILSEQ (invalid or unconvertible) or EINVAL (a sequence cut short by the end).
            if (used == out.size()) out.resize(out.size() * 2);
            out[used++] = static_cast<Out>('?');
            const size_t skip = src_left < sizeof(In) ? src_left : sizeof(In);
            src += skip;
            src_left -= skip;
        }
        out.resize(used);
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t m_cd;
};

template <typename In, typename Out>
std::basic_string<Out> convert(const converter& c, std::basic_string_view<In> in) {
    std::basic_string<Out> out;
    c.run(in, out);
    return out;
}

// Code page 936 by its explicit name: the process locale plays no part.
constexpr const char* kGbk = "CP936";
constexpr const char* kWide = "WCHAR_T";
constexpr const char* kUtf8 = "UTF-8";

}  // namespace

std::string wide_to_gbk(std::wstring_view text) {
    thread_local const converter c(kGbk, kWide);
    return convert<wchar_t, char>(c, text);
}

std::wstring gbk_to_wide(std::string_view text) {
    thread_local const converter c(kWide, kGbk);
    return convert<char, wchar_t>(c, text);
}

wide_texts gbk_to_wide_each(std::span<const std::string_view> texts) {
    // The texts go in joined by NULs. GBK's trail bytes are never 0, so each NUL comes out as
    // one NUL, and a lead byte cut short by the NUL turns into one '?' as it would at the end of
    // a text. A text with a NUL inside gives more results than texts: rare enough to be found
    // that way, after which the texts go in again, each up to its NUL.
    size_t size = 0;
    for (std::string_view t : texts) size += t.size() + 1;
    std::string joined(size, '\0');
    wide_texts out;
    out.m_starts.reserve(texts.size());
    for (const bool end_at_nul : {false, true}) {
        char* end = joined.data();
        for (std::string_view t : texts) {
            const std::string_view piece = end_at_nul ? t.substr(0, t.find('\0')) : t;
            end = std::copy(piece.begin(), piece.end(), end);
            *end++ = '\0';
        }
        out.m_joined = gbk_to_wide(std::string_view(joined.data(), static_cast<size_t>(end - joined.data())));
        out.m_starts.clear();
        for (size_t at = 0; at < out.m_joined.size(); ++at) {
            out.m_starts.push_back(at);
            while (out.m_joined[at] != L'\0') ++at;
        }
        if (out.m_starts.size() == texts.size()) return out;
    }
    // Only a converter that cannot be had gets here, converting nothing: one empty result each.
    out.m_joined.assign(texts.size(), L'\0');
    out.m_starts.clear();
    for (size_t i = 0; i < texts.size(); ++i) out.m_starts.push_back(i);
    return out;
}

void wide_texts::append(const wide_texts& other, size_t first, size_t count) {
    if (count == 0) return;
    const size_t from = other.m_starts[first];
    const size_t to = first + count < other.size() ? other.m_starts[first + count] : other.m_joined.size();
    const size_t at = m_joined.size();
    m_joined.append(other.m_joined, from, to - from);
    for (size_t i = first; i < first + count; ++i) m_starts.push_back(other.m_starts[i] - from + at);
}

std::string wide_to_utf8(std::wstring_view text) {
    thread_local const converter c(kUtf8, kWide);
    return convert<wchar_t, char>(c, text);
}

std::wstring utf8_to_wide(std::string_view text) {
    thread_local const converter c(kWide, kUtf8);
    return convert<char, wchar_t>(c, text);
}

}  // namespace qen::text
