// The client's event queue: four producer threads pushing, one consumer taking 32 at a time, as
// the event dispatcher does.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "base/evtbase.h"
#include "dmc/dmc_evtque.h"

namespace {

struct bench_event : qen::evt::evtbase {
    bench_event() : evtbase(20001) {}
};

// One iteration moves `events` events from 4 producers through the queue to the consumer.
void BM_EventQueueFourProducersOneConsumer(benchmark::State& state)
{
    constexpr int producers = 4;
    const int events = static_cast<int>(state.range(0));
    const auto evt = std::make_shared<bench_event>();
    for (auto _ : state) {
        dmc_evtque queue;
        std::vector<std::thread> threads;
        for (int p = 0; p < producers; ++p) {
            threads.emplace_back([&] {
                for (int i = 0; i < events / producers; ++i)
                    queue.push(evt);
            });
        }
        std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
        int taken = 0;
        while (taken < events / producers * producers) {
            if (queue.pop(batch, 32))
                taken += static_cast<int>(batch.size());
            else
                std::this_thread::yield();
        }
        for (auto& t : threads)
            t.join();
    }
    state.SetItemsProcessed(state.iterations() * events);
}
BENCHMARK(BM_EventQueueFourProducersOneConsumer)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Push and bulk pop on one thread: the cost of the queue itself without contention.
void BM_EventQueuePushPop32(benchmark::State& state)
{
    dmc_evtque queue;
    const auto evt = std::make_shared<bench_event>();
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i)
            queue.push(evt);
        queue.pop(batch, 32);
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_EventQueuePushPop32);

}  // namespace
