/*
 * Carries settings between XML files and property trees, and between text and typed values. A load
 * goes from read_sys_then_user through read_setting to read_file, and the caller's callback then
 * picks values out with `child` and the attribute readers, which fall back when the strict parsers
 * refuse a text. A save builds a tree with add_element, add_value and set_attribute and hands it
 * to write_file. No state is kept here; the record of damaged files is in qen::damaged, which both
 * read_setting and write_file consult.
 */
#include "app/config/config_xml.h"

#include "base/common/xstr.h"
#include "base/damaged_files.h"
#include "base/replace_file.h"

#include <boost/property_tree/xml_parser.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <sstream>

namespace config_xml {

read_result read_file(const std::string& path, pt::ptree& doc) {
    doc.clear();
    std::ifstream in;
    // The classic locale on the stream: the process-wide locale plays no part in the bytes read.
    in.imbue(std::locale::classic());
    // Binary mode hands the parser the file's bytes with no line-end translation.
    in.open(path, std::ios::binary);
    if (!in) return read_result::missing;
    try {
        pt::read_xml(in, doc, pt::xml_parser::trim_whitespace | pt::xml_parser::no_comments);
    } catch (const std::exception&) {
        doc.clear();
        return read_result::malformed;
    }
    return read_result::ok;
}

read_result read_setting(const std::string& path, pt::ptree& doc) {
    const read_result read = read_file(path, doc);
    if (read == read_result::malformed) qen::damaged::set_aside(path);
    // `missing` covers both an absent file and one that cannot be opened, and only the second is
    // noted. The error_code overload keeps a failing check from throwing; it then counts as
    // absent.
    std::error_code ec;
    if (read == read_result::missing && std::filesystem::exists(path, ec)) qen::damaged::note_unreadable(path);
    return read;
}

bool write_file(const std::string& path, const pt::ptree& doc) {
    if (qen::damaged::must_not_replace(path)) return false;
    // The whole text is made in memory first, so a tree that cannot be written out fails before
    // the file on disk is touched.
    std::ostringstream out;
    out.imbue(std::locale::classic());
    try {
        pt::write_xml(out, doc, pt::xml_writer_make_settings<std::string>('\t', 1, "utf-8"));
    } catch (const std::exception&) {
        return false;
    }
    return out.good() && qen::replace_file(path, out.str());
}

void read_sys_then_user(const std::string& name, const char* root, const std::function<void(const pt::ptree&)>& apply) {
    // The user folder comes second, so what `apply` takes from it lands on top of the system's
    // values.
    for (const std::string& path : {sys_file(name), user_file(name)}) {
        pt::ptree doc;
        if (read_setting(path, doc) != read_result::ok) continue;
        if (const pt::ptree* top = child(doc, root)) apply(*top);
    }
}

const pt::ptree* child(const pt::ptree& node, std::string_view name) {
    // Keys are compared whole, and among duplicates the first wins. The result points into `node`
    // and lasts only as long as that child does.
    for (const auto& [key, value] : node)
        if (key == name) return &value;
    return nullptr;
}

std::optional<std::string> attribute(const pt::ptree& element, std::string_view name) {
    // The property tree keeps an element's attributes as children of a child named "<xmlattr>", so
    // this takes two lookups.
    const pt::ptree* attributes = child(element, "<xmlattr>");
    if (!attributes) return std::nullopt;
    const pt::ptree* value = child(*attributes, name);
    if (!value) return std::nullopt;
    return value->data();
}

std::string raw_attribute(const pt::ptree& element, std::string_view name) {
    // An absent attribute and an empty one look the same here; use `attribute` where the
    // difference matters.
    return attribute(element, name).value_or(std::string());
}

std::string text_attribute(const pt::ptree& element, std::string_view name) {
    return to_gbk(raw_attribute(element, name));
}

std::string to_gbk(const std::string& utf8) { return utf8.empty() ? utf8 : XStr::UTF82GBK(utf8); }

std::string to_utf8(const std::string& gbk) { return gbk.empty() ? gbk : XStr::GBK2UTF8(gbk); }

namespace {

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<int64_t> parse_integer(std::string_view text) {
    text = trimmed(text);
    int64_t value = 0;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale and may stop early, so the end is checked too: " 42 " gives
    // 42, while "4.2" stops at the point and "+5" fails at the sign.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    return value;
}

std::optional<double> parse_double(std::string_view text) {
    text = trimmed(text);
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars also accepts "inf" and "nan"; the isfinite test turns them away, so callers get
    // an ordinary number or nothing.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<bool> parse_bool(std::string_view text) {
    // Case counts: "True" is neither value, and the caller's fallback applies.
    text = trimmed(text);
    if (text == "true" || text == "1") return true;
    if (text == "false" || text == "0") return false;
    return std::nullopt;
}

bool bool_attribute(const pt::ptree& element, std::string_view name, bool fallback) {
    const auto text = attribute(element, name);
    if (!text) return fallback;
    return parse_bool(*text).value_or(fallback);
}

pt::ptree& add_element(pt::ptree& parent, const std::string& name) {
    // The reference stays good while later siblings are appended, so callers may hold a parent and
    // go on filling it.
    return parent.push_back(pt::ptree::value_type(name, pt::ptree()))->second;
}

pt::ptree& add_value(pt::ptree& parent, const std::string& name, const std::string& value) {
    return parent.push_back(pt::ptree::value_type(name, pt::ptree(value)))->second;
}

void set_attribute(pt::ptree& element, const std::string& name, const std::string& value) {
    // The cast is sound because `element` itself is not const; `child` merely returns a const
    // pointer.
    pt::ptree* attributes = const_cast<pt::ptree*>(child(element, "<xmlattr>"));
    if (!attributes) attributes = &add_element(element, "<xmlattr>");
    // An attribute already there is overwritten, because XML allows a name once per element.
    for (auto& [key, existing] : *attributes) {
        if (key == name) {
            existing.data() = value;
            return;
        }
    }
    add_value(*attributes, name, value);
}

std::string format_int(int64_t value) { return std::to_string(value); }

std::string format_double(double value) {
    char buf[64];
    // Without a precision, to_chars gives the shortest form that reads back exactly, so 1000000.0
    // becomes "1e+06", which parse_double accepts.
    const auto [end, error] = std::to_chars(buf, buf + sizeof(buf), value);
    return error == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace config_xml
