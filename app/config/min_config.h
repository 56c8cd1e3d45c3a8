// Two drawing options of the intraday chart (MinConfig.xml): read from the system folder, then
// the user folder; saved to the user folder by the intraday settings page.
#pragma once

#include <cstdint>

class CMinConfig {
public:
    void Load();
    bool Save() const;

    int32_t PriceFillMode = 1;  // 1: fill under the price line; anything else: no fill
    int32_t ColorVolume = 0;    // non-zero: volume sticks coloured by the price move
};
