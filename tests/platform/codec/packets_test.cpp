/*
 * Checks how packets are turned into body bytes with combine and read back with parse. The packet
 * catalogue is a macro that applies another macro to each class, so a class added there is tested
 * without a change here. Sample values go through a round trip, and cut or lengthened bodies must
 * be refused. Other tests fix the rules for ids, the exact bytes of a few bodies, and the refusal
 * of lengths and counts that do not fit the body.
 */
#include "platform/codec/pkt/packets.h"

#include <gtest/gtest.h>

#include <set>

#include "base/binstream.h"
#include "sample_values.h"

namespace {

using qen::net::packetinfo_t;

std::vector<unsigned char> body_of(qen::net::pkt::npktbase& p) {
    qen::binbuffer out;
    EXPECT_TRUE(p.combine(out));
    return std::vector<unsigned char>(out.data(), out.data() + out.size());
}

// Every class with a body: sample values survive combine and parse into a packet built
// from the received identity; every strict prefix of the body and the body with one more
// byte are refused.
template <class P>
void check_round_trip(const char* name) {
    // Decided at compile time: for a class without fields() the whole check is dropped, so that
    // class need not compile with the calls below.
    if constexpr (requires(P p) { p.fields(); }) {  // the bodiless classes: see below
    SCOPED_TRACE(name);
    P sent;
    EXPECT_EQ(sent.info.id, P::ID);
    EXPECT_EQ(sent.info.seq, 0u);
    sample::fill_fields(sent.fields());
    const std::vector<unsigned char> body = body_of(sent);
    // The prefix loop below would check nothing for an empty body.
    ASSERT_FALSE(body.empty());

    // The identity carries a foreign id on purpose. The packet must keep its class's own id and
    // take over only the sequence number and the flags.
    P received(packetinfo_t{0x12345678, 4242, 0x8001});
    EXPECT_EQ(received.info.id, P::ID);
    EXPECT_EQ(received.info.seq, 4242u);
    EXPECT_EQ(received.info.flags, 0x8001);
    ASSERT_TRUE(received.parse(body.data(), static_cast<uint32_t>(body.size())));
    EXPECT_TRUE(sample::same_fields(sent.fields(), received.fields()));
    // Encoding the parsed packet again must give the same bytes, a check that does not depend on
    // same_fields.
    EXPECT_EQ(body_of(received), body);

    for (std::size_t len = 0; len < body.size(); ++len) {
        // A copy of exactly len bytes, so that reading past it shows under the sanitizer.
        std::vector<unsigned char> cut(body.begin(), body.begin() + len);
        // A new packet for each length, so that nothing left from an earlier parse can affect the
        // result.
        P p;
        EXPECT_FALSE(p.parse(cut.data(), static_cast<uint32_t>(len))) << "prefix of " << len;
    }
    std::vector<unsigned char> longer = body;
    longer.push_back(0);
    P p;
    EXPECT_FALSE(p.parse(longer.data(), static_cast<uint32_t>(longer.size())));
    }
}

TEST(Packets, EveryClassRoundTripsAndRefusesTruncatedAndOverlongBodies) {
#define QEN_CHECK(cls, id, layout) check_round_trip<cls>(#cls);
    QEN_PACKET_CATALOGUE(QEN_CHECK)
#undef QEN_CHECK
}

TEST(Packets, IdsAreUniqueAndResponsesMirrorTheirRequests) {
    std::set<uint32_t> ids;
// The insertion reports false when the id is already in the set, and the message then names the
// second class that uses it.
#define QEN_ID(cls, id, layout) EXPECT_TRUE(ids.insert(cls::ID).second) << #cls;
    QEN_PACKET_CATALOGUE(QEN_ID)
#undef QEN_ID
    for (uint32_t id : ids) {
        // The top bit marks a response and the 15 bits below it are the group: 0x80010001 is a
        // response in group 1 and needs the request 0x00010001. A request without a response is
        // accepted.
        const uint32_t group = (id >> 16) & 0x7FFF;
        EXPECT_TRUE(group >= 1 && group <= 3) << std::hex << id;
        if (id & 0x80000000u) {
            EXPECT_TRUE(ids.count(id & 0x7FFFFFFFu)) << std::hex << id;
        }
    }
}

TEST(Packets, BodiesWithoutFieldsEncodeEmptyAndAcceptAnything) {
    qen::net::pkt::alive_request alive;
    qen::net::pkt::test_network_speed_request speed_request;
    qen::net::pkt::test_network_speed_response speed_response(packetinfo_t{0, 9, 4});
    logout_response_pkt1 logout;
    EXPECT_EQ(alive.info.id, 0x00000001u);
    EXPECT_EQ(speed_request.info.id, 0x00000002u);
    EXPECT_EQ(speed_response.info.id, 0x80000002u);
    EXPECT_EQ(speed_response.info.seq, 9u);
    // These packets ignore whatever body arrives, including a null pointer with length zero.
    const unsigned char junk[] = {1, 2, 3};
    for (qen::net::pkt::npktbase* p :
         std::initializer_list<qen::net::pkt::npktbase*>{&alive, &speed_request, &speed_response, &logout}) {
        EXPECT_TRUE(body_of(*p).empty());
        EXPECT_TRUE(p->parse(junk, sizeof junk));
        EXPECT_TRUE(p->parse(nullptr, 0));
    }
}

// The wire layout itself, so that both ends keep agreeing on it.
TEST(Packets, BodyLayoutIsLittleEndianInFieldOrder) {
    market_status_broadcast_pkt2 status;
    status.market = 0x0A;
    // 20240315 is 0x0134D7BB, sent as BB D7 34 01; the time 93000 is 0x00016B48, sent as 48 6B 01
    // 00.
    status.date = qen::xdate(20240315);
    status.time = qen::xtime(93000);
    status.status = 2;
    EXPECT_EQ(body_of(status), (std::vector<unsigned char>{0x0A, 0xBB, 0xD7, 0x34, 0x01,
                                                           0x48, 0x6B, 0x01, 0x00, 0x02}));

    register_symbol_request_pkt2 reg;
    // A vector starts with a 32-bit count, here 1. The symbol follows as one byte, the length 6 in
    // one byte, and the six characters without a closing zero.
    reg.syms = {{1, "600000"}};
    EXPECT_EQ(body_of(reg), (std::vector<unsigned char>{1, 0, 0, 0, 1, 6, '6', '0', '0', '0', '0', '0'}));

    history_request_pkt2 history;
    history.sym = {2, "1"};
    history.type = 101;
    history.mode = 1;
    // Sent as four FF bytes. The 24 zero bytes after them are fields left at their defaults, up to
    // the local count of 7.
    history.count = -1;
    history.local.count = 7;
    EXPECT_EQ(body_of(history),
              (std::vector<unsigned char>{2, 1, '1', 101, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}));
}

// The type of each argument decides how many bytes are written, so callers spell out uint8_t and
// uint32_t. The values are written from left to right.
std::vector<unsigned char> encoded(auto&&... values) {
    qen::binwriter w;
    (w.write(values), ...);
    return std::vector<unsigned char>(w.buffer(), w.buffer() + w.len());
}

// Lengths and counts that claim more than the body holds are refused before any allocation.
TEST(Packets, HostileLengthsAndImagesAreRefused) {
    const qen::rs::recordset good = sample::records(2, 0);
    const std::vector<unsigned char> image(good.get_data().data(),
                                           good.get_data().data() + good.get_data_lenght());
    // A snapshot response body: symbol, then the record-set image with its length.
    auto snapshot_body = [](const std::vector<unsigned char>& img) {
        // The length written is always that of the given image, damaged or not, so a refusal must
        // come from the image's own contents.
        std::vector<unsigned char> body = encoded(uint8_t{1}, std::string("600000"),
                                                  static_cast<uint32_t>(img.size()));
        body.insert(body.end(), img.begin(), img.end());
        return body;
    };
    // Overwrites bytes in a copy and keeps the size. In the cases below offset 0 is the head
    // length, 6 the record count, 10 the record size, and the field descriptors start at 14.
    auto patched = [&image](std::size_t at, std::vector<unsigned char> bytes) {
        std::vector<unsigned char> img = image;
        std::copy(bytes.begin(), bytes.end(), img.begin() + at);
        return img;
    };
    std::vector<unsigned char> spare = image;
    spare.push_back(0);

    struct hostile {
        const char* what;
        std::vector<unsigned char> body;
    };
    const std::vector<hostile> snapshot_cases = {
        {"image length past the body", encoded(uint8_t{1}, std::string("600000"), uint32_t{1000})},
        {"record count past the image", snapshot_body(patched(6, {0xFF, 0xFF, 0, 0}))},
        {"field past the record", snapshot_body(patched(14 + 3, {0xFF, 0x00}))},
        {"head shorter than its descriptors", snapshot_body(patched(0, {14, 0}))},
        {"record size zero", snapshot_body(patched(10, {0, 0}))},
        {"spare bytes after the records", snapshot_body(spare)},
        {"image shorter than a header", snapshot_body({14, 0, 0})},
        {"code length past the body", encoded(uint8_t{1}, uint8_t{255}, uint32_t{0xFFFFFFFF}, uint8_t{'6'})},
    };
    std::vector<unsigned char> body = snapshot_body(image);
    // The undamaged image must be accepted first; without that, the refusals below could have some
    // other cause.
    ASSERT_TRUE(act_memory_response_pkt2().parse(body.data(), static_cast<uint32_t>(body.size())));
    for (const hostile& c : snapshot_cases) {
        SCOPED_TRACE(c.what);
        body = c.body;
        EXPECT_FALSE(act_memory_response_pkt2().parse(body.data(), static_cast<uint32_t>(body.size())));
    }

    // Vectors: a count that the remaining bytes cannot hold, even at one byte per element.
    for (uint32_t count : {0xFFFFFFFFu, 0x10000000u, 3u}) {
        SCOPED_TRACE(count);
        // Eight bytes follow the count. A count of 3 would fit at one byte per element, so
        // refusing it depends on noticing the end of the body while the elements are read.
        body = encoded(count, uint8_t{1}, std::string("600000"));  // room for one symbol only
        EXPECT_FALSE(register_symbol_request_pkt2().parse(body.data(), static_cast<uint32_t>(body.size())));
        EXPECT_FALSE(notify_list_response_pkt3().parse(body.data(), static_cast<uint32_t>(body.size())));
    }
}

}  // namespace
