/*
 * Pins down the shared byte buffer and the binary format built on it. The writer tests compare
 * exact bytes, the reader tests feed those bytes back or supply damaged ones. The format carries
 * no type tags, so reads must repeat the order and widths of the writes. A reader that runs short
 * turns to an overflow state and stays there until it is reset.
 */
#include "base/binstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using qen::binbuffer;
using qen::binreader;
using qen::binwriter;

namespace {
std::vector<unsigned char> bytes_of(const binwriter& w)
{
    return std::vector<unsigned char>(w.buffer(), w.buffer() + w.len());
}
}  // namespace

TEST(BinBuffer, SharesByCopyAndResizesIntoANewBlock)
{
    binbuffer empty;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_EQ(empty.to_string(), "");

    binbuffer a(4);
    ASSERT_EQ(a.size(), 4u);
    EXPECT_EQ(a.to_string(), std::string(4, '\0')) << "a new block is zeroed";
    binbuffer b = a;
    std::memcpy(a.data(), "abcd", 4);
    EXPECT_EQ(b.to_string(), "abcd") << "copies share the block";

    ASSERT_TRUE(a.resize(6));
    EXPECT_EQ(a.to_string(), std::string("abcd\0\0", 6));
    // Writing through one holder after the resize shows that the two no longer share memory; equal
    // contents alone would not.
    a.data()[0] = 'X';
    EXPECT_EQ(b.to_string(), "abcd") << "the other holder keeps the old block";

    // Shrinking keeps the leading bytes: "Xbcd" and two zeros become "Xb".
    ASSERT_TRUE(a.resize(2));
    EXPECT_EQ(a.to_string(), "Xb");
    ASSERT_TRUE(a.resize(0));
    EXPECT_EQ(a.data(), nullptr);
}

TEST(BinBuffer, AnUninitializedBlockIsSizedSharedAndResizedLikeAnyOther)
{
    EXPECT_EQ(binbuffer::uninitialized(0).data(), nullptr);

    binbuffer a = binbuffer::uninitialized(5);
    ASSERT_EQ(a.size(), 5u);
    ASSERT_NE(a.data(), nullptr);
    // Fills all five bytes before anything reads them, because the contents of an uninitialized
    // block are not defined.
    std::memcpy(a.data(), "hello", 5);
    const binbuffer b = a;
    EXPECT_EQ(b.to_string(), "hello") << "copies share the block";

    ASSERT_TRUE(a.resize(7));
    EXPECT_EQ(a.to_string(), std::string("hello\0\0", 7)) << "growth is zeroed";
    EXPECT_EQ(b.to_string(), "hello");
}

TEST(BinBuffer, CopiesAndReleasesOnManyThreads)
{
    binbuffer shared(16);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&shared] {
            for (int i = 0; i < 20000; ++i) {
                // Each pass adds two holders of the one block and drops both, other by assignment
                // and copy at the end of the pass. With four threads doing this 20000 times, the
                // bookkeeping of holders has to be atomic, or the block could be freed while
                // shared still uses it.
                binbuffer copy = shared;
                binbuffer other(copy);
                other = binbuffer();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(shared.size(), 16u);
}

TEST(BinWriter, EncodesLittleEndianWithoutPadding)
{
    binwriter w;
    ASSERT_TRUE(w.write(static_cast<char>(0x01)));
    // The casts choose the overload and with it the number of bytes: a bare 0x0302 is an int and
    // would take four bytes instead of two.
    ASSERT_TRUE(w.write(static_cast<uint16_t>(0x0302)));
    ASSERT_TRUE(w.write(static_cast<int32_t>(0x07060504)));
    ASSERT_TRUE(w.write(static_cast<int64_t>(-2)));
    ASSERT_TRUE(w.write(1.0f));
    ASSERT_TRUE(w.write(qen::xdatetime(20240315, 93000)));
    // Lowest byte first: 20240315 is 0x0134D7BB and so appears as BB D7 34 01. The values have
    // mixed widths and follow each other directly, so alignment padding would shift the later
    // bytes.
    const std::vector<unsigned char> expected = {
        0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,              // 8, 16 and 32 bits
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,        // 64 bits
        0x00, 0x00, 0x80, 0x3F,                                // float 1.0
        0xBB, 0xD7, 0x34, 0x01, 0x48, 0x6B, 0x01, 0x00,        // 20240315, 93000
    };
    EXPECT_EQ(bytes_of(w), expected);
}

// Text of up to 254 bytes has a one-byte length. From 255 on, the byte 255 is a marker and a
// 32-bit length follows, so 255 characters take 1 + 4 + 255 = 260 bytes.
TEST(BinWriter, TextAndBlockEncodings)
{
    struct Case {
        const char* name;
        std::string text;
        std::vector<unsigned char> head;
        size_t total;
    } cases[] = {
        {"empty", "", {0}, 1},
        {"short", "ab", {2, 'a', 'b'}, 3},
        {"254 characters", std::string(254, 'x'), {254, 'x'}, 255},
        {"255 characters", std::string(255, 'x'), {255, 255, 0, 0, 0, 'x'}, 260},
        {"stops at a zero byte", std::string("ab\0cd", 5), {2, 'a', 'b'}, 3},
    };
    for (const Case& c : cases) {
        binwriter w;
        ASSERT_TRUE(w.write(c.text)) << c.name;
        ASSERT_EQ(w.len(), c.total) << c.name;
        // Only the start is compared here; the total checked above covers the length of the rest.
        EXPECT_EQ(std::vector<unsigned char>(w.buffer(), w.buffer() + c.head.size()), c.head) << c.name;
    }

    binwriter w;
    // Three encodings in a row: a null pointer becomes an empty text (one 0 byte), a buffer has a
    // 32-bit length even when short, and a raw block has no length, so its reader must know the
    // size.
    ASSERT_TRUE(w.write(static_cast<const char*>(nullptr)));
    binbuffer block(3);
    std::memcpy(block.data(), "xyz", 3);
    ASSERT_TRUE(w.write(block));
    ASSERT_TRUE(w.write("raw", 3u));
    const std::vector<unsigned char> expected = {0, 3, 0, 0, 0, 'x', 'y', 'z', 'r', 'a', 'w'};
    EXPECT_EQ(bytes_of(w), expected);
    EXPECT_EQ(w.to_binbuffer().to_string(), std::string(expected.begin(), expected.end()));
    w.clear();
    EXPECT_EQ(w.len(), 0u);
    EXPECT_EQ(w.to_binbuffer().size(), 0u);
}

// Makes the inherited _ensure_capacity callable from the test, so large capacities can be
// requested without writing that much data.
class GrowthProbe : public binwriter {
public:
    using binwriter::_ensure_capacity;
};

TEST(BinWriter, GrowsInFixedSteps)
{
    // The capacity is observed through the array address staying put within a step.
    struct Case {
        uint32_t needed;
        // A request for this many bytes must still fit the block obtained for needed. After asking
        // for 1025, asking for 4096 must not move the array.
        uint32_t fits_without_moving;
    } cases[] = {{1, 1024}, {1025, 4096}, {4097, 16384}, {65537, 262144}, {262145, 524288}};
    for (const Case& c : cases) {
        // A new writer for each row, since capacity left from an earlier row would hide the step
        // under test.
        GrowthProbe w;
        ASSERT_TRUE(w._ensure_capacity(c.needed));
        const unsigned char* before = w.buffer();
        ASSERT_TRUE(w._ensure_capacity(c.fits_without_moving));
        EXPECT_EQ(w.buffer(), before) << c.needed;
    }
    GrowthProbe huge;
    // The value is 2^32 + 1. Cut to 32 bits it would be 1, and the request would wrongly succeed.
    EXPECT_FALSE(huge._ensure_capacity(UINT64_C(0x100000001))) << "beyond 32 bits cannot be held";
}

TEST(BinReader, ReadsBackWhatWasWritten)
{
    binwriter w;
    binbuffer block(2);
    // Only the second byte is set; the first is 0 because a new block is zeroed. This gives the
    // "\0\x09" expected below.
    block.data()[1] = 9;
    w.write(static_cast<unsigned char>(200));
    w.write(static_cast<int16_t>(-300));
    w.write(static_cast<uint32_t>(4000000000u));
    w.write(static_cast<uint64_t>(UINT64_C(0x1122334455667788)));
    w.write(2.5);
    // Long enough to need the five-byte length head, so the reader's branch for the 255 marker is
    // covered as well.
    w.write(std::string(300, 'q'));
    w.write(block);
    w.write(qen::xdate(20240315));
    w.write(qen::xtime(93000));
    w.write("tail", 4u);

    binreader r(w.buffer(), w.len());
    unsigned char u8 = 0;
    int16_t i16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    double d = 0;
    std::string text;
    binbuffer got;
    qen::xdate date;
    qen::xtime time;
    char tail[4];
    // && runs left to right and stops at the first failure, so the reads happen in the order of
    // the writes. When adding a value, extend both sequences at the same place.
    ASSERT_TRUE(r.read(u8) && r.read(i16) && r.read(u32) && r.read(u64) && r.read(d) && r.read(text) &&
                r.read(got) && r.read(date) && r.read(time) && r.read(tail, 4));
    EXPECT_EQ(u8, 200);
    EXPECT_EQ(i16, -300);
    EXPECT_EQ(u32, 4000000000u);
    EXPECT_EQ(u64, UINT64_C(0x1122334455667788));
    EXPECT_EQ(d, 2.5);
    EXPECT_EQ(text, std::string(300, 'q'));
    EXPECT_EQ(got.to_string(), std::string("\0\x09", 2));
    EXPECT_EQ(date, qen::xdate(20240315));
    EXPECT_EQ(time, qen::xtime(93000));
    EXPECT_EQ(std::string(tail, 4), "tail");
    EXPECT_EQ(r.unread_size(), 0u);
    EXPECT_FALSE(r.overflow());
}

TEST(BinReader, ShortInputFailsAndStaysFailed)
{
    struct Case {
        const char* name;
        std::vector<unsigned char> bytes;
        // Returns true when the reader misbehaves: the read succeeded or, in the rows that preset
        // a value, the failed read changed it. The loop therefore expects false.
        bool (*read)(binreader&);
    } cases[] = {
        {"u32 from 3 bytes", {1, 2, 3}, [](binreader& r) { uint32_t v = 7; return r.read(v) || v != 7; }},
        {"text says 10, 5 follow", {10, 'a', 'b', 'c', 'd', 'e'},
         [](binreader& r) { std::string s = "keep"; return r.read(s) || s != "keep"; }},
        {"long text length cut short", {255, 9, 0},
         [](binreader& r) { std::string s; return r.read(s); }},
        {"buffer larger than left", {5, 0, 0, 0, 1, 2},
         [](binreader& r) { binbuffer b; return r.read(b); }},
        {"huge buffer length", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2},
         [](binreader& r) { binbuffer b; return r.read(b); }},
        {"huge text length", {255, 0xFF, 0xFF, 0xFF, 0xFF, 'a'},
         [](binreader& r) { std::string s; return r.read(s); }},
        {"raw block past the end", {1, 2}, [](binreader& r) { char d[3]; return r.read(d, 3u); }},
        {"read_buffer past the end", {1, 2}, [](binreader& r) { return r.read_buffer(3) != nullptr; }},
    };
    for (const Case& c : cases) {
        binreader r(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
        EXPECT_FALSE(c.read(r)) << c.name;
        EXPECT_TRUE(r.overflow()) << c.name;
        unsigned char one = 0;
        // One byte would still fit in rows such as "u32 from 3 bytes", so this fails only because
        // the earlier failure is remembered. The unread size is 0 for the same reason, even though
        // bytes were left.
        EXPECT_FALSE(r.read(one)) << c.name << ": a later read fails too";
        EXPECT_EQ(r.unread_size(), 0u) << c.name;
    }
}

TEST(BinReader, EmptyReadsAndPositionNearTheTopOf32Bits)
{
    // The four zeros are a buffer length of 0, and the 7 is the byte that must still be readable
    // afterwards.
    const unsigned char bytes[] = {0, 0, 0, 0, 7};
    binreader r(bytes, sizeof bytes);
    binbuffer got(3);
    ASSERT_TRUE(r.read(got));
    EXPECT_EQ(got.size(), 0u) << "a size of 0 gives an empty buffer";
    // A null result does not by itself mean failure: for a size of 0 the position stays at 4 and
    // the next read works. Use overflow() to tell the cases apart.
    EXPECT_EQ(r.read_buffer(0), nullptr);
    EXPECT_TRUE(r.read(nullptr, 0u));
    EXPECT_EQ(r.get_pos(), 4u);
    const unsigned char* at = r.read_buffer(1);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(*at, 7);

    // A length that would wrap a 32-bit position is refused, not wrapped.
    binreader wide(bytes, sizeof bytes);
    ASSERT_NE(wide.read_buffer(2), nullptr);
    // From position 2, adding 0xFFFFFFFF in 32 bits would give 1, which looks like a place inside
    // the five bytes.
    EXPECT_EQ(wide.read_buffer(0xFFFFFFFFu), nullptr);
    EXPECT_TRUE(wide.overflow());

    binreader copy(r);
    EXPECT_EQ(copy.get_pos(), r.get_pos());
    // The copy starts at position 5, taken from r; reset puts it back to the beginning of the
    // given bytes.
    copy.reset(bytes, sizeof bytes);
    EXPECT_EQ(copy.get_pos(), 0u);
    EXPECT_FALSE(copy.overflow());
}
