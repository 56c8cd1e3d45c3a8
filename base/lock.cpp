#include "base/lock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <new>

namespace qen::lock {

namespace {

constexpr int kSpinCount = 1024;

std::chrono::milliseconds as_ms(unsigned long timeout_ms) {
    return std::chrono::milliseconds(static_cast<std::int64_t>(timeout_ms));
}

}  // namespace

// ---- spin_lock

// A recursive lock: the word is 0 free, 1 held, 2 held with sleepers. The holder is known by a
// per-thread token, so that taking it again, the common case of a nested call, touches no
// shared word; a free lock is taken with one exchange.
class spin_lock::_impl {
public:
    void lock() {
        const std::uintptr_t me = self();
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return;
        }
        bool taken = try_take();
        for (int i = 0; !taken && i < kSpinCount; ++i) taken = try_take();
        if (!taken) sleep_until_taken();
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
    }

    bool trylock() {
        const std::uintptr_t me = self();
        if (m_owner.load(std::memory_order_relaxed) == me) {
            ++m_depth;
            return true;
        }
        if (!try_take()) return false;
        m_owner.store(me, std::memory_order_relaxed);
        m_depth = 1;
        return true;
    }

    void unlock() {
        if (--m_depth > 0) return;
        m_owner.store(0, std::memory_order_relaxed);
        if (m_word.exchange(0, std::memory_order_release) == 2) m_word.notify_one();
    }

private:
    static std::uintptr_t self() {
        // Static thread storage: the token is read on every take, and the general model would make
        // that a call into the loader. The base library is linked by the programs, not loaded later.
        static thread_local const char token __attribute__((tls_model("initial-exec"))) = 0;
        return reinterpret_cast<std::uintptr_t>(&token);
    }

    bool try_take() {
        std::uint32_t free = 0;
        return m_word.load(std::memory_order_relaxed) == 0 &&
               m_word.compare_exchange_strong(free, 1, std::memory_order_acquire);
    }

    // Marks the lock as having sleepers and sleeps until it is handed over free.
    void sleep_until_taken() {
        while (m_word.exchange(2, std::memory_order_acquire) != 0) m_word.wait(2, std::memory_order_relaxed);
    }

    std::atomic<std::uint32_t> m_word{0};
    std::atomic<std::uintptr_t> m_owner{0};  // the holder's token, 0 when free
    int m_depth = 0;                         // written by the holder only
};

spin_lock::spin_lock() : m_impl(new (std::nothrow) _impl) {}
spin_lock::spin_lock(const spin_lock&) : lockbase(), m_impl(new (std::nothrow) _impl) {}
spin_lock::~spin_lock() = default;

void spin_lock::lock() {
    if (m_impl) m_impl->lock();
}

bool spin_lock::trylock() { return m_impl && m_impl->trylock(); }

void spin_lock::unlock() {
    if (m_impl) m_impl->unlock();
}

// ---- rwlock

class rwlock::_impl {
public:
    virtual ~_impl() = default;

    // A reader that finds the gate open and no writer in takes the lock with one atomic step:
    // that is what passing the open gate and counting itself in amounts to. Everyone else goes
    // through the gate.
    bool readlock(unsigned long timeout_ms) {
        std::uint32_t word = m_word.load();
        while ((word & (kGate | kWriting)) == 0) {
            if (m_word.compare_exchange_weak(word, word + 1)) return true;
        }
        return enter(timeout_ms, [](std::uint32_t w) { return (w & kWriting) == 0; },
                     [](std::uint32_t w) { return w + 1; });
    }

    bool writelock(unsigned long timeout_ms) {
        return enter(timeout_ms, [](std::uint32_t w) { return (w & (kWriting | kReaders)) == 0; },
                     [](std::uint32_t w) { return w | kWriting; });
    }

    void release() {
        std::uint32_t word = m_word.load();
        for (;;) {
            std::uint32_t next;
            if ((word & kReaders) != 0) {
                next = word - 1;
            } else if ((word & kWriting) != 0) {
                next = word & ~kWriting;
            } else {
                return;  // free: nothing to release
            }
            if (m_word.compare_exchange_weak(word, next)) break;
        }
        wake();
    }

private:
    // The lock word: the entry gate, the writer, and the number of readers.
    static constexpr std::uint32_t kGate = 1u << 31, kWriting = 1u << 30, kReaders = kWriting - 1;

    // Passes the entry gate, waits while the lock is not available to this kind of holder,
    // then takes it. The gate is held through the wait: that is what gives writers priority.
    template <class Available, class Take>
    bool enter(unsigned long timeout_ms, Available available, Take take) {
        std::unique_lock lock(m_mutex);
        if (!wait(lock, timeout_ms, [this] { return (m_word.load() & kGate) == 0; })) return false;
        m_word.fetch_or(kGate);
        const bool ok = wait(lock, timeout_ms, [&] { return available(m_word.load()); });
        std::uint32_t word = m_word.load();
        while (!m_word.compare_exchange_weak(word, (ok ? take(word) : word) & ~kGate)) {
        }
        lock.unlock();
        m_changed.notify_all();
        return ok;
    }

    // Waits under the mutex until `ready`, counted among the waiters that a release must wake.
    template <class Ready>
    bool wait(std::unique_lock<std::mutex>& lock, unsigned long timeout_ms, Ready ready) {
        if (ready()) return true;
        if (timeout_ms == 0) return false;
        m_waiters.fetch_add(1);
        const bool ok = timeout_ms == infinite ? (m_changed.wait(lock, ready), true)
                                               : m_changed.wait_for(lock, as_ms(timeout_ms), ready);
        m_waiters.fetch_sub(1);
        return ok;
    }

    // After a change of the word by a thread outside the mutex: whoever waits looks again. The
    // waiter counts itself before it looks at the word and the releaser looks at the count after
    // it changed the word, so one of the two sees the other; taking the mutex puts the
    // notification after the waiter's look.
    void wake() {
        if (m_waiters.load() == 0) return;
        { std::lock_guard lock(m_mutex); }
        m_changed.notify_all();
    }

    std::atomic<std::uint32_t> m_word{0};
    std::atomic<int> m_waiters{0};
    std::mutex m_mutex;  // the waits for the gate and for the holders to leave
    std::condition_variable m_changed;
};

rwlock::rwlock() : m_impl(new (std::nothrow) _impl) {}
rwlock::rwlock(const rwlock&) : m_impl(new (std::nothrow) _impl) {}
rwlock::~rwlock() = default;

bool rwlock::readlock(unsigned long timeout_ms) { return m_impl && m_impl->readlock(timeout_ms); }
bool rwlock::writelock(unsigned long timeout_ms) { return m_impl && m_impl->writelock(timeout_ms); }

bool rwlock::unlockrw() {
    if (!m_impl) return false;
    m_impl->release();
    return true;
}

void rwlock_r::lock() { m_rw->readlock(infinite); }
bool rwlock_r::trylock() { return m_rw->readlock(0); }
void rwlock_r::unlock() { m_rw->unlockrw(); }

void rwlock_w::lock() { m_rw->writelock(infinite); }
bool rwlock_w::trylock() { return m_rw->writelock(0); }
void rwlock_w::unlock() { m_rw->unlockrw(); }

}  // namespace qen::lock
