/*
 * Cuts a byte stream back into frames and checks the result however the stream arrives: split in
 * two, byte by byte, or with garbage around the frames. The receiver helper appends bytes and
 * drains the cache, and the tests compare the frames it collected with the ones built by
 * frame_cache::frame, along with the counts of drops and unread bytes. State stays in the cache
 * between appends, so a frame begun in one call can be completed by a later one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame_cache.h"

namespace {

// Appends the bytes and takes every frame that comes out, as a receiver does.
struct receiver {
    frame_cache cache;
    std::vector<std::string> frames;
    int rescans = 0;

    void receive(const std::string& bytes) {
        cache.append(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        // A null result has two meanings, told apart by length: -1 says a bad frame was dropped
        // and the bytes behind it still need a scan, anything else that more bytes are needed.
        // Stopping at -1 could leave complete frames behind the garbage uncollected until the next
        // append.
        for (;;) {
            std::int64_t length = 0;
            const unsigned char* f = cache.next(length);
            if (f) {
                frames.emplace_back(reinterpret_cast<const char*>(f), static_cast<size_t>(length));
            } else if (length == -1) {
                ++rescans;
            } else {
                break;
            }
        }
    }
};

std::string payload(size_t n, char seed) {
    std::string s(n, '\0');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i % 7);  // never the marker pair
    return s;
}

}  // namespace

TEST(PacketCache, ReturnsWholeFramesWhereverTheStreamIsSplit) {
    const std::vector<std::string> sent = {frame_cache::frame(payload(10, 'a')), frame_cache::frame(""),
                                           frame_cache::frame(payload(5000, 'a'))};
    std::string stream;
    for (const auto& f : sent) stream += f;
    // Every cut in the first 40 bytes is tried, then each 97th, which keeps the 5000-byte payload
    // quick to cover.
    for (size_t split = 0; split <= stream.size(); split += (split < 40 ? 1 : 97)) {
        receiver r;
        r.receive(stream.substr(0, split));
        for (size_t i = 0; i < r.frames.size(); ++i) EXPECT_EQ(r.frames[i], sent[i]) << "split " << split;
        r.receive(stream.substr(split));
        EXPECT_EQ(r.frames, sent) << "split " << split;
        EXPECT_EQ(r.cache.unread(), 0u);
        EXPECT_EQ(r.cache.drop_count(), 0u);
    }

    receiver byte_by_byte;
    for (char c : stream) byte_by_byte.receive(std::string(1, c));
    EXPECT_EQ(byte_by_byte.frames, sent);
}

TEST(PacketCache, DropsGarbageInFrontOfAndBetweenFrames) {
    struct Case {
        const char* name;
        std::string garbage;
        std::uint64_t drops;
    } cases[] = {
        {"plain bytes are skipped", payload(3000, 'a'), 0},
        {"a marker with a length below the head", std::string("xxLC\x02\x00yy", 8), 1},
        {"a marker with a length past the limit", std::string("LC\xFF\xFF", 4), 1},
        {"a lone marker byte before the frame", "zzzL", 0},
    };
    const std::string f1 = frame_cache::frame(payload(100, 'a'));
    const std::string f2 = frame_cache::frame(payload(30, 'b'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        receiver r;
        r.receive(c.garbage + f1 + c.garbage + f2);
        EXPECT_EQ(r.frames, (std::vector<std::string>{f1, f2}));
        // The garbage is sent twice, so one drop per copy makes 2.
        EXPECT_EQ(r.cache.drop_count(), 2 * c.drops);
        EXPECT_EQ(r.cache.unread(), 0u);

        receiver split;  // the garbage arrives alone first
        split.receive(c.garbage);
        EXPECT_TRUE(split.frames.empty());
        split.receive(f1);
        EXPECT_EQ(split.frames, std::vector<std::string>{f1});
    }
}

TEST(PacketCache, ABadFrameAtTheEndIsDroppedAndItsTailKeptForMoreBytes) {
    receiver r;
    // The explicit size keeps the zero byte. Length 1 is too small, so the marker goes and 01 00
    // stay.
    r.receive(frame_cache::frame("ok") + std::string("LC\x01\x00", 4));
    EXPECT_EQ(r.frames.size(), 1u);
    EXPECT_EQ(r.rescans, 1) << "bytes remain after the drop: scan again";
    EXPECT_EQ(r.cache.unread(), 2u) << "too few to hold a head: kept for the next bytes";
    EXPECT_EQ(r.cache.drop_count(), 1u);
    const std::string next = frame_cache::frame("next");
    r.receive(next);
    ASSERT_EQ(r.frames.size(), 2u);
    EXPECT_EQ(r.frames[1], next);

    frame_cache empty;
    // Starts at 5 to show that next() writes the 0 itself.
    std::int64_t length = 5;
    EXPECT_EQ(empty.next(length), nullptr);
    EXPECT_EQ(length, 0);
    empty.append(nullptr, 10);
    EXPECT_EQ(empty.unread(), 0u);
}
