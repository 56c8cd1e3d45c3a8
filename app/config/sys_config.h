// The shipped description of the installation (SysConfig.xml, system folder only, never
// written): supplier texts of the login dialog, the default quote source, the title bar's
// measures, the product kind, the information bar mode, the main frame's bar items and the
// colour schemes offered. Texts are code page 936.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SysBarItem {
    int32_t id = 0;  // command id
    std::string name, tip, img1, img2;
};
struct SysToolItem {
    int32_t id = 0;  // 0: a separator
    std::string name, tip, img;
};
struct SysQuickItem {
    int32_t id = 0;  // 0: not shown
    std::string name, tip;
};
struct ColorSchemeItem {
    std::string id;  // kept as text
    std::string name;
};

class CSysConfig {
public:
    // The product kinds the program tells apart; every other value serves markets 1 and 2.
    static constexpr int32_t kProductWithoutStocks = 2;
    static constexpr int32_t kProductFutures = 3;

    // True when the file was read whole. Without a file every field keeps its value below; a file
    // gives the defaults of what it lacks (MX 0, show caption false). Fields set before an error
    // keep their new values.
    bool Load();

    // An item of the navigation bars or the tool bar by command id (a tool item's image as the
    // first image). False when none has it.
    bool FindBarItem(int32_t id, SysBarItem& item) const;
    // The information bar's mode: the file's mode, or when that is 0 the one the product kind
    // implies (1 for the futures product, else 3 for the main frame and 2 for a sub-screen).
    int32_t InfoBarMode(bool mainFrame) const;

    std::string CompanyName, CompanyShortName, CompanyPhone;
    std::string PartnerName;
    std::string AdviseTip;
    bool DefaultShSzL1 = true;
    int32_t CaptionMX = 31;
    int32_t MenuLeftMargin = 0;
    int32_t ToolBarLeftMargin = 0;
    int32_t CaptionLeftMargin = -1;
    int32_t CaptionBottomMargin = -1;
    bool ShowCaption = true;
    bool SlowDownEvent = false;
    int32_t Product = 0;
    int32_t InfoControlBarMode = 0;
    std::vector<SysBarItem> MainCtrlBar;
    std::vector<SysBarItem> MainCtrlBar2;
    std::vector<SysToolItem> MainToolBar;
    std::vector<SysQuickItem> MainQuickBar;
    std::vector<ColorSchemeItem> ColorSchemes;
};
