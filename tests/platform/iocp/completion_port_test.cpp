/*
 * Exercises the queue of iocp::port without any sockets. post puts a completion in, wait takes one
 * out, close ends the waiting, and drain hands back what was still queued. Operations travel as
 * pointers to objects of the caller, so they must live until their completion has been taken or
 * drained.
 */
#include "platform/iocp/completion_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

namespace {

// Deriving from iocp::operation lets a test cast the pointer in a completion back and read the
// tag, which holds only for operations posted as tagged_op.
struct tagged_op : iocp::operation {
    explicit tagged_op(int t) : tag(t) {}
    int tag;
};

}  // namespace

TEST(CompletionPort, DeliversCompletionsInOrderWithTheirFields) {
    iocp::port port;
    ASSERT_TRUE(port.valid());
    tagged_op op(7);
    ASSERT_TRUE(port.post(11, 0, nullptr));
    ASSERT_TRUE(port.post(0, 512, &op, 104));

    iocp::completion c;
    ASSERT_EQ(port.wait(c, iocp::infinite), iocp::wait_result::completed);
    EXPECT_EQ(c.key, 11u);
    EXPECT_EQ(c.op, nullptr);
    EXPECT_EQ(c.bytes, 0u);
    // A zero timeout is enough, since the second completion was queued before the first wait.
    ASSERT_EQ(port.wait(c, 0), iocp::wait_result::completed);
    EXPECT_EQ(static_cast<tagged_op*>(c.op)->tag, 7);
    EXPECT_EQ(c.bytes, 512u);
    EXPECT_EQ(c.error, 104u);

    EXPECT_EQ(port.wait(c, 0), iocp::wait_result::timed_out);
    EXPECT_EQ(port.wait(c, 20), iocp::wait_result::timed_out);
}

TEST(CompletionPort, EachCompletionReachesExactlyOneOfManyWaiters) {
    iocp::port port;
    constexpr int kWaiters = 4, kPosters = 3, kPerPoster = 2000;
    std::atomic<int> received{0};
    // One list per waiter, so the threads need no lock; the lists are read after the joins.
    std::vector<std::vector<std::uintptr_t>> got(kWaiters);
    std::vector<std::thread> threads;
    for (int w = 0; w < kWaiters; ++w) {
        threads.emplace_back([&, w] {
            iocp::completion c;
            while (port.wait(c, iocp::infinite) == iocp::wait_result::completed) {
                got[w].push_back(c.key);
                // The atomic increment lets a single thread see 6000, and that thread closes the
                // port to release the others from their endless wait.
                if (++received == kPosters * kPerPoster) port.close();
            }
        });
    }
    std::vector<std::thread> posters;
    for (int p = 0; p < kPosters; ++p) {
        posters.emplace_back([&, p] {
            // The keys never overlap: the posters use 1 to 2000, 2001 to 4000 and 4001 to 6000.
            for (int i = 1; i <= kPerPoster; ++i) port.post(static_cast<std::uintptr_t>(p * kPerPoster + i), 0, nullptr);
        });
    }
    for (auto& t : posters) t.join();
    for (auto& t : threads) t.join();

    std::set<std::uintptr_t> keys;
    size_t total = 0;
    for (const auto& g : got) {
        keys.insert(g.begin(), g.end());
        total += g.size();
    }
    EXPECT_EQ(total, size_t{kPosters * kPerPoster});
    EXPECT_EQ(keys.size(), total) << "no completion is delivered twice";
}

TEST(CompletionPort, CloseWakesEveryWaiterAndKeepsQueuedCompletionsForDrain) {
    iocp::port port;
    std::atomic<int> closed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.emplace_back([&] {
            iocp::completion c;
            if (port.wait(c, iocp::infinite) == iocp::wait_result::closed) ++closed;
        });
    }
    // This may run before some thread has reached wait; the result has to be closed in either
    // order.
    port.close();
    for (auto& t : waiters) t.join();
    EXPECT_EQ(closed, 3);
    EXPECT_FALSE(port.post(1, 0, nullptr)) << "a closed port takes nothing";

    iocp::port other;
    tagged_op op(1);
    other.post(5, 0, &op);
    other.post(6, 0, nullptr);
    other.close();
    iocp::completion c;
    // Closing goes before queued work: wait reports closed although two completions are still
    // there, and drain returns them in posting order.
    EXPECT_EQ(other.wait(c, 0), iocp::wait_result::closed);
    const auto left = other.drain();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].op, &op);
    EXPECT_EQ(left[1].key, 6u);
}
