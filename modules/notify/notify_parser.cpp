#include "modules/notify/notify_parser.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <charconv>
#include <limits>
#include <sstream>

#include "base/strutil.h"

namespace {

namespace pt = boost::property_tree;

// The servers send 8-bit (GBK) text, which the JSON reader refuses because it checks UTF-8.
// Every byte above 0x7F therefore travels through the reader as the character of the same
// number and comes back as that byte, so the texts keep their bytes exactly.
std::string bytes_as_utf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The reverse of bytes_as_utf8. A character above U+00FF can only come from a \u escape; it
// has no byte of its own and becomes '?'.
std::string utf8_as_bytes(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        const size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
        if (length == 2 && i + 1 < text.size())
            out += static_cast<char>(((c & 0x1F) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            out += '?';
        i += length;
    }
    return out;
}

const pt::ptree* child_of(const pt::ptree& tree, const char* key)
{
    auto it = tree.find(key);
    return it == tree.not_found() ? nullptr : &it->second;
}

std::string text_of(const pt::ptree& tree, const char* key)
{
    const pt::ptree* child = child_of(tree, key);
    return child ? utf8_as_bytes(child->data()) : std::string();
}

// A decimal number with blanks around it; anything else, or a value past the type, gives 0.
template <class T>
T number_of(const pt::ptree& tree, const char* key)
{
    const pt::ptree* child = child_of(tree, key);
    return child ? qen::str::parse_unsigned<T>(child->data()) : T(0);
}

}  // namespace

std::shared_ptr<notify_data> parse_notify(const std::string& text)
{
    if (text.empty())
        return nullptr;
    try {
        pt::ptree tree;
        std::istringstream stream(bytes_as_utf8(text));
        pt::read_json(stream, tree);
        const pt::ptree* body = child_of(tree, "notify");
        if (!body)
            return nullptr;

        auto notify = std::make_shared<notify_data>();
        notify->json_text = text;
        notify->type = text_of(tree, "type");
        notify->keyword = text_of(tree, "keyword");
        notify->writer = text_of(tree, "writer");
        notify->source = text_of(tree, "source");
        notify->show = number_of<uint32_t>(tree, "show");
        notify->duration = number_of<uint32_t>(tree, "duration");
        notify->encry = number_of<uint16_t>(tree, "encry");
        notify->date.set_date(text_of(tree, "date"));
        notify->time.set_time(text_of(tree, "time"));
        notify->title = text_of(*body, "title");
        notify->content = text_of(*body, "content");
        notify->url = text_of(*body, "url");
        return notify;
    } catch (const std::exception&) {
        // A text the reader refuses is refused like one that is not stored.
        return nullptr;
    }
}
