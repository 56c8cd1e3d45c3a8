// Text helpers of the GUI libraries: 16-bit GUI text (CString), 8-bit text in code page 936
// (GBK) and UTF-8, and the comma-separated forms of rectangles and number lists.
#pragma once

#include "platform/win/cstring.h"
#include "platform/win/geometry.h"

#include <string>
#include <vector>

class XStr {
public:
    // Conversions take their input up to its first NUL. Characters that do not convert become '?'.
    static std::string UNC2ASC(const CString& text);
    static CString ASC2UNC(const std::string& text);
    static std::string GBK2UTF8(const std::string& text);
    static std::string UTF82GBK(const std::string& text);

    // The text form lists left, right, top, bottom (not left, top, right, bottom).
    static CRect String2Rect(const std::string& text);
    static std::string Rect2String(const CRect& rect);

    // Split* append to the caller's vector; a piece that is not a number appends 0.
    static void SplitInt(const std::string& text, std::vector<int>& values);
    static std::string CombineInt(const std::vector<int>& values);
    static void SplitFloat(const std::string& text, std::vector<float>& values);
    static std::string CombineFloat(const std::vector<float>& values, int precision);
    static void SplitDouble(const std::string& text, std::vector<double>& values);
    static std::string CombineDouble(const std::vector<double>& values, int precision);

    // ASCII letters only; bytes of 0x80 and above are left as they are.
    static void ToUpper(std::string& text);
    static void ToLower(std::string& text);
};
