// Reading and writing the configuration files: XML through the property tree, UTF-8 on disk
// and code page 936 in memory. Include only in .cpp files: it brings in the property tree.
#pragma once

#include "app/config/config_paths.h"

#include <boost/property_tree/ptree.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace config_xml {

namespace pt = boost::property_tree;

enum class read_result { ok, missing, malformed };

// Parses the file with the surrounding white space of texts trimmed and comments dropped. A
// path that names no readable file is `missing`; a parse error is `malformed`, with `doc`
// holding nothing.
read_result read_file(const std::string& path, pt::ptree& doc);
// The same for a file the user's settings live in: one that does not parse is set aside as
// "<path>.bad" (numbered, never over an earlier one) and noted for the notice after the login,
// so that the record starts on its defaults and the next save loses nothing; one that exists
// but cannot be opened is left alone and never written over in this run.
read_result read_setting(const std::string& path, pt::ptree& doc);
// Writes the tree with one tab per level and the encoding declared "utf-8", replacing the
// file through "<path>.tmp"; false (old file kept) when anything fails, or when the file could
// not be opened at its load.
bool write_file(const std::string& path, const pt::ptree& doc);

// Reads the file of that name from the system folder, then from the user folder, and hands
// the root element of each to `apply`; a file that is missing, malformed or lacks the root
// adds nothing.
void read_sys_then_user(const std::string& name, const char* root, const std::function<void(const pt::ptree&)>& apply);

// The first child of that exact name (no path splitting on '.'), or null.
const pt::ptree* child(const pt::ptree& node, std::string_view name);
// The attribute's text as the file has it; nullopt when the element lacks it.
std::optional<std::string> attribute(const pt::ptree& element, std::string_view name);
// The attribute's text as it stands in the file (UTF-8), or converted to code page 936; empty
// when absent.
std::string raw_attribute(const pt::ptree& element, std::string_view name);
std::string text_attribute(const pt::ptree& element, std::string_view name);

std::string to_gbk(const std::string& utf8);
std::string to_utf8(const std::string& gbk);

// Strict numbers: ASCII white space around them is allowed, nothing else; nullopt for any
// other text or a value outside the type.
std::optional<int64_t> parse_integer(std::string_view text);
std::optional<double> parse_double(std::string_view text);
// "true" or "1", "false" or "0".
std::optional<bool> parse_bool(std::string_view text);

template <typename T>
std::optional<T> parse_number(std::string_view text) {
    const auto value = parse_integer(text);
    if (!value || *value < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
        *value > static_cast<int64_t>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(*value);
}

// An attribute or an element's text read as a number of T; `fallback` when absent, not a
// number or outside T.
template <typename T>
T number_attribute(const pt::ptree& element, std::string_view name, T fallback) {
    const auto text = attribute(element, name);
    if (!text) return fallback;
    return parse_number<T>(*text).value_or(fallback);
}
template <typename T>
T number_value(const pt::ptree& element, T fallback) {
    return parse_number<T>(element.data()).value_or(fallback);
}
bool bool_attribute(const pt::ptree& element, std::string_view name, bool fallback);

// Writing: a new child element at the end (names are never split at '.'), an attribute, and
// numbers in their file form.
pt::ptree& add_element(pt::ptree& parent, const std::string& name);
pt::ptree& add_value(pt::ptree& parent, const std::string& name, const std::string& value);
void set_attribute(pt::ptree& element, const std::string& name, const std::string& value);
std::string format_int(int64_t value);
// The shortest decimal text that reads back to the same double.
std::string format_double(double value);
inline const char* format_bool(bool value) { return value ? "true" : "false"; }

}  // namespace config_xml
