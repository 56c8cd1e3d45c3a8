// Drives a begun download engine over the loopback server to its end: takes in the client's
// events, moves the injected clock and ticks the engine once a wall second, as the download
// window's timer does. It gives up when no request was done for `stall_limit`.
#pragma once

#include "app/account/download_engine.h"
#include "base/clock.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_events.h"

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace download_bench {

// True when the run stalled.
inline bool RunToEnd(CDownloadEngine& engine, qen::manual_clock& clock, std::chrono::seconds stall_limit)
{
    auto last_tick = std::chrono::steady_clock::now(), last_progress = last_tick;
    int32_t done_before = engine.GetDone();
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    while (!engine.IsComplete()) {
        batch.clear();
        if (DmcApi::PopEvent(batch, 256)) {
            for (const auto& e : batch) engine.OnEvent(*e);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - last_tick >= std::chrono::seconds(1)) {
            last_tick = now;
            clock.advance(std::chrono::seconds(1));
            engine.Tick();
        }
        if (engine.GetDone() != done_before) {
            done_before = engine.GetDone();
            last_progress = now;
        }
        if (now - last_progress > stall_limit) return true;
    }
    return false;
}

}  // namespace download_bench
