/*
 * Holds the current colours by slot number and the images by name, starting from the built-in
 * colours. Scheme files are laid over these values: LoadFile maps each element name to a slot and
 * leaves whatever the file does not mention. SetScheme applies the system file before the user
 * file so that the user's choices win, and Save writes the combined result back as the user file.
 */
#include "app/config/color_scheme.h"

#include "app/config/config_xml.h"

#include "base/strutil.h"

namespace {

namespace cx = config_xml;

std::string scheme_file_name(const std::string& name) { return qen::str::format("ColorScheme.%s.xml", name.c_str()); }

// Returns -1 for a character that is not a hexadecimal digit, which ends a component in
// parse_hex_color.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// "#RRGGBB": each component is up to two hexadecimal digits in turn; a component that has no
// digit left to read, and every one after it, is 0.
COLORREF parse_hex_color(const std::string& text) {
    uint8_t parts[3] = {0, 0, 0};
    size_t pos = 1;
    if (text.empty() || text[0] != '#') return 0;
    // "#1A2" gives 0x1A, 0x02 and 0; "#12G456" gives 0x12 and then stops at the G, leaving the
    // other two 0.
    for (uint8_t& part : parts) {
        // -1 tells "no digit read" apart from a component that really is 0.
        int value = -1;
        for (int n = 0; n < 2 && pos < text.size() && hex_digit(text[pos]) >= 0; ++n, ++pos)
            value = (value < 0 ? 0 : value * 16) + hex_digit(text[pos]);
        if (value < 0) break;
        part = static_cast<uint8_t>(value);
    }
    return RGB(parts[0], parts[1], parts[2]);
}

// Only the low 8 bits of a component count: R 300 is 44.
uint8_t component(const cx::pt::ptree& element, const char* name) {
    // A missing attribute counts as 0, and -1 becomes 255.
    return static_cast<uint8_t>(cx::number_attribute<int64_t>(element, name, 0) & 0xFF);
}

}  // namespace

ColorScheme::ColorScheme() {
    // The name index is built from the same table as the colours, so a name found in a file always
    // leads to a valid slot.
    for (unsigned slot = 0; slot < kColorSlotCount; ++slot) {
        m_colors[slot] = kColorSlots[slot].color;
        m_slotByName.emplace(kColorSlots[slot].name, slot);
    }
}

COLORREF ColorScheme::GetColor(unsigned slot) const { return slot < kColorSlotCount ? m_colors[slot] : 0; }

void ColorScheme::SetColor(unsigned slot, COLORREF color) {
    if (slot < kColorSlotCount) m_colors[slot] = color;
}

bool ColorScheme::GetImage(const std::string& image, std::string& file) const {
    const auto it = m_images.find(image);
    if (it == m_images.end()) return false;
    file = it->second;
    return true;
}

bool ColorScheme::GetSlotName(unsigned slot, std::string& name) const {
    if (slot >= kColorSlotCount) return false;
    name = kColorSlots[slot].name;
    return true;
}

bool ColorScheme::SetScheme(const std::string& name) {
    // The name is stored even when neither file can be read; the colours and images then stay as
    // they were.
    m_name = name;
    LoadFile(name, false);
    LoadFile(name, true);
    return true;
}

// A null name becomes an empty one, which LoadFile refuses, so only the stored name changes.
bool ColorScheme::SetScheme(const char* name) { return SetScheme(std::string(name ? name : "")); }

bool ColorScheme::LoadFile(const std::string& name, bool fromUser) {
    // The name is checked before it becomes part of a path.
    if (!IsSchemeName(name)) return false;
    const std::string file = scheme_file_name(name);
    cx::pt::ptree doc;
    if (cx::read_setting(fromUser ? cx::user_file(file) : cx::sys_file(file), doc) != cx::read_result::ok) return false;
    const cx::pt::ptree* config = cx::child(doc, "CONFIG");
    const cx::pt::ptree* colors = config ? cx::child(*config, "COLORS") : nullptr;
    if (!colors) return false;
    for (const auto& [slotName, element] : *colors) {
        const auto slot = m_slotByName.find(slotName);
        // "No colour" keeps all its bits whatever a file says: a scheme written out lists it
        // as "#FFFFFF", which is not its value.
        if (slot == m_slotByName.end() || slot->second == kColorSlotNone) continue;
        // Save writes all slots, so a user file also lists those the user cannot edit. Skipping
        // them here lets the system file's values for them stand.
        if (fromUser && !IsEditableColorSlot(slot->second)) continue;
        const std::string color = cx::text_attribute(element, "COLOR");
        // The COLOR attribute takes precedence; R, G and B are read only when it is absent or
        // empty.
        m_colors[slot->second] = !color.empty()
                                     ? parse_hex_color(color)
                                     : RGB(component(element, "R"), component(element, "G"), component(element, "B"));
    }
    const cx::pt::ptree* images = cx::child(*config, "IMAGES");
    // The colours read above stay in force even though the result is false.
    if (!images) return false;
    for (const auto& [image, element] : *images) {
        // Boost's property tree keeps an element's own attributes under this key, so it is not an
        // image.
        if (image == "<xmlattr>") continue;
        m_images[image] = cx::text_attribute(element, "IMAGE");
    }
    return true;
}

bool ColorScheme::Save(const std::string& name) const {
    if (!IsSchemeName(name)) return false;
    cx::pt::ptree doc;
    cx::pt::ptree& config = cx::add_element(doc, "CONFIG");
    cx::pt::ptree& colors = cx::add_element(config, "COLORS");
    for (unsigned slot = 0; slot < kColorSlotCount; ++slot)
        cx::set_attribute(cx::add_element(colors, kColorSlots[slot].name), "COLOR", FormatColor(m_colors[slot]));
    cx::pt::ptree& images = cx::add_element(config, "IMAGES");
    for (const auto& [image, file] : m_images) cx::set_attribute(cx::add_element(images, image), "IMAGE", cx::to_utf8(file));
    return cx::write_file(cx::user_file(scheme_file_name(name)), doc);
}

bool ColorScheme::ResetToSystem(const std::string& name) {
    LoadFile(name, false);
    // Without this save, the next SetScheme would lay the old user file over the system colours
    // again.
    Save(name);
    return true;
}

std::string ColorScheme::FormatColor(COLORREF color) {
    // A COLORREF holds red in its lowest byte, so printing the number directly would swap red and
    // blue: 0x0000FF is written as "#FF0000".
    return qen::str::format("#%02X%02X%02X", GetRValue(color), GetGValue(color), GetBValue(color));
}

bool ColorScheme::IsSchemeName(const std::string& name) {
    // The explicit length of 3 keeps the NUL in the set of refused characters; without it the
    // string would end at the backslash.
    return !name.empty() && name.find_first_of(std::string("/\\\0", 3)) == std::string::npos &&
           name.find("..") == std::string::npos;
}
