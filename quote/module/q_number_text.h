// Number lists in configuration texts, read the same way under any locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pieces split at blanks and commas, each read as its leading decimal number (an optional
// sign, then digits; 0 when it starts otherwise) and cut to its low 16 bits; pieces whose
// low 16 bits are 0 are dropped. The order of the text is kept.
std::vector<uint16_t> q_parse_number_list(const std::string& text);
