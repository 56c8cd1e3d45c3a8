#include "app/charts/draw_file_text.h"

#include "base/common/xstr.h"

#include <algorithm>

namespace {

bool IsAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool IsAscii(const std::string& text) { return std::all_of(text.begin(), text.end(), [](char c) { return IsAscii(c); }); }

// Control bytes never occur inside a double-byte character of code page 936 (its second bytes
// are 0x40 and above), so they can be dropped byte by byte.
bool IsNotAllowed(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t' && b != '\n' && b != '\r';
}

}  // namespace

std::string FileText(const std::string& gbk) {
    if (std::none_of(gbk.begin(), gbk.end(), [](char c) { return IsNotAllowed(c) || !IsAscii(c); })) return gbk;
    std::string text = gbk;
    text.erase(std::remove_if(text.begin(), text.end(), IsNotAllowed), text.end());
    // Codes and most names are plain ASCII, the same in both encodings.
    return IsAscii(text) ? text : XStr::GBK2UTF8(text);
}

std::string DrawingText(const std::string& utf8) { return IsAscii(utf8) ? utf8 : XStr::UTF82GBK(utf8); }
