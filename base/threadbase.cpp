/*
 * Runs a worker thread that sleeps until it is woken, stopped or timed out, and calls on_event or
 * on_timeout in between. start() creates a signals block for each run, stop() and wake() set flags
 * in it, and the thread reports its end through it. A thread that outlasts the stop time-out is
 * kept as lingering, and blocks a new start until it has ended. m_mutex guards the object's
 * handles, the block's own mutex guards the flags.
 */
#include "base/threadbase.h"

#include <chrono>
#include <condition_variable>
#include <sstream>
#include <system_error>

#include "base/faultlog.h"

namespace qen::thread {

// Shared by the object and its thread, so the thread can still report its end after the object is
// gone or has begun another run.
struct threadbase::signals {
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool wake = false;
    bool ended = false;
};

namespace {

std::string id_text(std::thread::id id) {
    std::ostringstream out;
    out << id;
    return out.str();
}

}  // namespace

threadbase::~threadbase() {
    stop();
    std::unique_lock lock(m_mutex);
    if (!m_lingering.joinable()) return;
    // The thread still uses this object: it must end before the object goes.
    qen::log::fault("worker thread %s is still running while its object is destroyed; waiting for it",
                    id_text(m_lingering.get_id()).c_str());
    std::thread lingering = std::move(m_lingering);
    // thread_main takes m_mutex on its way out, so joining with it held would deadlock.
    lock.unlock();
    lingering.join();
}

bool threadbase::start() {
    std::lock_guard lock(m_mutex);
    if (m_signals) return true;
    if (m_lingering.joinable()) {
        // A time-out of 0 only checks the flag and does not wait.
        if (!wait_ended(*m_lingering_signals, 0)) {
            qen::log::fault("worker thread %s has not ended since it was stopped; not starting another",
                            id_text(m_lingering.get_id()).c_str());
            return false;
        }
        m_lingering.join();
        m_lingering_signals.reset();
    }
    auto sig = std::make_shared<signals>();
    // Set before the thread exists, because run() reads it there.
    m_active = sig;
    try {
        m_thread = std::thread(&threadbase::thread_main, this, sig);
    } catch (const std::system_error&) {
        // m_signals is still empty here, so is_running() stays false and start() can be tried
        // again.
        return false;
    }
    m_signals = sig;
    if (m_self_delete) m_thread.detach();
    return true;
}

void threadbase::stop() {
    std::unique_lock lock(m_mutex);
    if (!m_signals) return;
    // Emptying m_signals marks the object as not running at once, before the thread has ended.
    std::shared_ptr<signals> sig = std::move(m_signals);
    {
        std::lock_guard signal_lock(sig->mutex);
        sig->stop = true;
    }
    sig->changed.notify_all();
    if (m_self_delete) return;
    std::thread thread = std::move(m_thread);
    // The ending thread needs m_mutex before it sets ended; holding it here would make the wait
    // below run out.
    lock.unlock();

    if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();  // a handler stopped its own thread: the loop ends when it returns
        return;
    }
    if (wait_ended(*sig, m_stop_wait_ms)) {
        thread.join();
        return;
    }
    qen::log::fault("worker thread %s did not stop within %u ms; it is left to end by itself",
                    id_text(thread.get_id()).c_str(), m_stop_wait_ms);
    // start() begins no thread while an earlier one lingers, so there is at most one.
    lock.lock();
    m_lingering = std::move(thread);
    m_lingering_signals = std::move(sig);
}

void threadbase::wake() {
    std::lock_guard lock(m_mutex);
    if (!m_signals) return;
    {
        std::lock_guard signal_lock(m_signals->mutex);
        m_signals->wake = true;
    }
    m_signals->changed.notify_all();
}

bool threadbase::is_running() const {
    std::lock_guard lock(m_mutex);
    return m_signals != nullptr;
}

bool threadbase::wait_ended(signals& sig, std::uint32_t timeout_ms) {
    std::unique_lock lock(sig.mutex);
    return sig.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return sig.ended; });
}

int threadbase::run() {
    signals& sig = *m_active;
    for (;;) {
        std::unique_lock lock(sig.mutex);
        const auto signalled = [&] { return sig.stop || sig.wake; };
        // Read at every wait: a handler may shorten the next wait to keep a steady pace.
        const std::uint32_t timeout_ms = m_timeout_ms;
        if (timeout_ms == infinite) {
            sig.changed.wait(lock, signalled);
        } else {
            sig.changed.wait_for(lock, std::chrono::milliseconds(timeout_ms), signalled);
        }
        // Stop goes before a pending wake, so on_event is not called for that wake.
        if (sig.stop) break;
        const bool woken = sig.wake;
        // Wakes arriving before this point merge into one on_event; one arriving during a handler
        // is kept for the next round.
        sig.wake = false;
        // Handlers run unlocked, since wake() and stop() called from them take this mutex.
        lock.unlock();
        bool end = false;
        if (woken) {
            on_event(end);
        } else {
            on_timeout(end);
        }
        if (end) break;
    }
    return 0;
}

void threadbase::thread_main(std::shared_ptr<signals> sig) {
    run();
    // Read early: once the block below has detached the thread, the owner may destroy the object.
    const bool self_delete = m_self_delete;
    {
        // Ended by itself (not through stop): the object is free to start a new thread.
        std::lock_guard lock(m_mutex);
        // After a stop, m_signals is empty or belongs to a newer run, which must be left alone.
        if (m_signals == sig) {
            m_signals.reset();
            if (m_thread.joinable()) m_thread.detach();
        }
    }
    if (self_delete) delete this;
    {
        // Only the local sig is used from here on, as the object may be gone.
        std::lock_guard lock(sig->mutex);
        sig->ended = true;
    }
    sig->changed.notify_all();
}

}  // namespace qen::thread
