/*
 * Reads and writes the two intraday drawing options as child elements of one "CONFIG".
 */
#include "app/config/min_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "MinConfig.xml";

// The fallback covers a missing element as well as a value that number_value cannot use.
template <typename T>
T child_number(const ptree& config, const char* name, T fallback) {
    const ptree* element = cx::child(config, name);
    return element ? cx::number_value<T>(*element, fallback) : fallback;
}

}  // namespace

// A file with a "CONFIG" sets both fields, to its values or to the defaults.
void CMinConfig::Load() {
    // The user file runs last and sets both fields: if it lacks "ColorVolume", the result is 0
    // even where the system file says 1.
    cx::read_sys_then_user(kFileName, "CONFIG", [this](const ptree& config) {
        PriceFillMode = child_number<int32_t>(config, "PriceFillMode", 1);
        ColorVolume = child_number<int32_t>(config, "ColorVolume", 0);
    });
}

bool CMinConfig::Save() const {
    ptree doc;
    ptree& config = cx::add_element(doc, "CONFIG");
    cx::add_value(config, "PriceFillMode", cx::format_int(PriceFillMode));
    cx::add_value(config, "ColorVolume", cx::format_int(ColorVolume));
    return cx::write_file(cx::user_file(kFileName), doc);
}
