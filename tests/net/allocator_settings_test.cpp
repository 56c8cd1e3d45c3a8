// The transport leaves the process allocator's settings to the programs that link it: a
// library that changes them changes them for every other part of the process.
#include <gtest/gtest.h>

#include <atomic>

#include "net/wsock_comm_manager.h"

namespace {

std::atomic<int> g_allocator_settings{0};

}  // namespace

// Every call to mallopt in this test program, the transport's included, lands here and not in
// the C library.
extern "C" int mallopt(int, int)
{
    ++g_allocator_settings;
    return 1;
}

TEST(AllocatorSettings, NoPartOfTheTransportChangesThem)
{
    {
        qen::net::wsock_comm_manager manager;
        ASSERT_TRUE(manager.start_all());
        manager.stop_all();
    }
    // Counted over the whole process: a manager made by an earlier test counts too.
    EXPECT_EQ(g_allocator_settings.load(), 0);
}
