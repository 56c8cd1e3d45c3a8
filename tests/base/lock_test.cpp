/*
 * Exercises a recursive spin lock, a scoped holder, a fake lock and a reader/writer lock with
 * blocking, trying and timed calls. A holder may take the spin lock again, so a trylock on the
 * same thread says nothing about exclusion; on_other_thread carries those probes, and a probe that
 * gets in releases before its thread ends. The contention tests keep counters beside the lock and
 * look for lost increments or for holders that overlap.
 */
#include "base/lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace std::chrono_literals;
using qen::lock::rwlock;

namespace {

// Runs f on another thread and gives its result: the locks are owned per thread.
template <class F>
auto on_other_thread(F f) {
    // The async policy forces a new thread; the default policy might run f on the calling thread
    // inside get(). get() waits for the result and passes on an exception from f.
    return std::async(std::launch::async, f).get();
}

}  // namespace

TEST(SpinLock, IsRecursiveAndExcludesOtherThreadsUntilFullyReleased) {
    qen::lock::spin_lock lock;
    lock.lock();
    EXPECT_TRUE(lock.trylock()) << "the holder takes it again";
    lock.unlock();
    EXPECT_FALSE(on_other_thread([&] { return lock.trylock(); })) << "one unlock of two leaves it held";
    lock.unlock();
    EXPECT_TRUE(on_other_thread([&] {
        const bool got = lock.trylock();
        if (got) lock.unlock();
        return got;
    }));

    // Copied while the original is free; the original is then held, and the copy can still be
    // taken.
    qen::lock::spin_lock copy(lock);
    lock.lock();
    EXPECT_TRUE(on_other_thread([&] {
        const bool got = copy.trylock();
        if (got) copy.unlock();
        return got;
    })) << "a copy is a lock of its own";
    lock.unlock();
}

TEST(SpinLock, GuardsACounterUnderContention) {
    qen::lock::spin_lock lock;
    // A plain long on purpose: if two threads were ever inside together, increments could be lost
    // and the sum fall short of 4 * 20000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                qen::lock::scoped_lock hold(lock);
                ++counter;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 80000);
}

TEST(SpinLock, NestedHoldersAndSleepersAllGetTheirTurn) {
    // Holders take it twice over and some keep it long enough for the others to stop spinning
    // and sleep: every increment must land, and the lock must be free at the end.
    qen::lock::spin_lock lock;
    long counter = 0;
    std::atomic<int> inside{0}, clashes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 3000; ++i) {
                qen::lock::scoped_lock outer(lock);
                // fetch_add returns the count before this thread entered; anything but 0 means
                // another holder was inside.
                if (inside.fetch_add(1) != 0) clashes.fetch_add(1);
                {
                    // Leaving this inner block must not free the lock. If it did, another thread
                    // could enter while inside is still 1 and be counted as a clash.
                    qen::lock::scoped_lock inner(lock);
                    ++counter;
                }
                // Thread 0 sleeps with the lock held at i = 0, 500, up to 2500: six times in all.
                if (t == 0 && i % 500 == 0) std::this_thread::sleep_for(2ms);
                // Lowered while outer still holds the lock; done later, the next holder could find
                // a leftover 1 and report a false clash.
                inside.fetch_sub(1);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(counter, 4 * 3000);
    EXPECT_EQ(clashes.load(), 0);
    EXPECT_TRUE(on_other_thread([&] {
        const bool got = lock.trylock();
        if (got) lock.unlock();
        return got;
    })) << "every holder left: the lock is free";
}

TEST(ScopedLock, ReleasesWhenTheBlockIsLeftByAnException) {
    qen::lock::spin_lock lock;
    // The guard lives inside the block, so unwinding destroys it before the exception is caught.
    EXPECT_THROW(
        {
            qen::lock::scoped_lock hold(lock);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    // Asked from another thread, since this one could take a recursive lock even if it had never
    // been released.
    EXPECT_TRUE(on_other_thread([&] {
        const bool got = lock.trylock();
        if (got) lock.unlock();
        return got;
    }));
}

TEST(FakeLock, TrylockSucceedsEvenWhileLocked) {
    qen::lock::fake_lock lock;
    lock.lock();
    EXPECT_TRUE(lock.trylock());
    lock.unlock();
}

TEST(RwLock, TrylockOfTheWriteSideShutsOutEveryOtherTaker) {
    rwlock rw;
    ASSERT_TRUE(rw.wlocker().trylock());
    EXPECT_FALSE(on_other_thread([&] { return rw.wlocker().trylock(); }));
    EXPECT_FALSE(on_other_thread([&] { return rw.rlocker().trylock(); }));
    EXPECT_FALSE(on_other_thread([&] { return rw.readlock(30); })) << "a timed read waits out its time-out";
    rw.wlocker().unlock();
    EXPECT_TRUE(on_other_thread([&] {
        const bool got = rw.rlocker().trylock();
        // unlockrw() releases the lock whichever side was taken; elsewhere the same call ends a
        // write hold.
        if (got) rw.unlockrw();
        return got;
    }));
}

TEST(RwLock, ReleasesCountReadersAndIgnoreAFreeLock) {
    rwlock rw;
    EXPECT_TRUE(rw.unlockrw()) << "a release of a free lock changes nothing";
    ASSERT_TRUE(rw.wlocker().trylock());
    rw.unlockrw();

    ASSERT_TRUE(rw.readlock(0));
    // The second read hold is taken on a thread that has already ended, and the release below is
    // made from this one: read holds are a count, not tied to the thread that took them.
    ASSERT_TRUE(on_other_thread([&] { return rw.readlock(0); }));
    rw.unlockrw();
    EXPECT_FALSE(rw.wlocker().trylock()) << "one of two readers left: still held for reading";
    // Brings the count back to two readers, hence the two releases that follow.
    EXPECT_TRUE(rw.rlocker().trylock()) << "readers share the lock";
    rw.unlockrw();
    rw.unlockrw();
    EXPECT_TRUE(rw.wlocker().trylock()) << "the last reader frees it";
    rw.unlockrw();
}

TEST(RwLock, WriterTimesOutWhileReadersStayAndGetsInWhenTheyLeave) {
    rwlock rw;
    ASSERT_TRUE(rw.readlock(0));
    // Two read holds by one thread: the writer gets in only after both releases below.
    ASSERT_TRUE(rw.readlock(0));
    EXPECT_FALSE(on_other_thread([&] { return rw.writelock(100); }));

    auto writer = std::async(std::launch::async, [&] {
        const bool got = rw.writelock(2000);
        if (got) rw.unlockrw();
        return got;
    });
    // Gives the writer time to be waiting already when the readers leave.
    std::this_thread::sleep_for(20ms);
    rw.unlockrw();
    rw.unlockrw();
    EXPECT_TRUE(writer.get());
}

TEST(RwLock, AWaitingWriterQueuesLaterReadersBehindIt) {
    rwlock rw;
    ASSERT_TRUE(rw.readlock(0));
    std::atomic<bool> writer_in{false};
    auto writer = std::async(std::launch::async, [&] {
        rw.wlocker().lock();
        writer_in = true;
        // Holds the lock for a while after setting the flag, so the late reader has to wait for
        // the release.
        std::this_thread::sleep_for(20ms);
        rw.wlocker().unlock();
    });
    // Wait until the writer holds the gate: a timed reader then fails although only a
    // reader holds the lock.
    bool blocked = false;
    // The writer's thread may not have started yet, so the probe repeats up to 200 times. A probe
    // that gets in gives the lock back, or its own read hold would keep the writer out.
    for (int i = 0; i < 200 && !blocked; ++i) blocked = !on_other_thread([&] {
        const bool got = rw.readlock(5);
        if (got) rw.unlockrw();
        return got;
    });
    EXPECT_TRUE(blocked) << "a reader arriving after a waiting writer must queue behind it";
    // The main thread still has its read hold, so the writer can be waiting but not inside.
    EXPECT_FALSE(writer_in);

    auto late_reader = std::async(std::launch::async, [&] {
        const bool got = rw.readlock(qen::lock::infinite);
        // Sampled while the read lock is held, straight after getting in: true only if the writer
        // has already had its turn.
        const bool writer_was_first = writer_in;
        if (got) rw.unlockrw();
        return got && writer_was_first;
    });
    std::this_thread::sleep_for(10ms);
    // Drops the first read hold, the one thing keeping the writer out.
    rw.unlockrw();
    writer.get();
    EXPECT_TRUE(late_reader.get()) << "the writer goes first, then the queued reader";
}

TEST(RwLock, ReadersAndWritersUnderContentionNeverHoldItTogether) {
    // Readers take the lock through every kind of call while writers come and go: no reader
    // may ever see a writer inside, nor a writer anyone else, and every call that did not time
    // out must have been let in.
    rwlock rw;
    std::atomic<int> readers{0}, writers{0}, clashes{0};
    std::atomic<long> reads{0}, writes{0};
    constexpr int kRounds = 2000;
    // Kind 0 blocks, kind 1 tries once, and the rest wait up to 50 ms.
    auto reader = [&](int kind) {
        for (int i = 0; i < kRounds; ++i) {
            const bool got = kind == 0   ? (rw.rlocker().lock(), true)
                             : kind == 1 ? rw.rlocker().trylock()
                                         : rw.readlock(50);
            // A refused try or a time-out is a valid result and counts as neither a read nor a
            // clash.
            if (!got) continue;
            // Raised after the lock is taken and lowered before it is released, so the counter
            // covers only time spent inside. Any other order would report clashes that did not
            // happen.
            readers.fetch_add(1);
            if (writers.load() != 0) clashes.fetch_add(1);
            // The same reader again: it gets in at once unless a writer waits at the gate.
            if (i % 16 == 0 && rw.rlocker().trylock()) rw.unlockrw();
            readers.fetch_sub(1);
            reads.fetch_add(1);
            rw.unlockrw();
        }
    };
    auto writer = [&](bool timed) {
        for (int i = 0; i < kRounds / 4; ++i) {
            const bool got = timed ? rw.writelock(50) : (rw.wlocker().lock(), true);
            if (!got) continue;
            // A previous writer count other than 0 means two writers at once; readers must be 0 as
            // well.
            if (writers.fetch_add(1) != 0 || readers.load() != 0) clashes.fetch_add(1);
            writers.fetch_sub(1);
            writes.fetch_add(1);
            rw.unlockrw();
        }
    };
    std::vector<std::thread> threads;
    // k % 3 gives two threads of each reader kind, joined by one blocking and one timed writer.
    for (int k = 0; k < 6; ++k) threads.emplace_back(reader, k % 3);
    threads.emplace_back(writer, false);
    threads.emplace_back(writer, true);
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(clashes.load(), 0);
    // No exact totals, because tries and timed calls may be refused; the blocking threads alone
    // bring 2 * 2000 reads and 500 writes.
    EXPECT_GT(reads.load(), 0);
    EXPECT_GT(writes.load(), 0);
    EXPECT_TRUE(rw.wlocker().trylock()) << "every holder left: the lock is free";
    rw.unlockrw();
}
