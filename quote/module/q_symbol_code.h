// Symbol codes from a table or a peer become file names: only codes that cannot leave their
// folder are accepted.
#pragma once

#include <cstddef>
#include <string>

// The longest code the symbol tables carry (a 32-byte text field less its terminating zero).
constexpr std::size_t q_symbol_code_max = 31;

// False for an empty or over-long code, path separators, "..", and control characters.
bool q_symbol_code_is_safe(const std::string& code);
