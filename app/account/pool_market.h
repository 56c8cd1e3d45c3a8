// The market of a stock-pool code, by its first two characters: "30", "00" market 1; "60",
// "68" market 2; "92" market 10; anything else none (0), and the code is skipped.
#pragma once

#include <cstdint>
#include <string>

uint8_t PoolCodeMarket(const std::string& code);
