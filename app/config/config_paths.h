// Where the configuration files are: "<folder>/<name>" in the system folder (the installation's
// Sys folder, market 0) or the user folder.
#pragma once

#include <string>

namespace config_xml {

std::string sys_file(const std::string& name);
std::string user_file(const std::string& name);

}  // namespace config_xml
