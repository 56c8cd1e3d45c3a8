// The frame receive cache over hostile byte streams fed in pieces of varying size: no
// message beyond the size limit, no read outside the bytes, and whatever a sender composes
// comes back whole.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "net/tcp_packet.h"

namespace {

constexpr std::uint32_t kLimit = 64 * 1024;  // small, so that the limit is reached

// Pushed and popped, or (odd seeds) read in place by receive(), as the connections do; both
// must deliver the same messages.
std::vector<std::pair<std::uint32_t, std::size_t>> receive(const std::uint8_t* data, std::size_t size,
                                                           std::uint8_t split_seed, bool in_place) {
    qen::net::tcp_packet packet(kLimit);
    std::uint32_t state = split_seed | 1u;
    qen::binbuffer payload;
    qen::net::packetinfo_t info;
    std::vector<std::pair<std::uint32_t, std::size_t>> got;
    const auto take = [&](const qen::net::packetinfo_t& i, const qen::binbuffer& p) {
        if (p.size() > kLimit) std::abort();
        got.emplace_back(i.seq, p.size());
        return true;
    };
    for (std::size_t at = 0; at < size;) {
        state = state * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(size - at, 1 + (state >> 16) % 4096);
        if (in_place) {
            packet.receive(data + at, n, take);
        } else {
            packet.push(data + at, n);
            while (packet.pop(payload, info)) take(info, payload);
        }
        at += n;
    }
    return got;
}

void round_trip(const std::uint8_t* data, std::size_t size) {
    const qen::net::packetinfo_t sent{0x80020204, static_cast<std::uint32_t>(size), 0x0102};
    std::vector<qen::binbuffer> frames;
    qen::net::tcp_packet::compose(sent, data, static_cast<unsigned>(size), frames);
    qen::net::tcp_packet packet;
    for (const auto& f : frames) packet.push(f.data(), f.size());
    qen::binbuffer payload;
    qen::net::packetinfo_t info;
    if (!packet.pop(payload, info) || payload.size() != size || info.id != sent.id || info.seq != sent.seq ||
        (size && std::memcmp(payload.data(), data, size) != 0) || packet.pop(payload, info)) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    if (data[0] == 0xFF) {
        round_trip(data + 1, size - 1);
    } else {
        if (receive(data + 1, size - 1, data[0], false) != receive(data + 1, size - 1, data[0], true)) std::abort();
    }
    return 0;
}
