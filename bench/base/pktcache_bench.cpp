// The packet cache cutting a 100 MB received stream, fed in 16 KB receive blocks.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/support/bench_run.h"
#include "tests/base/frame_cache.h"

namespace {

// A smoke run's stream is 1 MB: making the 100 MB ones is most of its time.
const std::size_t kStreamBytes = bench_support::smoke_run() ? 1u << 20 : 100u << 20;
constexpr std::size_t kReceiveBlock = 16384;

enum class kind { mixed, small, garbled };

// Frames of mixed sizes, from a few bytes to nearly the limit, or small frames of 64 bytes;
// garbled: mixed frames with a run of stray bytes (with a false marker) in front of every
// tenth one.
std::string make_stream(kind k) {
    static const std::size_t sizes[] = {60, 200, 1500, 16000, 9, 4096, 700, 12000};
    std::string stream;
    stream.reserve(kStreamBytes + 32768);
    for (std::size_t i = 0; stream.size() < kStreamBytes; ++i) {
        if (k == kind::garbled && i % 10 == 0) stream += std::string("zzLC\x01\x00qq", 8);
        const std::size_t size = k == kind::small ? 60 : sizes[i % 8];
        stream += frame_cache::frame(std::string(size, static_cast<char>('a' + i % 20)));
    }
    return stream;
}

void cut_stream(benchmark::State& state, kind k) {
    const std::string stream = make_stream(k);
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    std::size_t frames = 0;
    for (auto _ : state) {
        frame_cache cache;
        frames = 0;
        for (std::size_t at = 0; at < stream.size(); at += kReceiveBlock) {
            cache.append(bytes + at, std::min(kReceiveBlock, stream.size() - at));
            std::int64_t length = 0;
            for (;;) {
                const unsigned char* f = cache.next(length);
                if (f) {
                    benchmark::DoNotOptimize(f);
                    ++frames;
                } else if (length != -1) {
                    break;
                }
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * stream.size()));
    state.counters["frames"] = static_cast<double>(frames);
}

void BM_PacketCacheMixedFrames(benchmark::State& state) { cut_stream(state, kind::mixed); }
void BM_PacketCacheSmallFrames(benchmark::State& state) { cut_stream(state, kind::small); }
void BM_PacketCacheGarbledStream(benchmark::State& state) { cut_stream(state, kind::garbled); }

BENCHMARK(BM_PacketCacheMixedFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacketCacheSmallFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PacketCacheGarbledStream)->Unit(benchmark::kMillisecond);

}  // namespace
