// The frame layer alone: composing (snappy and fragmenting) and receiving (fed in pieces of
// random sizes, reassembled and decompressed), for payloads of 16 B, 1 KB, 16 KB and 1 MB,
// either shaped like quote records or incompressible (as the loopback benchmark sends, where
// the frame layer's own copies weigh more than snappy's work).
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "net/tcp_packet.h"

namespace {

// Payloads shaped like quote records: fixed-width fields, prices that move a little.
std::string record_like(std::size_t size) {
    std::mt19937 random(7);
    std::string s(size, '\0');
    std::uint32_t price = 100000;
    for (std::size_t i = 0; i < size; ++i) {
        if (i % 32 == 0) price += random() % 64;
        s[i] = static_cast<char>(i % 32 < 4 ? price >> (8 * (i % 4)) : i % 32 < 12 ? random() : i % 7);
    }
    return s;
}

std::string noise(std::size_t size) {
    std::mt19937 random(3);
    std::string s(size, '\0');
    for (char& c : s) c = static_cast<char>(random());
    return s;
}

std::string payload_of(const benchmark::State& state) {
    const auto size = static_cast<std::size_t>(state.range(0));
    return state.range(1) ? noise(size) : record_like(size);
}

void BM_FrameCompose(benchmark::State& state) {
    const std::string payload = payload_of(state);
    std::vector<qen::binbuffer> frames;
    for (auto _ : state) {
        qen::net::tcp_packet::compose({0x80020204, 1, 0}, payload.data(), static_cast<unsigned>(payload.size()), frames);
        benchmark::DoNotOptimize(frames.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}

void BM_FrameReceive(benchmark::State& state) {
    const std::string payload = payload_of(state);
    // Enough messages for some 8 MB of payload (at least 8), as one received stream.
    const std::size_t messages = std::max<std::size_t>(8, (8u << 20) / payload.size());
    std::string stream;
    std::vector<qen::binbuffer> frames;
    for (std::size_t m = 0; m < messages; ++m) {
        qen::net::tcp_packet::compose({0x80020204, static_cast<std::uint32_t>(m), 0}, payload.data(),
                                      static_cast<unsigned>(payload.size()), frames);
        for (const auto& f : frames) stream.append(reinterpret_cast<const char*>(f.data()), f.size());
    }
    std::mt19937 random(11);
    std::vector<std::size_t> pieces;
    for (std::size_t at = 0; at < stream.size();) {
        const std::size_t n = std::min<std::size_t>(stream.size() - at, 1 + random() % 16384);
        pieces.push_back(n);
        at += n;
    }
    std::size_t popped = 0;
    for (auto _ : state) {
        qen::net::tcp_packet packet;
        qen::binbuffer out;
        qen::net::packetinfo_t info;
        std::size_t at = 0;
        popped = 0;
        for (const std::size_t n : pieces) {
            packet.push(stream.data() + at, n);
            at += n;
            while (packet.pop(out, info)) ++popped;
        }
    }
    if (popped != messages) state.SkipWithError("messages lost");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * messages * payload.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages));
}

}  // namespace

BENCHMARK(BM_FrameCompose)->ArgsProduct({{16, 1024, 16384, 1 << 20}, {0, 1}})->ArgNames({"bytes", "noise"});
BENCHMARK(BM_FrameReceive)
    ->ArgsProduct({{16, 1024, 16384, 1 << 20}, {0, 1}})
    ->ArgNames({"bytes", "noise"})
    ->Unit(benchmark::kMillisecond);
