// Fixed display catalogues read by dialogs and views: periods, price-adjustment modes, drawing
// tools. Each is scanned from the first row and the first row whose code matches wins.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class CComboBox;

struct PeriodRow {
    std::int16_t code;
    const wchar_t* name;
};

struct AdjustModeRow {
    std::int32_t code;
    const wchar_t* name;
};

struct DrawToolRow {
    std::int32_t code;  // the drawing type
    const wchar_t* name;
    std::int32_t horizontal_extension;
    std::int32_t vertical_extension;
    std::int32_t own_default_style;
};

// Every period with "none" first (the drawing properties), the periods alone (back-tests), the
// short list (condition dialogs); half year comes before year.
extern const std::span<const PeriodRow> kPeriodsWithNone;
extern const std::span<const PeriodRow> kBackTestPeriods;
extern const std::span<const PeriodRow> kShortPeriods;
extern const std::span<const AdjustModeRow> kAdjustModes;
extern const std::span<const DrawToolRow> kDrawTools;

template <class Row>
const Row* FindCatalogueRow(std::span<const Row> rows, std::int32_t code) {
    for (const Row& r : rows)
        if (r.code == code) return &r;
    return nullptr;
}

// The name of the first row of the code; empty when no row has it.
template <class Row>
std::wstring CatalogueName(std::span<const Row> rows, std::int32_t code) {
    const Row* r = FindCatalogueRow(rows, code);
    return r ? std::wstring(r->name) : std::wstring();
}

// Fills a drop-down list with the names, each item's data its code, and selects the first row
// of the current code (none when no row has it). Answers the selected index or -1.
int FillCatalogueCombo(CComboBox& combo, std::span<const PeriodRow> rows, std::int32_t current);
int FillCatalogueCombo(CComboBox& combo, std::span<const AdjustModeRow> rows, std::int32_t current);

// The drawing type whose default style a tool's "save as default" changes: its own for the
// tools that keep one, else the style shared by all others (type 0).
std::int32_t DefaultStyleTypeOf(std::int32_t tool_type);
