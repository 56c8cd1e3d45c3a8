// An event in the manner of the system's waitable events: set, reset and waited for with a
// time-out; an auto-reset event lets one waiter through per set.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace qen::thread {

class sync_event {
public:
    explicit sync_event(bool manual_reset) : m_manual(manual_reset) {}

    void set() {
        std::lock_guard lock(m_mutex);
        m_signalled = true;
        if (m_manual) {
            m_changed.notify_all();
        } else {
            m_changed.notify_one();
        }
    }

    void reset() {
        std::lock_guard lock(m_mutex);
        m_signalled = false;
    }

    // True when the event was (or became) set within the time-out.
    bool wait(std::uint32_t timeout_ms) {
        std::unique_lock lock(m_mutex);
        if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [this] { return m_signalled; })) {
            return false;
        }
        if (!m_manual) m_signalled = false;
        return true;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_signalled = false;
    bool m_manual;
};

}  // namespace qen::thread
