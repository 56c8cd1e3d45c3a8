/*
 * Maps drawing types to pen styles: the constructor seeds three entries, Load lays the user's file
 * over them and Save writes the whole map back. GetStyle and SetStyle both pass the type through
 * stored_type, so two types share one entry. SetStyle changes memory only; a separate Save call
 * makes it last.
 */
#include "app/config/user_draw_config.h"

#include "app/config/config_xml.h"

#include <cstdlib>

namespace {

namespace cx = config_xml;
using cx::pt::ptree;

constexpr const char* kFileName = "UserDraw.xml";
constexpr int32_t kSharingType = 27;
constexpr int32_t kSharedType = 26;

// 27 becomes 26 and other types pass unchanged, so a style set for 27 is also what 26 returns.
int32_t stored_type(int32_t drawType) { return drawType == kSharingType ? kSharedType : drawType; }

// The number at the start of the text ("255abc" is 255); 0 when it starts with none.
int32_t leading_number(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

}  // namespace

CUserDrawConfig::CUserDrawConfig() {
    // Values follow the field order of UserDrawStyle: line style, colour, width, font size, then
    // the two extensions. 8421376 is 0x00808000, which is blue 0x80, green 0x80 and red 0.
    m_styles[0] = {0, 8421376, 1, 18, 0, 0};
    m_styles[kSharedType] = {0, 65535, 2, 16, 0, 0};
    m_styles[28] = {1, 65535, 1, 16, 0, 0};
}

bool CUserDrawConfig::Load() {
    ptree doc;
    if (cx::read_setting(cx::user_file(kFileName), doc) != cx::read_result::ok) return false;
    // Gaps in a Draw element are filled from the struct's initial values, not from the entry
    // already in the map. A Draw for type 28 without FontSize gets 18, although the constructor
    // gave that type 16.
    const UserDrawStyle defaults;
    for (const auto& [name, draw] : doc) {
        if (name != "Draw") continue;
        UserDrawStyle style;
        style.LineStyle = cx::number_attribute<int32_t>(draw, "LineStyle", defaults.LineStyle);
        style.LineWidth = cx::number_attribute<int32_t>(draw, "LineWidth", defaults.LineWidth);
        style.FontSize = cx::number_attribute<int32_t>(draw, "FontSize", defaults.FontSize);
        style.HorExtend = cx::number_attribute<int32_t>(draw, "HorExtend", defaults.HorExtend);
        style.VerExtend = cx::number_attribute<int32_t>(draw, "VerExtend", defaults.VerExtend);
        const auto color = cx::attribute(draw, "LineColor");
        // A LineColor that is present but does not start with a number gives 0, while a missing
        // one gives 65535.
        style.LineColor = color ? leading_number(cx::to_gbk(*color)) : defaults.LineColor;
        // Stored under the type as the file has it: a 27 from the file is not folded.
        m_styles[cx::number_attribute<int32_t>(draw, "DrawType", 0)] = style;
    }
    return true;
}

bool CUserDrawConfig::Save() const {
    ptree doc;  // no enclosing element: one "Draw" per type at the top, in type order
    for (const auto& [type, style] : m_styles) {
        ptree& draw = cx::add_element(doc, "Draw");
        cx::set_attribute(draw, "DrawType", cx::format_int(type));
        cx::set_attribute(draw, "LineStyle", cx::format_int(style.LineStyle));
        cx::set_attribute(draw, "LineWidth", cx::format_int(style.LineWidth));
        cx::set_attribute(draw, "FontSize", cx::format_int(style.FontSize));
        cx::set_attribute(draw, "HorExtend", cx::format_int(style.HorExtend));
        cx::set_attribute(draw, "VerExtend", cx::format_int(style.VerExtend));
        cx::set_attribute(draw, "LineColor", cx::format_int(style.LineColor));
    }
    return cx::write_file(cx::user_file(kFileName), doc);
}

bool CUserDrawConfig::GetStyle(int32_t drawType, UserDrawStyle& style) const {
    auto it = m_styles.find(stored_type(drawType));
    // The constructor seeds type 0 and no method erases entries, so a type without its own style
    // gets that one.
    if (it == m_styles.end()) it = m_styles.find(0);
    if (it == m_styles.end()) return false;
    style = it->second;
    return true;
}

bool CUserDrawConfig::SetStyle(int32_t drawType, const UserDrawStyle& style) {
    m_styles[stored_type(drawType)] = style;
    return true;
}
