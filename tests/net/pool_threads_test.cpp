/*
 * Counts the process's threads through /proc to check that a manager started and stopped three
 * times comes back to the same number of threads after every round.
 */
#include <dirent.h>

#include <gtest/gtest.h>

#include "net/wsock_comm_manager.h"
#include "net_fixture.h"

namespace {

int thread_count() {
    int n = 0;
    // Each thread is one entry of this directory; the entries "." and ".." are left out by their
    // first character.
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* e = ::readdir(tasks)) n += e->d_name[0] != '.';
        ::closedir(tasks);
    }
    return n;
}

}  // namespace

TEST(CompletionPortPool, StartsRestartsAndStopsWithNoThreadLeftBehind) {
    qen::net::wsock_comm_manager manager;
    const int before = thread_count();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(manager.start_all());
        // Four workers and the pool's monitor.
        EXPECT_EQ(thread_count(), before + qen::net::wsock_comm_manager::kWorkers + 1);
        EXPECT_TRUE(manager.ExecuteWorker(qen::net::wsock_comm_manager::kConnectedItem, 99))
            << "a work item for a service that is not there is dropped";
        manager.stop_all();
        EXPECT_TRUE(eventually([&] { return thread_count() == before; }));
    }
}
