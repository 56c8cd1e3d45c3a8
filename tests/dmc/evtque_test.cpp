// The client's event queue, alone and through DmcApi from several threads.
#include <gtest/gtest.h>

#include <thread>

#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_evtque.h"

namespace {

// Carries a producer id and that producer's running number, so a test can read order and loss from
// the events themselves. The kind is 20001 for all of them and tells nothing apart.
struct numbered_event : qen::evt::evtbase {
    numbered_event(int producer_id, int n) : evtbase(20001), producer(producer_id), number(n) {}
    int producer;
    int number;
};

using event_ptr = std::shared_ptr<qen::evt::evtbase>;

event_ptr make_event(int n, int producer = 0)
{
    return std::make_shared<numbered_event>(producer, n);
}

// The cast is unchecked: pass only a non-null event that came from make_event.
int number_of(const event_ptr& e)
{
    return static_cast<const numbered_event&>(*e).number;
}

TEST(EventQueue, KeepsAtMostOneEventPastItsCapacity)
{
    dmc_evtque queue;
    const int capacity = static_cast<int>(dmc_evtque::capacity);
    // The loop is inclusive, so it pushes capacity + 1 events, numbered 0 to capacity, before
    // anything is dropped.
    for (int i = 0; i <= capacity; ++i)
        ASSERT_TRUE(queue.push(make_event(i)));
    // The queue is full now: the next push drops the oldest.
    ASSERT_TRUE(queue.push(make_event(capacity + 1)));

    std::vector<event_ptr> batch;
    int taken = 0;
    // Event 0 made room for the last push, so the numbers left run from 1 to capacity + 1.
    int expected_next = 1;
    while (queue.pop(batch, 32)) {
        for (const auto& e : batch)
            ASSERT_EQ(number_of(e), expected_next++);
        taken += static_cast<int>(batch.size());
    }
    EXPECT_EQ(taken, capacity + 1);
}

TEST(EventQueue, PopsTakeTheOldestFirst)
{
    dmc_evtque queue;
    event_ptr one = make_event(99);
    EXPECT_FALSE(queue.pop(one));
    EXPECT_EQ(number_of(one), 99);  // untouched
    EXPECT_FALSE(queue.push(nullptr));

    for (int i = 0; i < 5; ++i)
        queue.push(make_event(i));
    // The batch starts with an event in it to show that a failed batch pop empties its argument,
    // while a failed single pop leaves its argument alone.
    std::vector<event_ptr> batch{make_event(42)};
    EXPECT_FALSE(queue.pop(batch, 0));
    EXPECT_TRUE(batch.empty());

    ASSERT_TRUE(queue.pop(one));
    EXPECT_EQ(number_of(one), 0);
    ASSERT_TRUE(queue.pop(batch, 32));
    // The single pop took event 0, so a request for 32 gets the four that are left, 1 to 4.
    ASSERT_EQ(batch.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(number_of(batch[i]), i + 1);
    EXPECT_FALSE(queue.pop(batch, 32));
    EXPECT_TRUE(batch.empty());
}

// Four producers and one consumer taking 32 at a time: nothing lost, each producer's order kept.
TEST(EventQueue, ProducersOnSeveralThreadsReachTheConsumerInOrder)
{
    // The queue behind DmcApi outlives a single test. Events left in it would upset the counts
    // below and need not be numbered_event, which the cast relies on.
    std::vector<event_ptr> drain;
    while (DmcApi::PopEvent(drain, 32)) {
    }
    constexpr int producers = 4;
    constexpr int per_producer = 5000;
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([p] {
            for (int n = 0; n < per_producer; ++n)
                DmcApi::PushEvent(make_event(n, p));
        });
    }
    std::vector<int> next(producers, 0);
    int received = 0;
    std::vector<event_ptr> batch;
    while (received < producers * per_producer) {
        // False means the queue is empty at this moment, not that the producers are done; the
        // count of received events ends the loop.
        if (!DmcApi::PopEvent(batch, 32)) {
            std::this_thread::yield();
            continue;
        }
        for (const auto& e : batch) {
            const auto& ev = static_cast<const numbered_event&>(*e);
            // Threads interleave freely, so order is checked against a separate counter for each
            // producer.
            ASSERT_EQ(ev.number, next[ev.producer]) << "producer " << ev.producer;
            ++next[ev.producer];
        }
        received += static_cast<int>(batch.size());
    }
    for (auto& t : threads)
        t.join();
    // With the producers joined nothing more can be pushed, so an event found here would be a
    // surplus one.
    event_ptr left;
    EXPECT_FALSE(DmcApi::PopEvent(left));
}

}  // namespace
