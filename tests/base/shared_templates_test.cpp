/*
 * Tests three small templates: a bounded queue, a pool of reusable objects and a resizable block
 * of values. The queue tests check its limit and the order in which items leave it. The pool test
 * counts living objects to see who owns and deletes them, and the block test watches which
 * elements are zeroed as the size changes.
 */
#include <gtest/gtest.h>

#include <numeric>

#include "base/block.h"
#include "base/lockque.h"
#include "base/simplepool.h"

TEST(WorkerQue, HoldsUpToItsMaximumPlusOne) {
    qen::worker_que<int> queue;
    for (int i = 0; i < 1000000; ++i) ASSERT_TRUE(queue.push(i));
    EXPECT_TRUE(queue.push(1000000)) << "holding 1000000, it accepts one more";
    EXPECT_FALSE(queue.push(1000001)) << "holding 1000001, it refuses";
    EXPECT_EQ(queue.size(), 1000001u);
    queue.clear();
    EXPECT_EQ(queue.size(), 0u);

    // A push is refused only once the size is above the maximum. With a maximum of 2 the third
    // push still finds 2 items and goes in; the fourth finds 3 and fails.
    qen::lock_que<int> small(2);
    EXPECT_TRUE(small.push(1) && small.push(2) && small.push(3));
    EXPECT_FALSE(small.push(4));
}

TEST(WorkerQue, PopsSingleItemsAndBatchesFromTheFront) {
    qen::lock_que<int> queue;
    int item = -1;
    EXPECT_FALSE(queue.pop(item));
    EXPECT_FALSE(queue.front(item));
    for (int i = 0; i < 40; ++i) queue.push(i);

    // The 99 shows that a batch pop replaces what the vector held.
    std::vector<int> batch{99};
    ASSERT_TRUE(queue.pop(batch, 16));
    std::vector<int> first(16);
    std::iota(first.begin(), first.end(), 0);
    EXPECT_EQ(batch, first);
    EXPECT_EQ(queue.size(), 24u);

    ASSERT_TRUE(queue.front(item));
    EXPECT_EQ(item, 16);
    ASSERT_TRUE(queue.pop(item));
    EXPECT_EQ(item, 16);
    ASSERT_TRUE(queue.pop(batch, 100));
    // 40 items less the batch of 16 and the single one leave 23, fewer than the 100 asked for.
    EXPECT_EQ(batch.size(), 23u);
    EXPECT_FALSE(queue.pop(batch, 16));
    EXPECT_TRUE(batch.empty());
}

namespace {

struct counted {
    static inline int alive = 0;
    counted() { ++alive; }
    ~counted() { --alive; }
};

}  // namespace

TEST(SimplePool, KeepsAtMostItsLimitAndReusesWhatItKept) {
    // The counter is static and outlasts a test, so it is set to zero first.
    counted::alive = 0;
    {
        qen::simplepool<qen::lock::fake_lock, counted> pool(10);
        std::vector<counted*> taken;
        for (int i = 0; i < 11; ++i) taken.push_back(pool.get());
        EXPECT_EQ(counted::alive, 11);
        for (counted* c : taken) pool.put(c);
        EXPECT_EQ(pool.size(), 10);
        EXPECT_EQ(counted::alive, 10) << "the eleventh object put back is deleted";
        // This get hands taken[9] back to the test, which therefore deletes it below. taken[10]
        // was already deleted by the pool and must not be used.
        EXPECT_EQ(pool.get(), taken[9]) << "the last kept comes out first";
        pool.put(nullptr);
        EXPECT_EQ(pool.size(), 9);
        {
            // The holder takes an object for its lifetime and puts it back at the end of the
            // scope.
            qen::simplepool<qen::lock::fake_lock, counted>::holder held(pool);
            EXPECT_EQ(pool.size(), 8);
        }
        EXPECT_EQ(pool.size(), 9);
        delete taken[9];
    }
    EXPECT_EQ(counted::alive, 0) << "the pool deletes what it keeps";
}

TEST(Block, GrowsZeroFilledAndShrinksWithoutClearing) {
    qen::block<double> b;
    ASSERT_TRUE(b.resize(5));
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(b[i], 0.0);
    for (size_t i = 0; i < 5; ++i) b[i] = static_cast<double>(i + 1);
    ASSERT_TRUE(b.resize(3));
    EXPECT_EQ(b.size(), 3u);
    EXPECT_EQ(b.capacity(), 5u);
    ASSERT_TRUE(b.resize(5));
    EXPECT_EQ(b[3], 4.0) << "elements beyond a shrink are not cleared";
    EXPECT_EQ(b[4], 5.0);
    ASSERT_TRUE(b.resize(8));
    EXPECT_EQ(b.capacity(), 8u);
    EXPECT_EQ(b[4], 5.0);
    EXPECT_EQ(b[7], 0.0);
    // At 8 bytes per double this many elements would need about twice the whole address range.
    EXPECT_FALSE(b.resize(SIZE_MAX / 4)) << "a size that cannot be had leaves the block as it was";
    EXPECT_EQ(b.size(), 8u);
}
