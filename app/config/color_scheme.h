// The program's colours and skin images: 127 named slots with built-in colours and a map of
// named images, read from a named scheme: the shipped file in the system folder, then the
// user's copy, which may change only the slots the user can edit. One instance, reached
// through boost::serialization::singleton<ColorScheme>::get_mutable_instance().
#pragma once

#include "app/config/color_slots.h"

#include <array>
#include <map>
#include <string>

class ColorScheme {
public:
    ColorScheme();

    // 0 for a slot number of 127 or more.
    COLORREF GetColor(unsigned slot) const;
    // A slot number of 127 or more is ignored.
    void SetColor(unsigned slot, COLORREF color);
    std::string GetName() const { return m_name; }
    // False, `file` unchanged, for an image the scheme does not name.
    bool GetImage(const std::string& image, std::string& file) const;
    bool GetSlotName(unsigned slot, std::string& name) const;

    // Makes the scheme current: its system file, then its user file, over what is held now
    // (nothing is reset first). Always true.
    bool SetScheme(const std::string& name);
    bool SetScheme(const char* name);
    // Reads one scheme file over the colours and images; false when there is no file or it is
    // malformed (what was read before the fault stays).
    bool LoadFile(const std::string& name, bool fromUser);
    // Writes every slot and image to the scheme's user file.
    bool Save(const std::string& name) const;
    // The system file over the current colours and images, then saved as the user file.
    bool ResetToSystem(const std::string& name);

    // "#RRGGBB".
    static std::string FormatColor(COLORREF color);
    // A scheme name becomes part of a file name: an empty name or one holding a path separator
    // or ".." names no file.
    static bool IsSchemeName(const std::string& name);

private:
    std::string m_name;
    std::array<COLORREF, kColorSlotCount> m_colors;
    std::map<std::string, unsigned> m_slotByName;
    std::map<std::string, std::string> m_images;
};
