/*
 * Loads an XML file into a property tree and picks attributes, numbers and numbered session
 * elements out of its nodes. An absent attribute or element gives an empty result, not an
 * exception.
 */
#include "quote/module/q_xml.h"

#include <boost/property_tree/xml_parser.hpp>
#include <fstream>
#include <locale>

#include "base/strutil.h"

namespace pt = boost::property_tree;

q_xml_result q_read_xml(const std::string& path, pt::ptree& tree)
{
    std::ifstream in;
    // The locale is set before opening, so nothing is read under another one.
    in.imbue(std::locale::classic());
    in.open(path, std::ios::binary);
    if (!in)
        return q_xml_result::missing;
    try {
        pt::read_xml(in, tree, pt::xml_parser::no_comments);
    } catch (const std::exception&) {
        return q_xml_result::malformed;
    }
    return q_xml_result::ok;
}

std::string q_xml_attr(const pt::ptree& node, const char* name)
{
    const auto attrs = node.get_child_optional("<xmlattr>");
    if (!attrs)
        return std::string();
    // With '\0' as separator, a dot in an attribute name is no path step.
    const auto value = attrs->get_child_optional(pt::ptree::path_type(name, '\0'));
    return value ? value->data() : std::string();
}

uint32_t q_xml_number(const pt::ptree& node, const char* name)
{
    return qen::str::parse_unsigned<uint32_t>(q_xml_attr(node, name));
}

void q_xml_sessions(const pt::ptree& node, std::vector<std::pair<qen::xtime, qen::xtime>>& sessions)
{
    for (int n = 1;; ++n) {
        const auto element = node.get_child_optional(pt::ptree::path_type("SECTION_TIME" + std::to_string(n), '\0'));
        if (!element)
            return;
        // A session is added even when its times are missing.
        sessions.emplace_back(q_xml_time(*element, "open"), q_xml_time(*element, "close"));
    }
}
