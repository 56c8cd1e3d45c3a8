/*
 * Replaces the global new and delete operators so that a benchmark can read how much heap a piece
 * of code uses. The new forms lead to counted_allocation and the delete forms to counted_release,
 * which wrap malloc and free and update shared atomic totals. Relaxed order is enough because each
 * total is a separate number and guards no other data.
 */
#include "bench/support/allocation_counter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The replacements pair malloc with free, which the compiler cannot see through.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long> allocations{0};
// bytes only grows, while live also falls on release and peak keeps the highest live value since
// the last reset.
std::atomic<long long> bytes{0}, live{0}, peak{0};

void raise_peak(long long now) {
    long long seen = peak.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once another thread has stored a higher
    // peak: with now 150 and a rival 200, the 200 stays.
    while (now > seen && !peak.compare_exchange_weak(seen, now, std::memory_order_relaxed)) {
    }
}
}  // namespace

long allocation_count() { return allocations.load(std::memory_order_relaxed); }
long long allocated_bytes() { return bytes.load(std::memory_order_relaxed); }
long long live_bytes() { return live.load(std::memory_order_relaxed); }
long long peak_live_bytes() { return peak.load(std::memory_order_relaxed); }
void reset_peak_live_bytes() { peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed); }

namespace {
void* counted_allocation(std::size_t size) noexcept
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which operator new would take for a failure.
    void* p = std::malloc(size ? size : 1);
    if (p) {
        // The usable size is what free gives back, so live bytes balance without a header.
        const long long usable = static_cast<long long>(malloc_usable_size(p));
        bytes.fetch_add(usable, std::memory_order_relaxed);
        // fetch_add returns the earlier total, so adding usable gives the live size at this very
        // step, without a second load.
        raise_peak(live.fetch_add(usable, std::memory_order_relaxed) + usable);
    }
    return p;
}
void counted_release(void* p) noexcept
{
    // The size has to be read before free, while the block is still valid.
    if (p)
        live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}
}  // namespace

// Every form that plain delete may meet is replaced, so no block crosses allocators.
void* operator new(std::size_t size)
{
    if (void* p = counted_allocation(size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted_allocation(size); }
void operator delete(void* p) noexcept { counted_release(p); }
void operator delete[](void* p) noexcept { counted_release(p); }
void operator delete(void* p, std::size_t) noexcept { counted_release(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { counted_release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { counted_release(p); }
