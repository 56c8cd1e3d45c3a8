/*
 * Measures the throughput of the two checksums over buffers filled before the timed loop, so that
 * only the checksum call counts towards the bytes per second.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "base/crc.h"
#include "bench/support/bench_run.h"

static void BM_Crc64Of64MB(benchmark::State& state)
{
    // A smoke run's buffer is 1 MB: filling 64 MB is most of its time.
    std::vector<unsigned char> data(bench_support::smoke_run() ? 1u << 20 : 64u << 20);
    // 131 is odd, so each stretch of 256 bytes holds every byte value once: 7, 138, 13, 144 and so
    // on.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 131 + 7);
    for (auto _ : state)
        benchmark::DoNotOptimize(qen::crc64(0, data.data(), data.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc64Of64MB)->Unit(benchmark::kMillisecond);

static void BM_Crc16(benchmark::State& state)
{
    std::vector<unsigned char> data(1 << 20, 0x5A);
    for (auto _ : state)
        benchmark::DoNotOptimize(qen::crc16(data.data(), static_cast<int>(data.size())));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}
BENCHMARK(BM_Crc16);
