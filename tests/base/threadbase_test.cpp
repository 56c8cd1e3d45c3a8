/*
 * Tests the worker thread base class: starting, waking, time-outs, stopping and self-deletion.
 * counting_worker counts the calls the loop makes to its handlers, and a gate can hold a handler
 * in place, so that a test decides what happens while the thread is busy. What the thread does in
 * its own time is awaited with eventually; short sleeps serve only to show that nothing more
 * happens.
 */
#include "base/threadbase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

#include "base/clock.h"
#include "base/faultlog.h"
#include "base/logfile.h"
#include "eventually.h"
#include "tests/support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

// A gate that a handler can be held at until the test opens it.
class gate {
public:
    // Reports the arrival before waiting, so wait_arrival can return while the handler is still
    // held. Once opened, the gate stays open and later calls go straight through.
    void pass() {
        std::unique_lock lock(m_mutex);
        ++m_arrived;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_open; });
    }
    // Arrivals are counted, so this returns at once if the handler got here first.
    void wait_arrival(int n = 1) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_arrived >= n; });
    }
    void open() {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_arrived = 0;
    bool m_open = false;
};

class counting_worker : public qen::thread::threadbase {
public:
    explicit counting_worker(std::uint32_t timeout_ms) : threadbase(timeout_ms) {}
    // Stops the thread while this class's overrides and counters still exist. In the base
    // destructor it would be too late, as virtual calls no longer reach them there.
    ~counting_worker() override { stop(); }

    std::atomic<int> events{0}, timeouts{0};
    std::atomic<bool> end_on_timeout{false};
    // Null means the handler is not held. The gate must outlive the thread's use of it.
    gate* hold_first_event = nullptr;
    gate* hold_timeout = nullptr;
    std::atomic<int> threads_begun{0};

    using threadbase::m_stop_wait_ms;

protected:
    // Runs once per thread, so the counter tells how many threads were really begun.
    int run() override {
        ++threads_begun;
        return threadbase::run();
    }
    void on_event(bool&) override {
        // Only the first event is held; later ones are just counted.
        if (++events == 1 && hold_first_event) hold_first_event->pass();
    }
    void on_timeout(bool& stop) override {
        ++timeouts;
        if (hold_timeout) hold_timeout->pass();
        stop = end_on_timeout;
    }
};

}  // namespace

TEST(ThreadBase, StartsOneThreadThatRunsTimeoutsUntilStoppedAndCanStartAgain) {
    counting_worker worker(1);
    worker.stop();  // never started: nothing happens
    EXPECT_FALSE(worker.is_running());
    ASSERT_TRUE(worker.start());
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(eventually([&] { return worker.timeouts >= 5; }));
    worker.stop();
    EXPECT_FALSE(worker.is_running());
    EXPECT_EQ(worker.threads_begun, 1) << "a second start begins no second thread";
    const int after_stop = worker.timeouts;
    // With a time-out of 1 ms, a loop still running would add to the count during this pause.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(worker.timeouts, after_stop);

    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(eventually([&] { return worker.timeouts > after_stop; }));
    worker.stop();
    EXPECT_EQ(worker.threads_begun, 2);
}

TEST(ThreadBase, WakesBeforeTheWaitCountAsOneAndStopComesBeforeAWake) {
    gate held;
    // Without time-outs the loop moves only when woken, so the event count depends on the wakes
    // alone.
    counting_worker worker(qen::thread::infinite);
    worker.hold_first_event = &held;
    ASSERT_TRUE(worker.start());
    worker.wake();
    // The first wake is now being handled, so the next three all come before the loop waits again.
    // They merge into one, which makes 2 events in total.
    held.wait_arrival();
    worker.wake();
    worker.wake();
    worker.wake();
    held.open();
    EXPECT_TRUE(eventually([&] { return worker.events == 2; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(worker.events, 2);
    worker.stop();

    gate held_again;
    counting_worker racing(qen::thread::infinite);
    racing.hold_first_event = &held_again;
    ASSERT_TRUE(racing.start());
    racing.wake();
    held_again.wait_arrival();
    racing.wake();
    // stop waits for the thread, which is held at the gate. Called directly, it would keep this
    // test from opening the gate, so it runs on a thread of its own.
    auto stopping = std::async(std::launch::async, [&] { racing.stop(); });
    // is_running turns false on the stop signal, while the handler is still held. Waiting for that
    // makes sure the stop is set before the gate opens, with the wake also pending.
    EXPECT_TRUE(eventually([&] { return !racing.is_running(); })) << "stop is signalled at once";
    held_again.open();
    stopping.get();
    EXPECT_EQ(racing.events, 1) << "the pending wake is not handled once the stop is set";
    EXPECT_EQ(racing.timeouts, 0);
}

TEST(ThreadBase, AHandlerThatEndsTheLoopLeavesTheWorkerStartable) {
    counting_worker worker(1);
    worker.end_on_timeout = true;
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(eventually([&] { return !worker.is_running(); }));
    EXPECT_EQ(worker.timeouts, 1);
    worker.stop();  // nothing to stop
    worker.end_on_timeout = false;
    ASSERT_TRUE(worker.start());
    EXPECT_TRUE(eventually([&] { return worker.timeouts > 2; }));
}

// A worker keeping a steady pace shortens its next wait by the time its handler took: the wait
// after a handler is the time-out the handler left, not the one the loop began with.
TEST(ThreadBase, ATimeoutSetByAHandlerAppliesToTheNextWait) {
    class pacing_worker : public qen::thread::threadbase {
    public:
        // The first wait is an hour, so time-outs can arrive in the test's time only if the loop
        // picks up the 1 ms set by on_event.
        pacing_worker() : threadbase(3600 * 1000) {}
        ~pacing_worker() override { stop(); }
        std::atomic<int> timeouts{0};

    protected:
        void on_event(bool&) override { m_timeout_ms = 1; }
        void on_timeout(bool&) override { ++timeouts; }
    };
    pacing_worker worker;
    ASSERT_TRUE(worker.start());
    worker.wake();
    EXPECT_TRUE(eventually([&] { return worker.timeouts >= 3; })) << "an hour's wait after the wake";
}

TEST(ThreadBase, AStopThatTimesOutIsLoggedAndTheThreadLeftToEnd) {
    temp_folder tmp;
    qen::log::logfile log("Base", qen::log::log_error, tmp.path() + "/", 20, 0);
    qen::log::set_fault_log(&log);

    // The gate and the flag are declared outside the worker's block because its thread may still
    // use them after stop has given up waiting.
    gate held;
    std::atomic<bool> handler_finished{false};
    {
        struct worker_t : counting_worker {
            using counting_worker::counting_worker;
            std::atomic<bool>* finished = nullptr;
            // The flag is set only after the base handler has passed the gate, so it stays false
            // as long as the thread is held.
            void on_timeout(bool& stop) override {
                counting_worker::on_timeout(stop);
                *finished = true;
            }
        } worker(1);
        // Shorter than the handler is held, so that stop runs out of time.
        worker.m_stop_wait_ms = 30;
        worker.hold_timeout = &held;
        worker.finished = &handler_finished;
        ASSERT_TRUE(worker.start());
        held.wait_arrival();
        worker.stop();
        EXPECT_FALSE(handler_finished) << "stop returned while the handler still ran";
        EXPECT_NE(read_file(log.current_path()).find("did not stop within 30 ms"), std::string::npos);
        EXPECT_FALSE(worker.start()) << "no second thread while the first one lingers";

        held.open();
        EXPECT_TRUE(eventually([&] { return handler_finished.load(); })) << "the thread was not killed";
        worker.hold_timeout = nullptr;
        // The old thread still has to leave its loop after the flag is set, so start may fail a
        // few times first.
        EXPECT_TRUE(eventually([&] { return worker.start(); })) << "startable once the old thread ended";
        worker.stop();
    }
    // The log is a local object, so it is taken out of use before it is destroyed.
    qen::log::set_fault_log(nullptr);
}

TEST(ThreadBase, ASelfDeletingWorkerDeletesItselfWhenItsLoopEnds) {
    // Static because it must outlive the object, and because a local class cannot refer to an
    // ordinary local variable. It is reset by hand since it keeps its value if the test is
    // repeated.
    static std::atomic<bool> deleted;
    deleted = false;
    struct self_deleting : qen::thread::threadbase {
        self_deleting() : threadbase(1) { m_self_delete = true; }
        ~self_deleting() override { deleted = true; }
    };
    // The thread owns the object once started, so the test has no delete and must not touch the
    // pointer after stop.
    auto* worker = new self_deleting;
    ASSERT_TRUE(worker->start());
    worker->stop();  // returns without waiting; the thread deletes the object
    EXPECT_TRUE(eventually([] { return deleted.load(); }));
}
