// The event dispatcher under a steady stream: a producer thread pushes events into the client's
// queue at a fixed rate for a few seconds while 20 windows, each with a receiver subscribed to
// the kind, take one event per QEN_XWM_RECEIVE_EVENT on this (the UI) thread. Reported: events
// per second that reached the windows, the delay from PushEvent to the window's PopEvent (p50,
// p99, of the events that arrived), the events still waiting when the run ended and the events
// the client's queue dropped or the stop at the end cut from the batch in hand.
#include <benchmark/benchmark.h>

#include "app/shell/event_man.h"
#include "app/shell/shell_messages.h"
#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "platform/winui/testing.h"
#include "platform/winui/winui.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

using steady = std::chrono::steady_clock;

constexpr int kReceivers = 20;
constexpr std::uint32_t kKind = 20002;
constexpr auto kRun = std::chrono::seconds(6);
constexpr auto kDrain = std::chrono::seconds(2);

struct StampedEvent : qen::evt::evtbase {
    StampedEvent() : evtbase(kKind), pushed(steady::now()) {}
    steady::time_point pushed;
};

class ReceivingWnd : public CWnd {
public:
    ReceivingWnd() : receiver(this) { receiver.Subscribe(kKind); }

    CEventReceiver receiver;
    std::vector<double> delays_ms;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == QEN_XWM_RECEIVE_EVENT) {
            std::shared_ptr<qen::evt::evtbase> e;
            if (receiver.PopEvent(e))
                delays_ms.push_back(std::chrono::duration<double, std::milli>(
                                        steady::now() - static_cast<StampedEvent&>(*e).pushed)
                                        .count());
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

void DrainClientQueue() {
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    while (DmcApi::PopEvent(batch, 1000)) {}
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * v.size()))];
}

void BM_DispatchToTwentyWindows(benchmark::State& state) {
    qen::winui::testing::EnsureApplication();
    const auto rate = state.range(0);
    std::int64_t pushed = 0;
    for (auto _ : state) {
        DrainClientQueue();
        std::vector<std::unique_ptr<ReceivingWnd>> windows;
        CEventMan man;
        for (int i = 0; i < kReceivers; ++i) {
            windows.push_back(std::make_unique<ReceivingWnd>());
            windows.back()->CreateEx(0, nullptr, L"r", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr);
            man.AddReceiver(&windows.back()->receiver);
        }
        man.Start();

        std::atomic<bool> done{false};
        const auto start = steady::now();
        std::thread producer([&] {
            const auto total = static_cast<std::int64_t>(rate * std::chrono::duration<double>(kRun).count());
            for (std::int64_t n = 0; n < total;) {
                const double elapsed = std::chrono::duration<double>(steady::now() - start).count();
                for (const auto due = std::min(total, static_cast<std::int64_t>(elapsed * rate)); n < due; ++n)
                    DmcApi::PushEvent(std::make_shared<StampedEvent>());
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            pushed = total;
            done = true;
        });
        const auto delivered = [&] { return static_cast<std::int64_t>(windows.back()->delays_ms.size()); };
        while (!done) qen::winui::testing::Pump(5);
        producer.join();
        const auto drain_end = steady::now() + kDrain;
        while (delivered() < pushed && steady::now() < drain_end) qen::winui::testing::Pump(5);
        const double seconds = std::chrono::duration<double>(steady::now() - start).count();
        man.Stop();

        std::vector<std::shared_ptr<qen::evt::evtbase>> left;
        std::int64_t queued = 0;
        while (DmcApi::PopEvent(left, 1000)) queued += static_cast<std::int64_t>(left.size());
        const std::int64_t waiting = queued + windows.back()->receiver.GetCount();
        state.counters["pushed_per_s"] = static_cast<double>(rate);
        state.counters["delivered_per_s"] = static_cast<double>(delivered()) / seconds;
        state.counters["p50_ms"] = Percentile(windows.back()->delays_ms, 0.50);
        state.counters["p99_ms"] = Percentile(windows.back()->delays_ms, 0.99);
        state.counters["waiting_at_end"] = static_cast<double>(waiting);
        state.counters["dropped_or_cut_by_stop"] = static_cast<double>(pushed - delivered() - waiting);
        for (auto& w : windows) w->DestroyWindow();
        qen::winui::testing::Pump();
    }
}
BENCHMARK(BM_DispatchToTwentyWindows)->Arg(1000)->Arg(5000)->Arg(20000)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace
