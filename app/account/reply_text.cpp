/*
 * Cuts readable text out of raw web replies by plain searching, without a JSON parser.
 * ReplyMessage finds the span of one field and passes it through DecodeUnicodeEscapes, which uses
 * HexValue for the digits, before converting to the code page. QuotedStrings is independent and
 * collects quoted items. The functions share no state.
 */
#include "app/account/reply_text.h"

#include "base/common/text_codec.h"

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::u16string DecodeUnicodeEscapes(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            out.push_back(static_cast<char16_t>(c));
            continue;
        }
        // The subtraction cannot wrap, because i is below the size. A 'u' dropped here leaves its
        // followers to the loop, so "u12" yields "12".
        if (c != 'u' || text.size() - i - 1 < 4)
            continue;
        unsigned value = 0;
        bool hex = true;
        for (std::size_t k = 1; k <= 4; ++k) {
            const int v = HexValue(text[i + k]);
            hex = hex && v >= 0;
            value = value * 16 + static_cast<unsigned>(v < 0 ? 0 : v);
        }
        if (!hex)
            continue;
        out.push_back(static_cast<char16_t>(value));
        i += 4;
    }
    return out;
}

std::string ReplyMessage(std::string_view reply, std::string_view key)
{
    const std::string marker = "\"" + std::string(key) + "\":";
    const std::size_t at = reply.find(marker);
    // Searched from the start of the reply, not from the key, hence the order check below. The
    // value's opening quote stays in the span and the decoder drops it.
    const std::size_t end = reply.find("\"}");
    if (at == std::string_view::npos || end == std::string_view::npos)
        return {};
    const std::size_t from = at + marker.size();
    if (end < from)
        return {};
    const std::u16string decoded = DecodeUnicodeEscapes(reply.substr(from, end - from));
    return qen::text::wide_to_gbk(std::wstring(decoded.begin(), decoded.end()));
}

std::vector<std::string> QuotedStrings(std::string_view reply)
{
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (true) {
        const std::size_t open = reply.find('"', pos);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = reply.find('"', open + 1);
        if (close == std::string_view::npos)
            break;
        if (close > open + 1)
            out.emplace_back(reply.substr(open + 1, close - open - 1));
        // Moves past the closing quote so that it cannot open the next item: "a","b" gives a and
        // b, not the comma.
        pos = close + 1;
    }
    return out;
}
