// The packet catalogue: one class per message, named after it, carrying its packet id.
// A request's id with bit 31 set is its response's id; pushes have no request.
#pragma once

#include <cstdint>

#include "platform/codec/pkt/npktbase.h"
#include "platform/codec/pkt/packet_catalogue.h"
#include "platform/codec/pkt/packet_shapes.h"

namespace qen::net::pkt {

// A message class: its id and a body layout. Built empty, it carries its id with a zero
// sequence and flags (a packet to send); built from a received frame's identity, it keeps
// that sequence and those flags.
template <uint32_t Id, class Shape>
class packet : public Shape {
public:
    static constexpr uint32_t ID = Id;

    packet() : Shape(packetinfo_t{Id, 0, 0}) {}
    explicit packet(const packetinfo_t& received)
        : Shape(packetinfo_t{Id, received.seq, received.flags}) {}
};

// The four messages without a body.
class alive_request final : public packet<0x00000001, npktbase> { using packet::packet; };
class test_network_speed_request final : public packet<0x00000002, npktbase> { using packet::packet; };
class test_network_speed_response final : public packet<0x80000002, npktbase> { using packet::packet; };

}  // namespace qen::net::pkt

#define QEN_DECLARE_PACKET(cls, id, layout)                                 \
    class cls final : public qen::net::pkt::packet<id, qen::net::pkt::shape::layout> { \
    public:                                                                 \
        using packet::packet;                                               \
    };
QEN_PACKET_CATALOGUE(QEN_DECLARE_PACKET)
#undef QEN_DECLARE_PACKET
