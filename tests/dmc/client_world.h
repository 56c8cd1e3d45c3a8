// The client as a test drives it: a manual clock on a trading morning, a quote installation of
// the loopback server's markets (stock 0x01, futures 0x05, overseas 0x10; a test that needs the
// block index market 0x02 adds it) loaded by the client's quote module, and the client's events
// as they come out of its queue. Each test stops the network and the quote module when it ends.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_NM.h"
#include "dmc/dmc_QM.h"
#include "dmc/dmc_basemodule.h"
#include "dmc/dmc_events.h"
#include "dmc/dmc_net.h"
#include "platform/codec/pkt/packets.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tests/base/eventually.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/market_data_generator.h"

namespace dmc_test {

// The library's log lines of the whole test process go to one temporary folder, set before the
// first test runs (the log stays in the folder it was first made in); returns the folder.
inline const std::string& log_to_temporary_folder()
{
    static temp_folder folder;
    static const std::string path = folder.path() + "/";
    static const bool set = (DmcApi::SetLogPath(path), true);
    (void)set;
    return path;
}

struct library_log_environment : ::testing::Environment {
    void SetUp() override { log_to_temporary_folder(); }
};
inline ::testing::Environment* const library_log_in_temporary_folder =
    ::testing::AddGlobalTestEnvironment(new library_log_environment);

// The data of the loopback server in the client tests: few symbols, short histories.
inline quote_server::data_options small_data()
{
    quote_server::data_options d;
    d.seed = 11;
    d.stock_symbols = 6;
    d.futures_symbols = 2;
    d.day_history_days = 40;
    d.minute_history_days = 1;
    return d;
}

using event_ptr = std::shared_ptr<qen::evt::evtbase>;

// The client's process-wide objects as a new process has them, whatever the tests before left:
// stopped, no settings or session, no registrations, no blocks or notifications, no events.
inline void start_client_afresh()
{
    dmc_net::get_mutable_instance().reset();
    dmc_QM::get_mutable_instance().symbol_registrations().clear();
    dmc_QM::get_mutable_instance().cloud_registrations().clear();
    dmc_BM::get_mutable_instance().clear();
    dmc_PrivBM::get_mutable_instance().clear();
    dmc_NM::get_mutable_instance().clear();
    // The analysis signal list of each market group outlives the module's markets (the program
    // stops its module only as it ends): a signal of another day, without records, empties it as
    // a new trade day does.
    for (const uint8_t market_of_group : std::initializer_list<uint8_t>{0x01, 0x05, 0x10}) {
        ta_signal_broadcast_pkt2 other_day;
        other_day.sym = symbol_info{market_of_group, ""};
        other_day.date = qen::xdate(19900102u);
        other_day.time = qen::xtime(9, 30, 0);
        dmc_QM::get_mutable_instance().recv_new_ta_signal(other_day);
    }
    std::vector<event_ptr> drained;
    while (DmcApi::PopEvent(drained, 1000))
        drained.clear();
}

class client_world : public ::testing::Test {
protected:
    static constexpr uint8_t stock = 0x01;
    static constexpr uint8_t futures = 0x05;
    static constexpr uint8_t overseas = 0x10;

    client_world()
    {
        log_to_temporary_folder();
        clock.set_local(2024, 3, 15, 10, 0, 0);
    }

    // The markets the client's quote module loads: those of the loopback server.
    virtual quote_fixture::installation installation() const
    {
        return quote_server::server_installation(small_data());
    }

    void SetUp() override
    {
        start_client_afresh();
        quote_fixture::write_installation(client_tree.path(), installation());
        ASSERT_TRUE(QuoApi::Initialize(client_tree.path()));
        for (const uint8_t market : {stock, futures, overseas})
            ASSERT_TRUE(QuoApi::AddMarket(market));
        forget_events();
    }

    void TearDown() override
    {
        NetApi::Stop();
        QuoApi::Uninitialize();
        forget_events();
    }

    // Takes what the queue holds into the events seen.
    void take_events()
    {
        std::lock_guard guard(m_mutex);
        take_events_held();
    }

    void forget_events()
    {
        take_events();
        std::lock_guard guard(m_mutex);
        m_seen.clear();
    }

    // The events of the class seen so far, in queue order.
    template <class Event>
    std::vector<std::shared_ptr<Event>> seen()
    {
        std::lock_guard guard(m_mutex);
        take_events_held();
        return seen_held<Event>();
    }

    // The events of the class seen so far, and every event seen forgotten, in one step: an event
    // that a worker thread pushes meanwhile stays in the queue for the next look. (seen() then
    // forget_events() would take it between the two and drop it unseen.)
    template <class Event>
    std::vector<std::shared_ptr<Event>> take_seen()
    {
        std::lock_guard guard(m_mutex);
        take_events_held();
        std::vector<std::shared_ptr<Event>> out = seen_held<Event>();
        m_seen.clear();
        return out;
    }

    // The first event of the class that meets the test, waiting a bounded time for it.
    template <class Event, class Test>
    std::shared_ptr<Event> wait_for(Test test)
    {
        std::shared_ptr<Event> found;
        eventually([&] {
            for (const auto& e : seen<Event>()) {
                if (test(*e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    template <class Event>
    std::shared_ptr<Event> wait_for()
    {
        return wait_for<Event>([](const Event&) { return true; });
    }

    // The kinds of every event seen so far, in queue order.
    std::vector<uint32_t> kinds_seen()
    {
        take_events();
        std::lock_guard guard(m_mutex);
        std::vector<uint32_t> kinds;
        for (const event_ptr& e : m_seen)
            kinds.push_back(e->kind());
        return kinds;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder client_tree;

private:
    template <class Event>
    std::vector<std::shared_ptr<Event>> seen_held() const
    {
        std::vector<std::shared_ptr<Event>> out;
        for (const event_ptr& e : m_seen) {
            if (e->kind() == Event::KIND)
                out.push_back(std::static_pointer_cast<Event>(e));
        }
        return out;
    }

    void take_events_held()
    {
        std::vector<event_ptr> batch;
        while (DmcApi::PopEvent(batch, 256))
            m_seen.insert(m_seen.end(), batch.begin(), batch.end());
    }

    std::mutex m_mutex;
    std::vector<event_ptr> m_seen;
};

}  // namespace dmc_test
