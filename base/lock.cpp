#include "base/lock.h"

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

class spin_lock::_impl {
public:
    void lock() {
        for (int i = 0; i < kSpinCount; ++i) {
            if (m_mutex.try_lock()) return;
        }
        m_mutex.lock();
    }
    bool trylock() { return m_mutex.try_lock(); }
    void unlock() { m_mutex.unlock(); }

private:
    std::recursive_mutex m_mutex;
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

    bool readlock(unsigned long timeout_ms) {
        return enter(timeout_ms, [this] { return m_mode != kWriting; }, [this] {
            ++m_readers;
            m_mode = kReading;
        });
    }

    bool writelock(unsigned long timeout_ms) {
        return enter(timeout_ms, [this] { return m_mode == kFree; }, [this] { m_mode = kWriting; });
    }

    void release() {
        {
            std::lock_guard lock(m_state_mutex);
            if (m_mode == kReading) {
                if (--m_readers > 0) return;
                m_readers = 0;
            } else if (m_mode != kWriting) {
                return;
            }
            m_mode = kFree;
        }
        m_freed.notify_all();
    }

private:
    enum : int { kFree = 0, kReading = 1, kWriting = 2 };

    // Passes the entry gate, waits while the lock is not available to this kind of holder,
    // then takes it. The gate is held through the wait: that is what gives writers priority.
    template <class Available, class Take>
    bool enter(unsigned long timeout_ms, Available available, Take take) {
        if (timeout_ms == infinite) {
            m_gate.lock();
        } else if (!m_gate.try_lock_for(as_ms(timeout_ms))) {
            return false;
        }
        std::unique_lock lock(m_state_mutex);
        bool ok = true;
        if (timeout_ms == infinite) {
            m_freed.wait(lock, available);
        } else {
            ok = m_freed.wait_for(lock, as_ms(timeout_ms), available);
        }
        if (ok) take();
        lock.unlock();
        m_gate.unlock();
        return ok;
    }

    std::timed_mutex m_gate;
    std::mutex m_state_mutex;  // guards mode and reader count
    std::condition_variable m_freed;
    int m_mode = kFree;
    std::int32_t m_readers = 0;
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
