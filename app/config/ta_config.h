// The technical-analysis options (TA.xml): read from the system folder, then the user folder
// field by field over it; saved whole to the user folder by the "技术分析" settings page.
#pragma once

#include <cstdint>
#include <string>

class CTAConfig {
public:
    CTAConfig();

    void Load();
    bool Save() const;
    // Applies one TA.xml: the options it holds set their fields, an element without its value
    // giving that option's file default. False for a missing, malformed or rootless file.
    bool ReadFile(const std::string& path);
    bool WriteFile(const std::string& path) const;

    int32_t ShowGap = 3;               // unfilled price gaps a chart marks (0 to 5)
    int32_t ShowKNum = 0;              // K-lines a chart shows by default
    int32_t ExdataNum = 120;           // K-lines read ahead
    int32_t Ding = 1;                  // 1: a double-click in the monitor list also switches the period
    int32_t Alert = 1;                 // 1: the same for the alert list
    int32_t OnlyChangeMainStudy = 0;   // 1: the tool bar's indicator buttons change the main chart only
    int32_t LhzbTj1 = 0;               // 1: quantitative indicators follow T+1 trading
    std::string LongDefaultStudy;      // default long strategy formula, code page 936
};
