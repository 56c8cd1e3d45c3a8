/*
 * Checks how a manager numbers, routes to, starts, stops and steps its services, using fakes that
 * count calls in place of real connections. A test adds fakes, calls the manager and reads the
 * counters; the fakes' hooks run code inside start, stop or a watch step to reach back into the
 * manager. The manager's own watch thread steps the services too, so step counts are compared with
 * greater-than, not with exact numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include "net/comm_manager.h"
#include "net/wsock_comm_manager.h"
#include "net_fixture.h"

using namespace net_test;
using namespace std::chrono_literals;
using qen::net::comm_manager;
using qen::net::comm_service;

namespace {

// A service that counts its calls. reach_manager, when set, runs on another thread from
// start and stop, and the call waits for it: a lock held around those calls shows as a
// wait that never ends.
class fake_service : public comm_service {
public:
    bool start_result = true;
    std::atomic<bool> started{false};
    // Atomic because the manager's watch thread and the test's thread both touch the fake.
    std::atomic<int> starts{0}, stops{0}, steps{0};
    std::function<void()> reach_manager;
    std::function<void()> on_step;
    std::atomic<bool> reach_timed_out{false};

    bool start() override {
        ++starts;
        // Runs before started changes, so the manager is reached while the service is still in its
        // old state.
        reach();
        started = start_result;
        return start_result;
    }
    void stop() override {
        ++stops;
        reach();
        started = false;
    }
    bool is_started() override { return started; }
    bool send(std::uint32_t, const std::vector<qen::binbuffer>&, bool) override { return true; }
    bool send(std::uint32_t, const qen::binbuffer&, bool) override { return true; }
    void process_watch_timer() override {
        ++steps;
        if (on_step) on_step();
    }

private:
    void reach() {
        if (!reach_manager) return;
        // Detached, so that a wait that never ends fails the test instead of hanging it.
        auto done = std::make_shared<std::promise<void>>();
        std::future<void> reached = done->get_future();
        // The thread holds its own copies of the call and of the shared promise: after a time-out
        // reach returns while the thread may still be running, and references to locals would
        // dangle.
        std::thread([call = reach_manager, done] {
            call();
            done->set_value();
        }).detach();
        if (reached.wait_for(5s) != std::future_status::ready) reach_timed_out = true;
    }
};

// The returned pointer keeps the fake alive after the manager drops it, so its counters can still
// be read.
std::shared_ptr<fake_service> add(comm_manager& manager) {
    auto service = std::make_shared<fake_service>();
    std::shared_ptr<comm_service> base = service;
    EXPECT_TRUE(manager.add_service(base));
    return service;
}

}  // namespace

TEST(CommManager, IdsCountUpAndAreNeverReused) {
    comm_manager manager;
    std::shared_ptr<comm_service> empty;
    EXPECT_FALSE(manager.add_service(empty));
    const auto a = add(manager);
    const auto b = add(manager);
    EXPECT_EQ(a->svid(), 1u) << "an empty pointer took no id";
    EXPECT_EQ(b->svid(), 2u);
    manager.remove_service(1);
    // Id 1 is free again, yet the next service gets 3; the two left are 2 and 3.
    EXPECT_EQ(add(manager)->svid(), 3u);
    EXPECT_EQ(manager.service_count(), 2);
    std::shared_ptr<comm_service> found;
    EXPECT_FALSE(manager.get_service(found, 1));
    EXPECT_TRUE(manager.get_service(found, 2));
    EXPECT_EQ(found, b);
}

TEST(CommManager, StartAllSkipsStartedServicesAndStopsAtTheFirstFailure) {
    comm_manager manager;
    const auto a = add(manager);
    const auto b = add(manager);
    const auto c = add(manager);
    const auto d = add(manager);
    // Set directly, not through start, so starts stays 0 unless start_all calls it.
    a->started = true;
    c->start_result = false;
    EXPECT_FALSE(manager.start_all());
    EXPECT_EQ(a->starts, 0) << "started already";
    EXPECT_EQ(b->starts, 1);
    EXPECT_EQ(c->starts, 1);
    EXPECT_EQ(d->starts, 0) << "after the failure nothing is tried";
    manager.stop_all();
    for (const auto& s : {a, b, c, d}) EXPECT_EQ(s->stops, 1) << "stopped, started or not";
}

TEST(CommManager, AnUnknownServiceIdIsRefusedWithoutEffect) {
    comm_manager manager;
    const auto a = add(manager);
    const qen::net::conninfo_t unknown{7, 0};
    EXPECT_FALSE(manager.start_one(7));
    EXPECT_FALSE(manager.is_started(7));
    EXPECT_FALSE(manager.is_connected(unknown));
    EXPECT_FALSE(manager.send(unknown, qen::binbuffer(4), true));
    EXPECT_FALSE(manager.send(unknown, std::vector<qen::binbuffer>{qen::binbuffer(4)}, true));
    EXPECT_FALSE(manager.send_packet(unknown, {1, 1, 0}, qen::binbuffer(4), true));
    EXPECT_FALSE(manager.send_if_sendable(unknown));
    // These calls give no result to check, so their lack of effect is read from the stop counter
    // and the service count below.
    manager.stop_one(7);
    manager.close_connection(unknown);
    manager.send_then_close(unknown);
    manager.remove_service(7);
    EXPECT_EQ(a->stops, 0);
    EXPECT_EQ(manager.service_count(), 1);
    EXPECT_TRUE(manager.send({a->svid(), 0}, qen::binbuffer(4), true)) << "a known id is routed";
}

TEST(CommManager, AServiceMayRemoveItselfDuringHousekeeping) {
    comm_manager manager;
    const auto a = add(manager);
    const auto b = add(manager);
    const auto c = add(manager);
    // The removal happens while the manager is going through its services, so the pass must
    // survive losing the entry it is on.
    b->on_step = [&] { manager.remove_service(b->svid()); };
    // c was added after b, so its step comes behind the removal.
    const int c_before = c->steps;
    manager.process_watch_timer();
    EXPECT_EQ(manager.service_count(), 2);
    EXPECT_GT(c->steps, c_before) << "the pass goes on behind the removed service";
    EXPECT_TRUE(eventually([&] { return a->steps > 2; })) << "the watch thread steps every 100 ms";
}

TEST(CommManager, NoServiceIsStartedOrStoppedUnderTheManagersLock) {
    // Each operation starts or stops a service whose start or stop needs the manager on
    // another thread, as a stop racing a completion does.
    struct Case {
        const char* name;
        std::function<void(comm_manager&, fake_service&)> run;
    } cases[] = {
        {"start_all", [](comm_manager& m, fake_service&) { m.start_all(); }},
        {"stop_all", [](comm_manager& m, fake_service&) { m.stop_all(); }},
        {"remove_service", [](comm_manager& m, fake_service& s) { s.started = true; m.remove_service(s.svid()); }},
        {"remove_all", [](comm_manager& m, fake_service& s) { s.started = true; m.remove_all(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm_manager manager;
        const auto service = add(manager);
        service->reach_manager = [&] { manager.service_count(); };
        c.run(manager, *service);
        // Each case calls the fake once: start_all gives one start, the other three give one stop.
        // A count of 0 would mean that the hook never ran and the lock was not put to the test.
        EXPECT_EQ(service->starts + service->stops, 1);
        EXPECT_FALSE(service->reach_timed_out);
    }

    // The manager used with real sockets must hold to the same rule across a full start and stop.
    qen::net::wsock_comm_manager wsock;
    const auto service = add(wsock);
    service->reach_manager = [&] { wsock.service_count(); };
    ASSERT_TRUE(wsock.start_all());
    wsock.stop_all();
    EXPECT_EQ(service->starts, 1);
    EXPECT_EQ(service->stops, 1);
    EXPECT_FALSE(service->reach_timed_out);
}
