/*
 * Joins a folder, asked of XPath at each call, and a file name with one slash, without checking
 * that the file exists.
 */
#include "app/config/config_paths.h"

#include "base/common/xpath.h"
#include "base/strutil.h"

namespace config_xml {

std::string sys_file(const std::string& name) {
    return qen::str::format("%s/%s", XPath::GetSysPath(0).c_str(), name.c_str());
}

std::string user_file(const std::string& name) {
    return qen::str::format("%s/%s", XPath::GetUserPath().c_str(), name.c_str());
}

}  // namespace config_xml
