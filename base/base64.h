#pragma once
// The standard base64 codec (RFC 4648 alphabet, "=" padding, no line breaks).
#include <string>

#include "base/binbuffer.h"

namespace qen {

class base64 {
public:
    bool encode(const void* bytes, int len, std::string& out) const;
    // Blanks, tabs and line breaks are skipped; "=" ends the text. False, with `out`
    // emptied, for a character outside the alphabet or a group cut short.
    bool decode(const char* text, binbuffer& out) const;
};

}  // namespace qen
