/*
 * Pins down the frame format and the two ways of reading it. Messages go through compose or
 * compose_message into frames, or are built by hand with frame_builder, and are then fed to a
 * tcp_packet either with push and pop or with receive. A frame is a 15-byte header and its
 * payload, 16384 bytes at most; longer messages are cut into numbered fragments that the receiver
 * joins again. One tcp_packet has to see the bytes of one stream in order, since it keeps unread
 * bytes and the partial message between calls.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "frame_builder.h"
#include "net/tcp_packet.h"

using qen::binbuffer;
using qen::net::packetinfo_t;
using qen::net::tcp_packet;
using namespace frame_builder;

namespace {

struct message {
    std::uint32_t id, seq;
    std::uint16_t flags;
    std::string payload;
    bool operator==(const message&) const = default;
};

// Prints the payload's size instead of its bytes, so that a failed comparison of large messages
// stays readable.
std::ostream& operator<<(std::ostream& out, const message& m) {
    return out << "{id " << m.id << ", seq " << m.seq << ", flags " << m.flags << ", " << m.payload.size() << " bytes}";
}

std::vector<message> pop_all(tcp_packet& packet) {
    std::vector<message> got;
    binbuffer payload;
    packetinfo_t info;
    while (packet.pop(payload, info)) got.push_back({info.id, info.seq, info.flags, text(payload)});
    return got;
}

// Feeds the bytes in pieces of random sizes, popping after each.
std::vector<message> receive_in_pieces(tcp_packet& packet, const std::string& bytes, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<message> got;
    for (std::size_t at = 0; at < bytes.size();) {
        // With sizes from 1 to 20000, a piece may end inside a header or hold a full frame and the
        // start of the next. The fixed seed makes a failure repeat.
        const std::size_t n = std::min<std::size_t>(bytes.size() - at, 1 + random() % 20000);
        packet.push(bytes.data() + at, n);
        at += n;
        for (auto& m : pop_all(packet)) got.push_back(std::move(m));
    }
    return got;
}

// The messages that receive() delivers for one received block.
std::vector<message> receive_all(tcp_packet& packet, const std::string& bytes) {
    std::vector<message> got;
    packet.receive(bytes.data(), bytes.size(), [&](const packetinfo_t& info, const binbuffer& payload) {
        got.push_back({info.id, info.seq, info.flags, text(payload)});
        return true;
    });
    return got;
}

std::vector<binbuffer> compose(const packetinfo_t& info, const std::string& payload) {
    std::vector<binbuffer> frames;
    tcp_packet::compose(info, payload.data(), static_cast<unsigned>(payload.size()), frames);
    return frames;
}

// Bytes 0 and 1 are the marker LC; the length follows, low byte first, and counts the header too:
// 16384 is sent as 00 40.
std::uint16_t frame_length(const binbuffer& f) { return static_cast<std::uint16_t>(f.data()[2] | f.data()[3] << 8); }
// The low seven bits are the fragment's index, counted from 1, and the top bit marks the last one,
// so 0x81 is a message in a single frame and 0x01, 0x82 one in two.
std::uint8_t fragment_byte(const binbuffer& f) { return f.data()[12]; }
std::uint16_t frame_flags(const binbuffer& f) { return static_cast<std::uint16_t>(f.data()[13] | f.data()[14] << 8); }

}  // namespace

TEST(TcpFrame, ComposeCompressesAboveTheThresholdAndCutsFrames) {
    // A frame has room for 16384 - 15 = 16369 payload bytes. One packed byte more gives a second
    // frame of 15 + 1 = 16 bytes. The limit applies to the packed size, which is why
    // compressing_to builds the payloads; should it find none, it returns an empty string and the
    // length check fails.
    struct Case {
        const char* name;
        std::string payload;
        bool compressed;
        std::vector<std::uint16_t> lengths;  // empty: one frame, length not fixed by snappy
        std::vector<std::uint8_t> fragments;
    } cases[] = {
        {"empty", "", false, {15}, {0x81}},
        {"128 bytes stay plain", std::string(128, 'a'), false, {143}, {0x81}},
        {"129 bytes are compressed even when longer", noise(129), true, {}, {0x81}},
        {"16369 packed bytes fill one frame", compressing_to(16369), true, {16384}, {0x81}},
        {"16370 packed bytes take two", compressing_to(16370), true, {16384, 16}, {0x01, 0x82}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags have bit 0 set on purpose: compose must clear it for a plain payload, giving
        // 0xABCC, and leave it set for a compressed one.
        const packetinfo_t info{0x80020204, 77, 0xABCD};
        const auto frames = compose(info, c.payload);
        ASSERT_EQ(frames.size(), c.fragments.size());
        for (std::size_t i = 0; i < frames.size(); ++i) {
            if (!c.lengths.empty()) {
                EXPECT_EQ(frame_length(frames[i]), c.lengths[i]);
            }
            EXPECT_EQ(frame_length(frames[i]), frames[i].size());
            EXPECT_EQ(fragment_byte(frames[i]), c.fragments[i]);
            EXPECT_EQ(frame_flags(frames[i]), c.compressed ? 0xABCD : 0xABCC) << "bit 0 tells the compression";
        }
        // Noise grows when packed, which shows that the payload's size decides on compression and
        // not the gain.
        if (c.payload.size() == 129) {
            EXPECT_GT(frame_length(frames[0]), 15 + 129);
        }

        tcp_packet packet;
        const std::string wire = joined(frames);
        packet.push(wire.data(), wire.size());
        const auto got = pop_all(packet);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], (message{info.id, info.seq, frame_flags(frames[0]), c.payload}));
    }
}

TEST(TcpFrame, AMessageOf130FragmentsWrapsTheIndexAndIsReassembled) {
    const std::string payload = compressing_to(129 * 16369 + 100);
    const auto frames = compose({7, 9, 0}, payload);
    ASSERT_EQ(frames.size(), 130u);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // The index has seven bits: fragment 127 is followed by index 0, then 1, and the 130th has
        // index 2 with the last bit, 0x82.
        const std::uint8_t index = static_cast<std::uint8_t>((i + 1) % 128);
        EXPECT_EQ(fragment_byte(frames[i]), i + 1 == frames.size() ? (index | 0x80) : index) << i;
    }
    tcp_packet packet;
    const auto got = receive_in_pieces(packet, joined(frames), 5);
    ASSERT_EQ(got.size(), 1u);
    // Compared inside EXPECT_TRUE so that a failure does not print two megabytes.
    EXPECT_TRUE(got[0].payload == payload);
}

TEST(TcpFrame, ReceiveResynchronisesAndReassemblesOnlyWholeOrderedMessages) {
    const std::string a = std::string(40, 'a');
    const std::string b = std::string(30, 'b');
    const std::string c = std::string(20, 'c');
    const std::string good = frame(1, 100, 0x81, 0, a);
    struct Step {
        std::string bytes;
        std::vector<message> expected;
    };
    struct Case {
        // A length below 15 has no room for the header and one above 16384 is too long. Then the
        // marker LC is skipped and the search starts again; taking 16385 at its word would leave
        // the receiver waiting while the good frame sits unread.
        const char* name;
        // In the sequence switch case fragment 1 of sequence 5 is lost when 6 begins, so its late
        // fragment 2 has nothing to join and only a + c, 60 bytes, comes out.
        std::vector<Step> steps;
    } cases[] = {
        {"garbage before a frame is skipped", {{"xxLCzz\x01" + good, {{1, 100, 0, a}}}}},
        {"a header split across reads waits for its rest",
         {{good.substr(0, 7), {}}, {good.substr(7, 20), {}}, {good.substr(27), {{1, 100, 0, a}}}}},
        {"length 14 costs two bytes", {{frame(9, 9, 0x81, 0, "", 14) + good, {{1, 100, 0, a}}}}},
        {"length 16385 costs two bytes", {{frame(9, 9, 0x81, 0, "", 16385) + good, {{1, 100, 0, a}}}}},
        {"a first fragment with index 2 is dropped", {{frame(2, 5, 0x82, 0, b) + good, {{1, 100, 0, a}}}}},
        {"a sequence switch drops the partial message and starts anew",
         {{frame(2, 5, 0x01, 0, b) + frame(3, 6, 0x01, 0, a) + frame(3, 6, 0x82, 0, c) + frame(2, 5, 0x82, 0, b),
           {{3, 6, 0, a + c}}}}},
        {"an index gap drops the message", {{frame(2, 5, 0x01, 0, b) + frame(2, 5, 0x83, 0, b) + good, {{1, 100, 0, a}}}}},
        {"the identity is the first fragment's",
         {{frame(4, 8, 0x01, 0x0010, a) + frame(5, 8, 0x02, 0x0020, b) + frame(6, 8, 0x83, 0x0040, c),
           {{4, 8, 0x0010, a + b + c}}}}},
        {"sequence 0xFFFFFFFF reassembles like any other",
         {{frame(4, 0xFFFFFFFF, 0x01, 0, a) + frame(4, 0xFFFFFFFF, 0x82, 0, b), {{4, 0xFFFFFFFF, 0, a + b}}}}},
        {"an empty payload arrives empty", {{frame(3, 4, 0x81, 0, ""), {{3, 4, 0, ""}}}}},
        {"a compressed message is decompressed",
         {{frame(3, 4, 0x01, 1, compress(std::string(500, 'z')).substr(0, 5)) +
               frame(3, 4, 0x82, 1, compress(std::string(500, 'z')).substr(5)),
           {{3, 4, 1, std::string(500, 'z')}}}}},
        {"a declared size over the limit is refused and the next frame still comes",
         {{frame(3, 4, 0x81, 1, std::string("\xff\xff\xff\xff\x0f", 5) + "zzzz") + good, {{1, 100, 0, a}}}}},
        {"a corrupt compressed body is skipped and the next frame still comes",
         {{frame(3, 4, 0x81, 1, std::string("\x20\x00garbage", 9)) + good, {{1, 100, 0, a}}}}},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        // A new receiver for each case, but the same one for its steps: the rest of a split frame
        // has to be kept from one step to the next.
        tcp_packet packet;
        for (const Step& step : cs.steps) {
            packet.push(step.bytes.data(), step.bytes.size());
            EXPECT_EQ(pop_all(packet), step.expected);
        }
        EXPECT_TRUE(pop_all(packet).empty());
        // The same through receive(), which reads frames in the received block itself.
        tcp_packet receiver;
        for (const Step& step : cs.steps) {
            EXPECT_EQ(receive_all(receiver, step.bytes), step.expected);
        }
        EXPECT_TRUE(pop_all(receiver).empty());
    }
}

TEST(TcpFrame, ComposedMessagesAreTheFramesBackToBack) {
    // What a connection queues is exactly what compose() gives, frame after frame: the bytes on
    // the wire do not depend on which of the two built them.
    struct Case {
        const char* name;
        std::string payload;
        std::uint16_t flags;
    } cases[] = {
        {"empty", "", 0},
        {"at the threshold, plain", std::string(128, 'x'), 0x0010},
        {"above it, compressed", std::string(129, 'x'), 0x0011},
        {"one frame of noise", noise(16000), 0},
        {"noise just over one frame", noise(16384, 2), 0},
        {"noise over several frames", noise(70000, 3), 0x0100},
        {"compressible, large", std::string(3 << 20, 'q') + noise(100, 4), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const packetinfo_t info{0x00020201, 77, c.flags};
        std::string framed;
        for (const binbuffer& f : compose(info, c.payload)) framed += text(f);
        const binbuffer composed =
            tcp_packet::compose_message(info, c.payload.data(), static_cast<unsigned>(c.payload.size()));
        EXPECT_EQ(composed.size(), framed.size());
        EXPECT_TRUE(text(composed) == framed);
        tcp_packet receiver;
        // Compression adds bit 0 to the caller's flags: 0x0100 with 70000 bytes arrives as 0x0101,
        // while 0x0010 with 128 bytes stays as it is.
        EXPECT_EQ(receive_all(receiver, text(composed)),
                  (std::vector<message>{{info.id, info.seq,
                                         static_cast<std::uint16_t>(c.flags | (c.payload.size() > 128 ? 1 : 0)),
                                         c.payload}}));
    }
}

TEST(TcpFrame, ReceivedBlocksGiveTheirMessagesWhereverTheyAreCut) {
    // Blocks of random sizes, as receives hand them over; a delivery that stops keeps what is
    // left for the next block.
    std::string stream;
    std::vector<message> sent;
    for (std::uint32_t i = 0; i < 40; ++i) {
        // The first message, 100 bytes, stays plain and the others are packed. The noise grows to
        // 38983 bytes, three frames, while the runs of one letter shrink to far less than one.
        const std::string payload = i % 3 == 0 ? noise(100 + i * 997, i) : std::string(50 + i * 400, char('a' + i % 26));
        const packetinfo_t info{0x00020201 + i, i + 1, 0};
        stream += text(tcp_packet::compose_message(info, payload.data(), static_cast<unsigned>(payload.size())));
        sent.push_back({info.id, info.seq, static_cast<std::uint16_t>(payload.size() > 128 ? 1 : 0), payload});
    }
    for (const std::uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        tcp_packet packet;
        std::vector<message> got;
        for (std::size_t at = 0; at < stream.size();) {
            const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + random() % 40000);
            // In about one block of four the handler returns false after its first message, so the
            // messages behind it stay in the packet and must come out before those of later
            // blocks.
            const bool stop_early = random() % 4 == 0;
            packet.receive(stream.data() + at, static_cast<unsigned long>(n),
                           [&](const packetinfo_t& info, const binbuffer& payload) {
                               got.push_back({info.id, info.seq, info.flags, text(payload)});
                               return !stop_early;
                           });
            at += n;
        }
        for (auto& m : pop_all(packet)) got.push_back(std::move(m));
        EXPECT_EQ(got, sent);
    }
}

TEST(TcpFrame, MessagesOverTheSizeLimitAreDroppedWhole) {
    // Room for exactly three full fragments, 49107 bytes.
    const std::uint32_t limit = 3 * 16369;
    tcp_packet packet(limit);
    const std::string piece = noise(16369);
    const std::string small = "after";

    // Four fragments do not fit: the message goes, up to and with its last fragment.
    std::string wire;
    for (int i = 1; i <= 4; ++i) wire += frame(1, 50, static_cast<std::uint8_t>(i == 4 ? 0x84 : i), 0, piece);
    wire += frame(2, 51, 0x81, 0, small);
    EXPECT_EQ(receive_in_pieces(packet, wire, 1), (std::vector<message>{{2, 51, 0, small}}));

    // A message whose last fragment never comes costs no more than the limit, through the
    // index wrapping back to 1, until another message begins.
    wire.clear();
    for (int i = 1; i <= 300; ++i) wire += frame(1, 60, static_cast<std::uint8_t>(i % 128), 0, piece);
    // The first frame still has sequence 60 and the last bit: it ends the dropped message and must
    // not pass for a new one. Only 61 is delivered.
    wire += frame(1, 60, 0x81, 0, small) + frame(2, 61, 0x81, 0, small);
    EXPECT_EQ(receive_in_pieces(packet, wire, 2), (std::vector<message>{{2, 61, 0, small}}));

    // Exactly the limit is taken; a compressed body that would inflate past it is not.
    const std::string exact = noise(limit, 3);
    wire.clear();
    for (int i = 1; i <= 3; ++i) wire += frame(1, 70, static_cast<std::uint8_t>(i == 3 ? 0x83 : i), 0, exact.substr((i - 1) * 16369, 16369));
    // The packed body is small enough to be received; it is its inflated size, 49108, that is one
    // byte over.
    wire += frame(1, 71, 0x81, 1, compress(std::string(limit + 1, 'q'))) + frame(2, 72, 0x81, 0, small);
    const auto got = receive_in_pieces(packet, wire, 3);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].payload == exact);
    EXPECT_EQ(got[1], (message{2, 72, 0, small}));
}

TEST(TcpFrame, ClearForgetsUnreadBytesAndPartialMessages) {
    tcp_packet packet;
    // Leaves both kinds of state behind: fragment 1 of sequence 5 and the first 10 bytes of a
    // header.
    const std::string wire = frame(1, 5, 0x01, 0, "part") + frame(1, 6, 0x81, 0, "whole").substr(0, 10);
    packet.push(wire.data(), wire.size());
    EXPECT_TRUE(pop_all(packet).empty());
    packet.clear();
    // Had clear kept the partial message, "tail" would complete it as "parttail"; had it kept the
    // 10 bytes, they would be read as the start of the next frame.
    const std::string next = frame(1, 5, 0x82, 0, "tail") + frame(1, 7, 0x81, 0, "fresh");
    packet.push(next.data(), next.size());
    EXPECT_EQ(pop_all(packet), (std::vector<message>{{1, 7, 0, "fresh"}}));
}
