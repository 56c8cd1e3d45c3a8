/*
 * Turns HTML into plain text in one pass over the bytes, without building a tree. Tags only decide
 * where lines break or what is skipped, entities are decoded, and the resulting characters go
 * through put, which folds white space by looking at the end of the output so far. The title is
 * cut out separately, because the text pass skips the whole head, and its inner part is then run
 * through the same pass.
 */
#include "platform/browser/html_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>

namespace qen::browser {
namespace {

bool iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// Position of `needle` in `hay` from `from`, ignoring case; npos when absent.
size_t ifind(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.empty() || hay.size() < needle.size()) return std::string_view::npos;
    // Written as a sum so that a start beyond the end simply finds nothing instead of wrapping
    // below zero.
    for (size_t i = from; i + needle.size() <= hay.size(); ++i)
        if (iequals(hay.substr(i, needle.size()), needle)) return i;
    return std::string_view::npos;
}

// Appends one code point as one to four UTF-8 bytes; for example 0xE9 becomes C3 A9. Zero,
// surrogates and values above 0x10FFFF cannot stand in the text and become U+FFFD.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes the entity at `at` (on '&'); returns the characters used, 0 when it is no entity.
size_t decode_entity(std::string_view s, size_t at, std::string& out) {
    const size_t end = s.find(';', at);
    // An entity has its semicolon at most ten characters after the '&', so a lone '&' in running
    // text is not paired with a distant semicolon.
    if (end == std::string_view::npos || end - at > 10) return 0;
    const std::string_view name = s.substr(at + 1, end - at - 1);
    if (name.size() >= 2 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        if (digits.empty()) return 0;
        uint32_t cp = 0;
        for (char c : digits) {
            const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                          : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                                                              : -1;
            if (d < 0) return 0;
            // The cap keeps a long number from overflowing: the largest step, 0x110000 * 16 + 15,
            // still fits in 32 bits. A capped value is out of range, so append_utf8 writes U+FFFD
            // for it. "&#65;" goes 6, then 65, which is 'A'.
            cp = std::min<uint32_t>(cp * (hex ? 16 : 10) + static_cast<uint32_t>(d), 0x110000);
        }
        append_utf8(out, cp);
        return end - at + 1;
    }
    // The names match in lower case only, and nbsp gives an ordinary space so that put folds it
    // with its neighbours.
    static constexpr std::array<std::pair<std::string_view, uint32_t>, 6> kNamed{
        {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}}};
    for (const auto& [n, cp] : kNamed)
        if (name == n) {
            append_utf8(out, cp);
            return end - at + 1;
        }
    return 0;
}

// The br tag is absent because html_to_text gives it a break of its own, even right after another
// break.
bool is_block(std::string_view tag) {
    static constexpr std::array<std::string_view, 20> kBlocks{"p",  "div", "dd", "li",    "ul",    "ol", "tr", "table", "h1", "h2",
                                                              "h3", "h4",  "h5", "h6",    "title", "hr", "pre", "section", "article", "blockquote"};
    return std::any_of(kBlocks.begin(), kBlocks.end(), [&](std::string_view b) { return iequals(b, tag); });
}

// Adds a character, folding white space: spaces collapse, line breaks stay (at most one blank line).
void put(std::string& out, char c) {
    if (c == '\n') {
        while (!out.empty() && out.back() == ' ') out.pop_back();
        // Breaks before the first visible character are dropped, so the text never starts with an
        // empty line.
        if (out.empty()) return;
        if (out.size() >= 2 && out[out.size() - 1] == '\n' && out[out.size() - 2] == '\n') return;
        out += '\n';
        return;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        // A space is kept only after a visible character; indentation after a line break
        // disappears.
        if (out.empty() || out.back() == ' ' || out.back() == '\n') return;
        out += ' ';
        return;
    }
    out += c;
}

}  // namespace

// Walks the page with i always moving past what was handled. For example "<p>a</p><p>b  c</p>"
// gives "a", one break for the two tags that meet, "b c" with a single space, and a last break
// that is trimmed: "a\nb c".
std::string html_to_text(std::string_view html) {
    std::string out;
    size_t i = 0;
    while (i < html.size()) {
        const char c = html[i];
        if (c == '<') {
            if (html.substr(i, 4) == "<!--") {
                const size_t end = html.find("-->", i + 4);
                // A comment that is never closed swallows the rest of the page.
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            const size_t close = html.find('>', i + 1);
            if (close == std::string_view::npos) break;
            size_t name_start = i + 1;
            if (name_start < close && html[name_start] == '/') ++name_start;
            // The name ends at the first character that is no letter or digit, so "<br/>" and "<br
            // class=x>" both give "br".
            size_t name_end = name_start;
            while (name_end < close && std::isalnum(static_cast<unsigned char>(html[name_end]))) ++name_end;
            const std::string_view tag = html.substr(name_start, name_end - name_start);
            const bool closing = html[i + 1] == '/';
            i = close + 1;
            if (!closing && (iequals(tag, "script") || iequals(tag, "style") || iequals(tag, "head"))) {
                // Their content is not text for the reader; a page without the end tag ends here.
                const std::string end_tag = "</" + std::string(tag);
                // The search leaves out the '>' and ignores case, so "</SCRIPT >" also ends a
                // script; the '>' is looked for afterwards.
                const size_t end = ifind(html, end_tag, i);
                if (end == std::string_view::npos) break;
                const size_t end_close = html.find('>', end);
                i = end_close == std::string_view::npos ? html.size() : end_close + 1;
                continue;
            }
            // A line break tag always breaks; the edges of blocks break once, however many meet.
            if (iequals(tag, "br")) put(out, '\n');
            else if (is_block(tag) && !out.empty() && out.back() != '\n') put(out, '\n');
            continue;
        }
        if (c == '&') {
            std::string decoded;
            if (const size_t used = decode_entity(html, i, decoded)) {
                // Decoded characters are folded like typed ones, but a decoded '<' is text and
                // never starts a tag.
                for (char d : decoded) put(out, d);
                i += used;
                continue;
            }
        }
        // A line break in the source is only white space, so it becomes a space; an '&' that
        // starts no entity is kept as it stands.
        put(out, c == '\n' ? ' ' : c);
        ++i;
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
    return out;
}

std::string html_title(std::string_view html) {
    // The '>' is left out of the search so that a title tag with attributes is found too.
    const size_t open = ifind(html, "<title", 0);
    if (open == std::string_view::npos) return {};
    const size_t start = html.find('>', open);
    if (start == std::string_view::npos) return {};
    const size_t end = ifind(html, "</title", start + 1);
    if (end == std::string_view::npos) return {};
    const std::string_view inner = html.substr(start + 1, end - start - 1);
    // Folding and decoding apply here as well: " A &amp; B " becomes "A & B".
    return html_to_text(inner);
}

}  // namespace qen::browser
