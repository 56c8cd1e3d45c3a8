/*
 * Measures the record set in memory and its file form: field access by item number, copying,
 * appending and reading back. Apart from the two append benchmarks, which start empty, the data
 * comes from make_bars, and the read benchmarks save it to a temporary file first. Set-up and
 * removal of the files stay outside the timed loops. All of them share the layout from bar_layout,
 * so a change there moves every figure.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/recordset.h"
#include "base/rsfile.h"

using namespace qen::rs;

namespace {

// A day bar as the history series keep it: date, time, prices, volume and amount.
const std::vector<rs_fieldinfo_t>& bar_layout()
{
    // An entry starts with the item number that get_field_by_item looks up and ends with the
    // field's width in bytes; the nine widths add up to 44. The vector is static, so the pointer
    // callers take with f.data() stays valid.
    static const std::vector<rs_fieldinfo_t> fields = {
        {102, RS_DATE, 0, 4},   {101, RS_TIME, 0, 4},  {104, RS_INT32, 0, 4}, {107, RS_INT32, 0, 4},
        {108, RS_INT32, 0, 4},  {105, RS_INT32, 0, 4}, {211, RS_INT64, 0, 8}, {216, RS_DOUBLE, 0, 8},
        {323, RS_UINT32, 0, 4},
    };
    return fields;
}

// Writes only items 102, 105 and 216 of each bar. Item 105 counts up from 1000, so bar 9999 holds
// 10999, and item 216 grows by 1.5 per bar.
recordset make_bars(int count)
{
    const auto& f = bar_layout();
    recordset set(static_cast<uint16_t>(f.size()), f.data(), static_cast<uint32_t>(count));
    // The count is set before the loop because get_record(i) is then used for every index below
    // it.
    set.set_reccount(static_cast<uint32_t>(count));
    for (int i = 0; i < count; ++i) {
        record r = set.get_record(i);
        r.get_field_by_item(102).set(qen::xdate(20240101));
        r.get_field_by_item(105).set(1000 + i);
        r.get_field_by_item(216).set(i * 1.5);
    }
    return set;
}

// Each caller passes a file name of its own, so the benchmarks do not overwrite one another's file
// in the shared temporary directory.
std::string bench_path(const char* name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

}  // namespace

// Reading one field of every record by item number, converted to the caller's type.
static void BM_FieldGetByItem(benchmark::State& state)
{
    const recordset set = make_bars(10000);
    for (auto _ : state) {
        int64_t sum = 0;
        for (int i = 0; i < 10000; ++i) {
            int close = 0;
            set.get_record(i).get_field_by_item(105).get(close);
            sum += close;
        }
        // Using the sum keeps the compiler from dropping the reads; over these bars it comes to
        // 59,995,000 in each pass.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FieldGetByItem);

static void BM_FieldSetDoubleByItem(benchmark::State& state)
{
    recordset set = make_bars(10000);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            set.get_record(i).get_field_by_item(216).set(i * 0.5);
        // Nothing reads the set afterwards, so this makes the compiler treat the stores as needed.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_FieldSetDoubleByItem);

// Copying records between two record sets field by field, matched by item number, the way
// a series is filled from a packet of another layout.
static void BM_RecordCopyByItem(benchmark::State& state)
{
    // Both sets have the same layout here, so each item number is present on both sides. One
    // record costs nine field copies and eighteen lookups, yet it counts as one item in the rate.
    const recordset from = make_bars(10000);
    recordset to = make_bars(10000);
    const auto& f = bar_layout();
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const record src = from.get_record(i);
            const record dst = to.get_record(i);
            for (const rs_fieldinfo_t& info : f)
                dst.get_field_by_item(info.itemno).copy(src.get_field_by_item(info.itemno));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RecordCopyByItem);

// Same data as BM_RecordCopyByItem but one copy call per record, so the gap between the two
// results is the price of going field by field.
static void BM_RecordCopyWhole(benchmark::State& state)
{
    const recordset from = make_bars(10000);
    recordset to = make_bars(10000);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i)
            to.get_record(i).copy(from.get_record(i));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RecordCopyWhole);

static void BM_RecordSetAppend(benchmark::State& state)
{
    const auto& f = bar_layout();
    for (auto _ : state) {
        // Starts from 0 records inside the timed loop, so the growth of the storage is part of the
        // result. Each append(1) must come before get_record(i), which addresses the record just
        // added.
        recordset set(static_cast<uint16_t>(f.size()), f.data(), 0);
        for (int i = 0; i < 10000; ++i) {
            set.append(1);
            set.get_record(i).get_field_by_item(105).set(i);
        }
        benchmark::DoNotOptimize(set.get_reccount());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RecordSetAppend);

// Appending records one by one to a file, each flushed (record and header written).
static void BM_RsFileAppend(benchmark::State& state)
{
    const std::string path = bench_path("qen_bench_append.rs");
    const auto& f = bar_layout();
    rsfile file;
    file.create(path.c_str(), static_cast<uint16_t>(f.size()), f.data());
    int i = 0;
    for (auto _ : state) {
        file.begin_append();
        // The file's get_field takes a position, not an item number, so the item is translated on
        // every append and that cost is timed too.
        file.get_field(file.get_fieldinfo_pos(105)).set(i++);
        benchmark::DoNotOptimize(file.flush());
        // The library picks the number of iterations, so the file is emptied at 100000 records to
        // bound its size; the pause keeps the truncation out of the time.
        if (file.get_reccount() >= 100000) {
            state.PauseTiming();
            file.truncate(0);
            state.ResumeTiming();
        }
    }
    file.close();
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RsFileAppend);

// Reading a file of 100000 records in blocks of state.range(0) records.
static void BM_RsFileBlockRead(benchmark::State& state)
{
    const std::string path = bench_path("qen_bench_blocks.rs");
    make_bars(100000).save(path.c_str());
    rsfile file(true);
    file.open(path.c_str());
    const int per_block = static_cast<int>(state.range(0));
    for (auto _ : state) {
        qen::binbuffer block;
        int64_t records = 0;
        for (file.first(); !file.eof();) {
            const int n = file.get_record_block(block, per_block);
            // The loop header has no step, so a block of 0 records would leave the position
            // unchanged and the loop would never end.
            if (n == 0)
                break;
            records += n;
            // Advances by the records actually read, as the last block is short: at 256 per block,
            // 390 full blocks cover 99840 records and the last one holds 160.
            file.moveto(file.recno() + static_cast<uint32_t>(n));
        }
        benchmark::DoNotOptimize(records);
    }
    // The 100000 must match the count given to make_bars above, and the record size is asked for
    // while the file is still open.
    state.SetBytesProcessed(state.iterations() * int64_t{100000} * file.get_recsize());
    file.close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_RsFileBlockRead)->Arg(256)->Arg(4096);

// Reads the same 100000 bars as the block benchmark but in one call, including the making and
// release of a record set in each pass.
static void BM_RsFileToRecordSet(benchmark::State& state)
{
    const std::string path = bench_path("qen_bench_whole.rs");
    make_bars(100000).save(path.c_str());
    rsfile file(true);
    file.open(path.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(file.to_recordset().get_reccount());
    state.SetBytesProcessed(state.iterations() * int64_t{100000} * file.get_recsize());
    file.close();
    std::filesystem::remove(path);
}
BENCHMARK(BM_RsFileToRecordSet);
