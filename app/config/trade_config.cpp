/*
 * Keeps one program path in a user XML file: reading takes the F attribute of a Trade element
 * under Setting, and saving builds a new document holding just that element.
 */
#include "app/config/trade_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "Trade.xml";

}  // namespace

void CTradeConfig::Load() { ReadFile(cx::user_file(kFileName)); }

bool CTradeConfig::Save() const { return WriteFile(cx::user_file(kFileName)); }

bool CTradeConfig::ReadFile(const std::string& path) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* setting = cx::child(doc, "Setting");
    if (!setting) return false;
    // A Setting without a Trade element still counts as read, and Program keeps its value.
    for (const auto& [name, element] : *setting)
        if (name == "Trade") Program = cx::text_attribute(element, "F");  // the last one wins
    return true;
}

bool CTradeConfig::WriteFile(const std::string& path) const {
    ptree doc;
    cx::set_attribute(cx::add_element(cx::add_element(doc, "Setting"), "Trade"), "F", cx::to_utf8(Program));
    return cx::write_file(path, doc);
}
