// The GUI's own types in the base library's little-endian binary streams. Each helper stops at
// the first write or read that fails and reports it by its result.
#pragma once

#include "base/binstream.h"
#include "base/symbol_info.h"
#include "platform/win/cstring.h"
#include "platform/win/geometry.h"

class XBinStream {
public:
    // Four signed 32-bit integers: left, right, top, bottom (not left, top, right, bottom).
    static bool CombineRect(qen::binwriter& writer, const CRect& rect);
    // Each field is set as soon as it is read; on failure the fields read so far stay set.
    static bool ParseRect(qen::binreader& reader, CRect& rect);
    // The text in code page 936 as a stream string.
    static bool CombineString(qen::binwriter& writer, const CString& text);
    // Leaves the text as it was on failure.
    static bool ParseString(qen::binreader& reader, CString& text);
    // The market byte, then the code as a stream string.
    static bool CombineSymbolInfo(qen::binwriter& writer, const symbol_info& symbol);
    static bool ParseSymbolInfo(qen::binreader& reader, symbol_info& symbol);
};
