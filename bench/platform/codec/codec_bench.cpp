// Record copies between two snapshot layouts, and the encoding of the two heaviest
// packets: a 5,000-record history response and a snapshot push.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "base/binbuffer.h"
#include "platform/codec/dm_copy.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/dm_record.h"
#include "platform/codec/pkt/packets.h"

namespace {

// 40 items, whose order matters: the layouts below are made by reversing this list or by inserting
// at its middle.
const std::vector<unsigned short> snapshot_items = {
    101, 102, 103, 104, 105, 106, 107, 108, 111, 112, 131, 132, 133, 134, 135, 136, 137, 138, 139, 140,
    191, 192, 196, 198, 199, 201, 202, 203, 211, 212, 213, 214, 216, 221, 225, 229, 230, 231, 232, 320};

// Fills each record with bytes that depend on its index and offset, cut to 8 bits: byte 254 of
// record 3 is 257, stored as 1. The values are a pattern, not meaningful prices.
qen::rs::recordset make_set(const std::vector<unsigned short>& items, uint32_t records) {
    dm_rec_info info;
    info.append(items);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), records);
    rs.set_reccount(records);
    for (uint32_t i = 0; i < records; ++i) {
        unsigned char* r = rs.get_record_buffer(static_cast<int>(i));
        for (uint32_t b = 0; b < rs.get_recsize(); ++b) r[b] = static_cast<unsigned char>(i + b);
    }
    return rs;
}

// The destination orders its 40 fields differently and holds two items the source lacks.
std::vector<unsigned short> other_items() {
    // In reverse the first two items come last, so rend() - 2 leaves out 101 and 102. The list
    // runs from 320 down to 103, 38 items, and the two pushed below bring it back to 40.
    std::vector<unsigned short> items(snapshot_items.rbegin(), snapshot_items.rend() - 2);
    items.push_back(323);
    items.push_back(1000);
    return items;
}

// Both sets are built before the loop, and each iteration overwrites the same destination, so only
// the copy is timed.
void BM_CopyReorderedLayout100k(benchmark::State& state) {
    const qen::rs::recordset src = make_set(snapshot_items, 100000);
    qen::rs::recordset dst = make_set(other_items(), 100000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dm_copy_recordset(dst, 0, src, 0, 100000));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CopyReorderedLayout100k)->Unit(benchmark::kMillisecond);

// The inserted item falls between 140 and 191, leaving 20 source fields in order on each side of
// it.
void BM_CopySameOrderExtraFields100k(benchmark::State& state) {
    std::vector<unsigned short> items = snapshot_items;
    items.insert(items.begin() + 20, 323);  // one field in the middle breaks the run in two
    const qen::rs::recordset src = make_set(snapshot_items, 100000);
    qen::rs::recordset dst = make_set(items, 100000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dm_copy_recordset(dst, 0, src, 0, 100000));
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_CopySameOrderExtraFields100k)->Unit(benchmark::kMillisecond);

// A pushed snapshot lands one record at a time: the mapping must not be worked out per record.
void BM_CopyOneRecordReordered(benchmark::State& state) {
    // With a single record, any work done once per call is not spread over 100,000 records as
    // above and shows in full.
    const qen::rs::recordset src = make_set(snapshot_items, 1);
    qen::rs::recordset dst = make_set(other_items(), 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dm_copy_recordset(dst, 0, src, 0, 1));
    }
}
BENCHMARK(BM_CopyOneRecordReordered);

// The record arrives in the reordered layout and is set into one of snapshot_items, so 38 items
// are common to both. The target is made once and reused by each iteration.
void BM_SnapshotRecordTakenByItem(benchmark::State& state) {
    const qen::rs::recordset pushed = make_set(other_items(), 1);
    auto info = std::make_shared<dm_rec_info>();
    info->append(snapshot_items);
    dm_record snapshot(info);
    const qen::rs::record from = pushed.get_record(0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(snapshot.set_record(from));
    }
}
BENCHMARK(BM_SnapshotRecordTakenByItem);

// Ten items per record, with 214 ahead of 212, so the fields are not in ascending order. The count
// of 5000 in the range agrees with the records made below.
history_response_pkt2 history_sample() {
    history_response_pkt2 p;
    p.sym = {1, "600000"};
    p.type = 101;
    p.recovered = {qen::xdate(20040101), qen::xdate(20240101), 5000};
    p.server = p.recovered;
    p.before = make_set({102, 103, 104, 105, 107, 108, 211, 214, 212, 216}, 5000);
    return p;
}

memory_broadcast_pkt2 snapshot_sample() {
    memory_broadcast_pkt2 p;
    p.sym = {1, "600000"};
    p.rs = make_set(snapshot_items, 1);
    return p;
}

// The sample function is a template argument, so each packet type gets a benchmark function of its
// own, with its packet built once outside the timing.
template <class P, P (*sample)()>
void BM_Encode(benchmark::State& state) {
    P p = sample();
    for (auto _ : state) {
        // A new buffer for each iteration, so no output is left from the one before; its
        // construction and destruction are timed too.
        qen::binbuffer body;
        benchmark::DoNotOptimize(p.combine(body));
    }
}

// The counterpart of BM_Encode: the body is encoded once before the loop, and each iteration
// parses it into a new packet, whose construction and destruction count in the time.
template <class P, P (*sample)()>
void BM_Decode(benchmark::State& state) {
    P p = sample();
    qen::binbuffer body;
    p.combine(body);
    for (auto _ : state) {
        P received;
        benchmark::DoNotOptimize(received.parse(body.data(), body.size()));
    }
    // Bytes are those of the encoded body, not of the records it unpacks to.
    state.SetBytesProcessed(state.iterations() * body.size());
}

// Name replaces the templated function name in the report, which a benchmark filter then has to
// match.
BENCHMARK(BM_Encode<history_response_pkt2, history_sample>)->Name("HistoryResponse5000Encode");
BENCHMARK(BM_Decode<history_response_pkt2, history_sample>)->Name("HistoryResponse5000Decode");
BENCHMARK(BM_Encode<memory_broadcast_pkt2, snapshot_sample>)->Name("SnapshotBroadcastEncode");
BENCHMARK(BM_Decode<memory_broadcast_pkt2, snapshot_sample>)->Name("SnapshotBroadcastDecode");

}  // namespace
