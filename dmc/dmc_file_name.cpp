/*
 * Screens a file name by its length and fixed names, then byte by byte.
 */
#include "dmc/dmc_file_name.h"

bool dmc_plain_file_name(const std::string& name)
{
    if (name.empty() || name.size() > 251 || name == "." || name == "..")
        return false;
    // Unsigned, because a byte from 0x80 up held in a signed char would be negative and fail the
    // 0x20 test.
    for (const unsigned char c : name) {
        if (c < 0x20 || c == 0x7F || c == '/' || c == '\\')
            return false;
    }
    return true;
}
