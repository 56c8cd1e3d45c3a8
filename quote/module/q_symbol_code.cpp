/*
 * Length and ".." are tested on the whole code, then each byte is checked.
 */
#include "quote/module/q_symbol_code.h"

bool q_symbol_code_is_safe(const std::string& code)
{
    if (code.empty() || code.size() > q_symbol_code_max || code.find("..") != std::string::npos)
        return false;
    // Bytes are read unsigned so that values from 0x80 up do not count as control characters.
    for (const unsigned char c : code) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':')
            return false;
    }
    return true;
}
