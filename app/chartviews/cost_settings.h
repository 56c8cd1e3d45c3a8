// The chip-distribution settings: one set for the whole program, shared by every chip view,
// kept in the user folder's CostView.xml. They are read once per run (the first chip view does
// it) and written at once after every change.
#pragma once

#include <string>
#include <vector>

struct CostSettings {
    // The cost types, which are also the indexes of the view's first three buttons.
    enum CostType { kWhole = 0, kFarBands = 1, kNearBands = 2 };

    int costType = kWhole;
    // -1 until the settings are loaded.
    int calcType = -1;
    double tradeRateRatio = 1.0;
    // Turnover per bar where the share count is unknown; the single-precision 0.003 the
    // calculation has always used. Not stored in the file.
    double fallbackTurnover = static_cast<double>(0.003f);
    // Not stored in the file.
    int priceLevels = 600;
    std::vector<int> farCycles;   // "RYCycle"
    std::vector<int> nearCycles;  // "BGCycle"

    bool IsLoaded() const { return calcType != -1; }
    // The defaults, then the file's values over them; nothing when loaded already. A missing
    // or broken file leaves the defaults (and what was read before the fault).
    void Load(const std::string& path);
    // Replaces the file through "<path>.tmp"; false when not loaded or not written.
    bool Save(const std::string& path) const;
    // The periods of the bands of the cost type in force.
    const std::vector<int>& CyclesInForce() const { return costType == kNearBands ? nearCycles : farCycles; }
};

// Every blank and every comma ends a piece; each piece is a decimal number, anything else 0.
std::vector<int> ParseCycleList(const std::string& text);
std::string FormatCycleList(const std::vector<int>& cycles);

// The program's settings and the file they live in.
CostSettings& ProgramCostSettings();
std::string CostSettingsPath();
// Loads the program's settings once; later calls do nothing.
CostSettings& LoadCostSettings();
// Writes the program's settings to their file.
bool SaveCostSettings();
