/*
 * Moves a set of options between XML files and the object's fields through one table that pairs
 * each integer field with its element, attribute and file default. Load runs the same reader on
 * the system copy and then on the user copy, so an option the user file lacks keeps the system
 * value. Reading and writing walk the same table, and the one text option is handled beside it in
 * both.
 */
#include "app/config/ta_config.h"

#include "app/config/config_xml.h"

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "TA.xml";
constexpr const char* kRoot = "CONFIG";
// "困龙得水A" in code page 936.
constexpr const char* kDefaultLongStudy = "\xc0\xa7\xc1\xfa\xb5\xc3\xcb\xae" "A";

struct NumericOption {
    const char* element;
    const char* attribute;
    int32_t CTAConfig::*field;
    int32_t file_default;  // an element without a usable value
};
// The last column differs from the initial value of some fields: ShowGap starts at 3, but a
// ShowGap element without a usable NUM sets it to 0.
constexpr NumericOption kOptions[] = {
    {"ShowGap", "NUM", &CTAConfig::ShowGap, 0},
    {"ShowKNum", "NUM", &CTAConfig::ShowKNum, 0},
    {"ExdataNum", "NUM", &CTAConfig::ExdataNum, 0},
    {"Ding", "ON", &CTAConfig::Ding, 1},
    {"Alert", "ON", &CTAConfig::Alert, 1},
    {"OnlyChangeMainStudy", "SET", &CTAConfig::OnlyChangeMainStudy, 0},
    {"LhzbTj1", "SET", &CTAConfig::LhzbTj1, 0},
};
constexpr const char* kLongStudy = "LongDefaultStudy";

}  // namespace

CTAConfig::CTAConfig() : LongDefaultStudy(kDefaultLongStudy) {}

void CTAConfig::Load() {
    // The system file has to come first, because the later read overwrites the fields it names. A
    // failed read is ignored and leaves the fields as they are.
    ReadFile(cx::sys_file(kFileName));
    ReadFile(cx::user_file(kFileName));
}

bool CTAConfig::Save() const { return WriteFile(cx::user_file(kFileName)); }

bool CTAConfig::ReadFile(const std::string& path) {
    ptree doc;
    if (cx::read_setting(path, doc) != cx::read_result::ok) return false;
    const ptree* config = cx::child(doc, kRoot);
    if (!config) return false;
    for (const auto& [name, element] : *config) {
        for (const NumericOption& option : kOptions)
            if (name == option.element)
                this->*option.field = cx::number_attribute<int32_t>(element, option.attribute, option.file_default);
        if (name == kLongStudy) {
            const auto text = cx::attribute(element, "Name");
            // An element without Name goes back to the built-in formula, even if the system file
            // had just set another.
            LongDefaultStudy = text ? cx::to_gbk(*text) : kDefaultLongStudy;
        }
    }
    return true;
}

// Numbers are written signed: a negative value must read back as itself.
bool CTAConfig::WriteFile(const std::string& path) const {
    ptree doc;
    ptree& config = cx::add_element(doc, kRoot);
    for (const NumericOption& option : kOptions)
        cx::set_attribute(cx::add_element(config, option.element), option.attribute, cx::format_int(this->*option.field));
    cx::set_attribute(cx::add_element(config, kLongStudy), "Name", cx::to_utf8(LongDefaultStudy));
    return cx::write_file(path, doc);
}
