#include "app/config/private_config.h"

#include "app/config/config_xml.h"

namespace cx = config_xml;

// A file without "ShowConsole" changes nothing; a text that is not a number reads as 0.
void CPrivateConfig::Load() {
    cx::read_sys_then_user("Private.xml", "CONFIG", [this](const cx::pt::ptree& config) {
        if (const cx::pt::ptree* element = cx::child(config, "ShowConsole")) ShowConsole = cx::number_value<int32_t>(*element, 0);
    });
}
