// Reading the module's XML files into a tree. The stream carries the classic locale, so the
// process-wide locale is never switched; texts keep their stored bytes. Include only in .cpp files.
#pragma once

#include <boost/property_tree/ptree.hpp>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "base/xdate.h"

enum class q_xml_result { ok, missing, malformed };

q_xml_result q_read_xml(const std::string& path, boost::property_tree::ptree& tree);
// The attribute's text, empty when it is missing.
std::string q_xml_attr(const boost::property_tree::ptree& node, const char* name);
// The attribute as an unsigned number; 0 when it is missing or not a number.
uint32_t q_xml_number(const boost::property_tree::ptree& node, const char* name);
// An hhmmss attribute; the empty time when it is missing or not a number.
inline qen::xtime q_xml_time(const boost::property_tree::ptree& node, const char* name)
{
    return qen::xtime(q_xml_number(node, name));
}
// SECTION_TIME1, SECTION_TIME2, ... below the node, up to the first one missing.
void q_xml_sessions(const boost::property_tree::ptree& node, std::vector<std::pair<qen::xtime, qen::xtime>>& sessions);
