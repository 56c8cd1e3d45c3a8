/*
 * Carries GUI rectangles, texts and symbols through the binary streams as runs of base-library
 * writes and reads. Nothing in the stream names a field, so each Parse function has to read in
 * exactly the order its Combine function writes. Text passes through XStr, which cuts it at the
 * first NUL.
 */
#include "base/common/xbinstream.h"

#include "base/common/xstr.h"

bool XBinStream::CombineRect(qen::binwriter& writer, const CRect& rect) {
    return writer.write(rect.left) && writer.write(rect.right) && writer.write(rect.top) &&
           writer.write(rect.bottom);
}

bool XBinStream::ParseRect(qen::binreader& reader, CRect& rect) {
    return reader.read(rect.left) && reader.read(rect.right) && reader.read(rect.top) && reader.read(rect.bottom);
}

bool XBinStream::CombineString(qen::binwriter& writer, const CString& text) {
    return writer.write(XStr::UNC2ASC(text));
}

bool XBinStream::ParseString(qen::binreader& reader, CString& text) {
    std::string bytes;
    if (!reader.read(bytes)) return false;
    text = XStr::ASC2UNC(bytes);
    return true;
}

bool XBinStream::CombineSymbolInfo(qen::binwriter& writer, const symbol_info& symbol) {
    return writer.write(symbol.market) && writer.write(symbol.code);
}

bool XBinStream::ParseSymbolInfo(qen::binreader& reader, symbol_info& symbol) {
    return reader.read(symbol.market) && reader.read(symbol.code);
}
