// The base of every packet class and the packet identity carried in a frame header.
#pragma once

#include <cstdint>

namespace qen {
class binbuffer;
class binreader;
class binwriter;
}  // namespace qen

namespace qen::net {

// The frame header's view of one message. The high 16 bits of an id name the packet
// group; a response's id is its request's id with bit 31 set.
struct packetinfo_t {
    uint32_t id = 0;
    uint32_t seq = 0;
    uint16_t flags = 0;
};

}  // namespace qen::net

namespace qen::net::pkt {

class npktbase {
public:
    npktbase() = default;
    explicit npktbase(const packetinfo_t& info) : info(info) {}
    virtual ~npktbase() = default;

    // Decodes a body; false when the bytes are not a body of this packet (truncated,
    // over-long or malformed). The fields may then hold a partial decode.
    virtual bool parse(const void* body, uint32_t len);
    // Encodes the body into a new buffer handed to the caller; false (out untouched) when
    // the body cannot be encoded.
    virtual bool combine(qen::binbuffer& out);

    // The body coding of the class; the base's is the empty body.
    virtual bool _parse(qen::binreader& reader);
    virtual bool _combine(qen::binwriter& writer);

    packetinfo_t info;
};

}  // namespace qen::net::pkt
