/*
 * Exercises a pool of worker threads fed from one queue: an entry with a key goes to the target's
 * on_work_item, an entry with a context goes to that context's complete. The target records its
 * keys and can hold workers busy, while recv_op keeps its results in static counters, since its
 * objects are gone by the time a test looks. Effects show up on other threads, so the tests poll
 * with eventually before checking exact numbers. Growing and shrinking is driven by calling
 * monitor_step directly.
 */
#include "base/iocp_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>

#include "base/logfile.h"
#include "eventually.h"
#include "tests/support/temp_folder.h"

using namespace std::chrono_literals;

namespace {

// The pool's target: records work items; a key of 0xB10C holds the worker until released.
struct target {
    std::mutex mutex;
    std::condition_variable changed;
    // A multiset, so that an item delivered twice shows as a count of 2.
    std::multiset<std::uintptr_t> items;
    bool released = false;
    int held = 0;

    // The key is recorded before the hold or the throw, so count() includes held and failing
    // items.
    void on_work_item(std::uintptr_t key) {
        std::unique_lock lock(mutex);
        items.insert(key);
        if (key == 0xB10C) {
            ++held;
            changed.notify_all();
            // Waiting gives up the mutex, so other workers can still record items. If release()
            // has already run, the wait returns at once.
            changed.wait(lock, [&] { return released; });
        }
        if (key == 0xBAD) throw std::runtime_error("a failing work item");
    }
    void release() {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    }
    size_t count() {
        std::lock_guard lock(mutex);
        return items.size();
    }
    // Counts workers that have ever entered the hold; it does not fall after release().
    int holding() {
        std::lock_guard lock(mutex);
        return held;
    }
};

struct recv_op : qen::thread::io_context<target> {
    // Counts live objects: a return to 0 shows that each posted context was destroyed.
    static inline std::atomic<int> alive{0};
    static inline std::atomic<std::uint64_t> total_bytes{0};
    static inline std::atomic<int> failed{0};
    bool throws = false;
    recv_op() { ++alive; }
    ~recv_op() override { --alive; }
    // The counters are updated before the throw, so a failing completion still adds its bytes.
    void complete(target*, std::uint32_t error, std::uint32_t bytes) override {
        total_bytes += bytes;
        if (error) ++failed;
        if (throws) throw std::runtime_error("a failing completion");
    }
};

class test_pool : public qen::thread::thread_pool<target> {
public:
    using thread_pool::m_worker_wait_ms;
    using thread_pool::monitor_step;
};

// No bytes and no context mark a work item; the same post with bytes is not handed to the target.
bool post_item(test_pool& pool, std::uintptr_t key) { return pool.port()->post(key, 0, nullptr); }

}  // namespace

TEST(ThreadPool, WorkerCountsFollowTheProcessorCount) {
    // A positive request stands, 0 means two workers per processor, and a negative one means that
    // many per processor, with a ceiling of 200: -3 on 8 gives 24, while -30 on 8 would be 240 and
    // gives 200.
    struct Case {
        int requested, processors, workers;
    } cases[] = {
        {0, 8, 16}, {-3, 8, 24}, {250, 8, 200}, {-30, 8, 200}, {4, 8, 4}, {0, 1, 2}, {-2, 3, 6},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(test_pool::worker_count(c.requested, c.processors), c.workers)
            << c.requested << " on " << c.processors << " processors";
    }
}

TEST(ThreadPool, StartsItsWorkersOnceAndStopsThemAll) {
    target t;
    test_pool pool;
    EXPECT_EQ(pool.port(), nullptr);
    ASSERT_TRUE(pool.start(&t, 0, 0));
    // hardware_concurrency() may return 0 when the count is unknown, hence the floor of 1.
    const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(pool.thread_count(), std::min(2 * processors, 200));
    EXPECT_FALSE(pool.start(&t, 4, 4)) << "a started pool does not start again";
    EXPECT_TRUE(eventually([&] { return pool.idle_count() == pool.thread_count(); }));
    pool.stop();
    EXPECT_EQ(pool.thread_count(), 0);
    EXPECT_EQ(pool.port(), nullptr);
    // Stopping a stopped pool must do no harm: the start below still has to work.
    pool.stop();

    ASSERT_TRUE(pool.start(&t, 4, 1)) << "a stopped pool starts again; the maximum is raised to the minimum";
    EXPECT_EQ(pool.thread_count(), 4);
}

TEST(ThreadPool, HandsWorkItemsToTheTargetAndCompletionsToTheirContexts) {
    target t;
    test_pool pool;
    ASSERT_TRUE(pool.start(&t, 4, 4));
    recv_op::alive = 0;
    recv_op::total_bytes = 0;
    recv_op::failed = 0;
    for (std::uintptr_t key = 1; key <= 200; ++key) ASSERT_TRUE(post_item(pool, key));
    ASSERT_TRUE(post_item(pool, 0xBAD));
    // Nothing here deletes the contexts; they must be destroyed once completed, even when complete
    // throws.
    auto* failing = new recv_op;
    failing->throws = true;
    ASSERT_TRUE(pool.port()->post(0, 10, failing));
    // Every fifth post carries an error, which makes 10 failures; the bytes come to 50 * 100 plus
    // the 10 of the failing context.
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(pool.port()->post(0, 100, new recv_op, i % 5 == 0 ? 104 : 0));
    ASSERT_TRUE(pool.port()->post(0, 7, nullptr)) << "bytes without an operation: not a work item";

    // 200 numbered keys and 0xBAD; the post of 7 bytes must not add one.
    EXPECT_TRUE(eventually([&] { return t.count() == 201 && recv_op::alive == 0; }));
    EXPECT_EQ(recv_op::total_bytes, 5010u);
    EXPECT_EQ(recv_op::failed, 10);
    // Read without the mutex: all the items are in and nothing more is posted, so no worker
    // changes the set now.
    for (std::uintptr_t key = 1; key <= 200; ++key) EXPECT_EQ(t.items.count(key), 1u) << key;
    EXPECT_EQ(pool.thread_count(), 4) << "failing handlers do not end their workers";
    ASSERT_TRUE(post_item(pool, 201));
    EXPECT_TRUE(eventually([&] { return t.count() == 202; }));
}

TEST(ThreadPool, MonitorTopsUpAFixedPoolAndGrowsOrShrinksAVariableOne) {
    target t;
    test_pool fixed;
    ASSERT_TRUE(fixed.start(&t, 4, 4));
    ASSERT_TRUE(fixed.resize(3, 10000)) << "as if a worker had died";
    EXPECT_EQ(fixed.thread_count(), 3);
    fixed.monitor_step();
    EXPECT_EQ(fixed.thread_count(), 4);
    EXPECT_TRUE(eventually([&] { return fixed.idle_count() == 4; }));
    fixed.monitor_step();
    EXPECT_EQ(fixed.thread_count(), 4) << "with minimum and maximum 4 nothing else changes";

    // Minimum 2, maximum 6: a quarter of the range is 1 worker.
    test_pool variable;
    ASSERT_TRUE(variable.start(&t, 2, 6));
    ASSERT_TRUE(variable.resize(6, 10000));
    EXPECT_TRUE(eventually([&] { return variable.idle_count() == 6; }));
    variable.monitor_step();
    EXPECT_EQ(variable.thread_count(), 5) << "nearly all idle: one worker ends";

    ASSERT_TRUE(variable.resize(2, 10000));
    // Two held items occupy both workers, which brings the idle count to 0.
    ASSERT_TRUE(post_item(variable, 0xB10C));
    ASSERT_TRUE(post_item(variable, 0xB10C));
    EXPECT_TRUE(eventually([&] { return t.holding() == 2 && variable.idle_count() == 0; }));
    variable.monitor_step();
    EXPECT_EQ(variable.thread_count(), 3) << "every worker busy: one is added";
    // The pools are declared after the target and so are destroyed first; the two held workers
    // need this release before they can end.
    t.release();
}

TEST(ThreadPool, AWorkerBusyAtStopIsReportedAndLeftToFinish) {
    temp_folder tmp;
    // Declared before the pool, so the log is still there for whatever the pool reports while
    // stopping.
    qen::log::logfile log("Base", qen::log::log_error, tmp.path() + "/", 20, 0);
    qen::log::set_fault_log(&log);
    target t;
    {
        test_pool pool;
        ASSERT_TRUE(pool.start(&t, 3, 3));
        // Short only for the stop: a start on a busy machine may take longer to see its workers up.
        pool.m_worker_wait_ms = 50;
        ASSERT_TRUE(post_item(pool, 0xB10C));
        ASSERT_TRUE(eventually([&] { return t.holding() == 1; }));
        // Stopping runs on its own thread, because this one must watch the log and then release
        // the worker.
        std::thread stopper([&] { pool.stop(); });
        EXPECT_TRUE(eventually([&] { return read_file(log.current_path()).find("did not end") != std::string::npos; }));
        EXPECT_EQ(t.count(), 1u);
        t.release();  // the busy worker finishes its item and ends by itself
        // Joined before the block ends, or the pool would be destroyed while stop() is still
        // running in it.
        stopper.join();
        EXPECT_EQ(pool.thread_count(), 0);
    }
    // Taken out before the log object is destroyed, so no later fault reaches a dead log.
    qen::log::set_fault_log(nullptr);
}
