/*
 * Measures filling and querying the in-memory dataset and writing the file-backed one, with the
 * same 48-byte record throughout. The table from filled() is the timed work of the insert
 * benchmark but only the input of the lookup one, so a change to its ids affects both.
 */
#include "base/dataset.h"
#include "base/dsfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

const unsigned char kRecord[48] = {1, 2, 3};

// Ids run 0, 3, 6 up to 3(n - 1), which leaves two absent ids after each stored one.
qen::ds::dataset filled(uint64_t n) {
    qen::ds::dataset t;
    for (uint64_t i = 0; i < n; ++i) t.insert(i * 3, kRecord, sizeof(kRecord));
    return t;
}

// Inserts in id order append to the index; the buffers grow by steps, not per insert.
void BM_DatasetInsertInOrder(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(filled(static_cast<uint64_t>(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DatasetInsertInOrder)->Arg(1000)->Arg(100000);

void BM_DatasetLookup(benchmark::State& state) {
    const uint64_t n = static_cast<uint64_t>(state.range(0));
    const qen::ds::dataset t = filled(n);
    uint64_t id = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(t.get_index_by_id(id));
        // The stride leaves remainder 2 when divided by 3, so exactly one lookup in three hits:
        // with n = 1000 the ids go 0 (hit), 1919, 838, 2757 (hit).
        id = (id + 7919) % (3 * n);
    }
}
BENCHMARK(BM_DatasetLookup)->Arg(1000)->Arg(100000);

// Appending records to a file and compacting it on close.
void BM_DsfileInsertAndClose(benchmark::State& state) {
    const std::string path = "/tmp/dataset_bench_" + std::to_string(::getpid()) + ".ds";
    for (auto _ : state) {
        qen::ds::dsfile f;
        f.create(path.c_str());
        for (int64_t i = 0; i < state.range(0); ++i) f.insert(static_cast<uint64_t>(i), kRecord, sizeof(kRecord));
        f.close();
    }
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DsfileInsertAndClose)->Arg(1000);

}  // namespace
