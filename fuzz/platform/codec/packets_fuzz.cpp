// Decodes hostile bodies with every packet class. The first byte picks the class; a body
// that decodes is encoded again, and that encoding must decode too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/binbuffer.h"
#include "platform/codec/pkt/packets.h"

namespace {

template <class P>
void decode(const uint8_t* body, size_t len) {
    P packet;
    if (!packet.parse(body, static_cast<uint32_t>(len))) return;
    qen::binbuffer again;
    if (!packet.combine(again)) std::abort();
    P second;
    if (!second.parse(again.data(), again.size())) std::abort();
}

using decoder = void (*)(const uint8_t*, size_t);

constexpr decoder decoders[] = {
#define QEN_DECODER(cls, id, layout) &decode<cls>,
    QEN_PACKET_CATALOGUE(QEN_DECODER)
#undef QEN_DECODER
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const decoder d = decoders[data[0] % (sizeof decoders / sizeof decoders[0])];
    // A copy of exactly the body, so that any read past it is caught.
    const size_t len = size - 1;
    uint8_t* body = static_cast<uint8_t*>(std::malloc(len ? len : 1));
    if (len) std::memcpy(body, data + 1, len);
    d(body, len);
    std::free(body);
    return 0;
}
