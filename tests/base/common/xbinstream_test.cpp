/*
 * Checks the helpers that put rectangles, strings and symbols into a binary stream and read them
 * back. Each test fixes the exact bytes first, then the round trip, then what a read from short
 * input leaves in its output.
 */
#include "base/common/xbinstream.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

std::string written(const qen::binwriter& w) { return std::string(reinterpret_cast<const char*>(w.buffer()), w.len()); }

// Copies the integer's bytes as they lie in memory, so the result is little endian on a
// little-endian host.
std::string le32(int32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

TEST(XBinStreamTest, RectGoesLeftRightTopBottom) {
    qen::binwriter w(0);
    ASSERT_TRUE(XBinStream::CombineRect(w, CRect(1, 2, 3, -4)));
    // CRect takes left, top, right, bottom, but the stream holds left, right, top, bottom: 1, 3,
    // 2, -4.
    EXPECT_EQ(written(w), le32(1) + le32(3) + le32(2) + le32(-4));

    qen::binreader r(w.buffer(), w.len());
    CRect back;
    ASSERT_TRUE(XBinStream::ParseRect(r, back));
    EXPECT_EQ(back, CRect(1, 2, 3, -4));

    // Only two integers left: left and right are set, top and bottom stay.
    qen::binreader short_reader(w.buffer(), 8);
    // The nines show which sides were not assigned.
    CRect partial(9, 9, 9, 9);
    EXPECT_FALSE(XBinStream::ParseRect(short_reader, partial));
    EXPECT_EQ(partial, CRect(1, 9, 3, 9));
    EXPECT_TRUE(short_reader.overflow());
}

TEST(XBinStreamTest, StringsTravelAsCodePage936) {
    qen::binwriter w(0);
    ASSERT_TRUE(XBinStream::CombineString(w, CString()));
    EXPECT_EQ(written(w), std::string(1, '\0'));

    w.clear();
    const CString long_text(std::wstring(150, L'\u4E2D'));  // 300 bytes in code page 936
    ASSERT_TRUE(XBinStream::CombineString(w, long_text));
    // Each character takes two bytes, D6 D0, so 150 become 300. That exceeds 254 and calls for the
    // marker byte and a 32-bit length.
    ASSERT_EQ(w.len(), 1u + 4u + 300u);
    EXPECT_EQ(w.buffer()[0], 255);
    EXPECT_EQ(written(w).substr(1, 4), le32(300));
    EXPECT_EQ(written(w).substr(5, 2), "\xD6\xD0");

    qen::binreader r(w.buffer(), w.len());
    CString back;
    ASSERT_TRUE(XBinStream::ParseString(r, back));
    EXPECT_EQ(back, long_text);

    CString kept(L"kept");
    EXPECT_FALSE(XBinStream::ParseString(r, kept));  // at the end
    EXPECT_EQ(kept, L"kept");
}

TEST(XBinStreamTest, SymbolIsMarketThenCode) {
    qen::binwriter w(0);
    ASSERT_TRUE(XBinStream::CombineSymbolInfo(w, symbol_info{0x11, "600000"}));
    // The literal is split because a hex escape takes in every hex digit after it; unsplit, \x06
    // would swallow the code.
    EXPECT_EQ(written(w), std::string("\x11\x06" "600000"));

    qen::binreader r(w.buffer(), w.len());
    symbol_info back;
    ASSERT_TRUE(XBinStream::ParseSymbolInfo(r, back));
    EXPECT_EQ(back, (symbol_info{0x11, "600000"}));

    // The code is cut short: the market is already read.
    qen::binreader cut(w.buffer(), 4);
    symbol_info partial{0, "old"};
    EXPECT_FALSE(XBinStream::ParseSymbolInfo(cut, partial));
    EXPECT_EQ(partial.market, 0x11);
    EXPECT_EQ(partial.code, "old");
}
