// The worker of nearly every background activity: a thread that waits on a stop signal and
// a wake signal with a time-out, calls on_event when woken and on_timeout when the time-out
// passes, and is stopped cooperatively with a bounded wait. A thread is never killed.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

namespace qen::thread {

// A wait that never times out.
constexpr std::uint32_t infinite = 0xFFFFFFFF;

class threadbase {
public:
    explicit threadbase(std::uint32_t timeout_ms) : m_timeout_ms(timeout_ms) {}
    threadbase(const threadbase&) = delete;
    threadbase& operator=(const threadbase&) = delete;
    // Stops the thread. A subclass whose handlers use its own members stops it in its own
    // destructor, before those members are gone.
    virtual ~threadbase();

    // True at once when the thread runs already; false when it cannot be begun, or while a
    // thread that a stop gave up waiting for still runs.
    bool start();
    // Signals the stop and waits up to the stop wait for the thread to end. A thread that
    // does not end in time is reported and left to end by itself.
    void stop();
    // Makes the next wait return at once with on_event; several wakes before it count as one.
    void wake();
    bool is_running() const;

protected:
    // The loop. The base waits for stop or wake (stop first) with the time-out and calls the
    // handlers; a handler that sets its bool ends the loop.
    virtual int run();
    virtual void on_event(bool& stop) {}
    virtual void on_timeout(bool& stop) {}

    std::uint32_t m_timeout_ms;
    // Set by a subclass whose object the thread deletes when its loop ends; stop() then
    // does not wait.
    bool m_self_delete = false;
    // How long stop() waits for the thread to end.
    std::uint32_t m_stop_wait_ms = 10000;

private:
    struct signals;

    void thread_main(std::shared_ptr<signals> sig);
    bool wait_ended(signals& sig, std::uint32_t timeout_ms);

    mutable std::mutex m_mutex;  // guards the members below
    std::thread m_thread;
    std::shared_ptr<signals> m_signals;  // set while a thread runs under this object
    // A thread that did not stop in time, with its signals; joined once it has ended.
    std::thread m_lingering;
    std::shared_ptr<signals> m_lingering_signals;
    // The signals of the thread now in run(): one thread at a time uses the object.
    std::shared_ptr<signals> m_active;
};

}  // namespace qen::thread
