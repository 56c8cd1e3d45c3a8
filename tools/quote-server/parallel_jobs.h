// Jobs run side by side on as many threads as the process may run on (its CPU affinity, so that
// a server confined to two cores uses two).
#pragma once

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace quote_server {

// Runs `job(0)` to `job(count - 1)`; true when every job returned true.
template <class Job>
bool for_each_in_parallel(size_t count, Job job)
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    const int cpus = sched_getaffinity(0, sizeof allowed, &allowed) == 0 ? CPU_COUNT(&allowed) : 1;
    const size_t workers = std::min<size_t>(static_cast<size_t>(std::max(cpus, 1)), std::max<size_t>(count, 1));
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            if (!job(i))
                ok = false;
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < workers; ++t)
        threads.emplace_back(work);
    work();
    for (auto& t : threads)
        t.join();
    return ok;
}

}  // namespace quote_server
