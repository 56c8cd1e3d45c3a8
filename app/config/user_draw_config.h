// The default pen of each drawing tool (UserDraw.xml, user folder): a style per drawing type,
// type 0 being the fallback. Type 27 shares the style of type 26.
#pragma once

#include <cstdint>
#include <map>

struct UserDrawStyle {
    int32_t LineStyle = 1;
    int32_t LineColor = 65535;  // 0x00BBGGRR
    int32_t LineWidth = 1;
    int32_t FontSize = 18;
    int32_t HorExtend = 0;  // non-zero: extended horizontally
    int32_t VerExtend = 0;  // non-zero: extended vertically
};

class CUserDrawConfig {
public:
    CUserDrawConfig();

    // Applies the file's styles over the map. False for a missing or malformed file.
    bool Load();
    bool Save() const;

    // The style of the type, else of type 0; false when neither has one.
    bool GetStyle(int32_t drawType, UserDrawStyle& style) const;
    bool SetStyle(int32_t drawType, const UserDrawStyle& style);

private:
    std::map<int32_t, UserDrawStyle> m_styles;
};
