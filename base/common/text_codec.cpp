#include "base/common/text_codec.h"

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

std::wstring gbk_to_wide_joined(std::span<const std::string_view> texts) {
    // GBK's trail bytes are never 0, so each NUL of the input comes out as one NUL, and a lead
    // byte cut short by the NUL turns into one '?' as it would at the end of a text.
    std::string joined;
    size_t size = 0;
    for (std::string_view t : texts) size += t.size() + 1;
    joined.reserve(size);
    for (std::string_view t : texts) {
        joined.append(t.substr(0, t.find('\0')));
        joined.push_back('\0');
    }
    return gbk_to_wide(joined);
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
