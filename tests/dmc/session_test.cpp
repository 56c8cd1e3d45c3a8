// Logging in, the session key, server choice by level, the heartbeat, logout requests from a
// server, reconnects, speed tests and stopping, against scripted peers.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <set>

#include "dmc/SymbolRegister.h"
#include "tests/dmc/peer_world.h"

namespace dmc_test {
namespace {

using namespace std::chrono_literals;

// Keeps the events' order and drops other kinds, so a test can compare a connection's whole life
// with one list: {1, 2} fails if a state is missing, repeated or followed by a close.
std::vector<uint8_t> states_of_kind(const std::vector<std::shared_ptr<dm_evt_tcp_client>>& events, uint8_t kind)
{
    std::vector<uint8_t> states;
    for (const auto& e : events)
        if (e->conn_kind == kind)
            states.push_back(e->state);
    return states;
}

using LoginSession = peer_world;

TEST_F(LoginSession, NetManagerLoginServerListAndOneLoginPerDataConnection)
{
    auto& nm = add_peer();
    // The peer copies this plain vector without a lock when it answers a list request, so it is
    // filled before the client logs in.
    nm.server_list = every_kind_at(nm.port());
    nm.server_list.push_back(svr_info_t{0x85, "127.0.0.1", 0, 0.5f, {2}});  // port 0: listed, not used
    log_in_nm(nm);

    const auto nm_login = scripted_peer::decode<login_NM_request_pkt1>(nm.received(login_NM_request_pkt1::ID).at(0));
    ASSERT_TRUE(nm_login);
    EXPECT_EQ(nm_login->form, 1);
    EXPECT_EQ(nm_login->user, "tester");
    EXPECT_EQ(nm_login->password, "secret");
    EXPECT_EQ(seen<dm_evt_login_NM_recovery>().at(0)->result, 0);
    // 0x5151 is the key the peer hands out by default with result 0; the same value has to come
    // back in every server login below.
    EXPECT_EQ(net().session().key(), 0x5151u);
    EXPECT_EQ(states_of_kind(seen<dm_evt_tcp_client>(), 0x81), (std::vector<uint8_t>{1, 2}));

    const auto list = seen<dm_evt_svr_info_list_recovery>().at(0);
    // Three usable entries plus the one with port 0 make 4 in the event, while the quote servers
    // stay at 1 although two entries are of kind 0x85.
    EXPECT_EQ(list->servers.size(), 4u) << "the event carries the skipped entry too";
    EXPECT_EQ(net().quote_servers().entries().size(), 1u);
    EXPECT_EQ(net().cloud_servers().entries().size(), 1u);
    EXPECT_EQ(net().history_servers().entries().size(), 1u);

    ASSERT_TRUE(NetApi::RequestVersionCheck());
    ASSERT_TRUE(wait_for<dm_evt_version_check_recovery>());
    const auto version = scripted_peer::decode<version_check_request_pkt1>(
        nm.received(version_check_request_pkt1::ID).at(0));
    EXPECT_EQ(version->app_name, "QenTerm");
    EXPECT_EQ(version->app_version, "2.1");

    ASSERT_TRUE(NetApi::ConnectSvr());
    // The peer records a login before it answers it, so once three answers have been seen, the
    // three requests are certain to be in received() for the loop below.
    ASSERT_TRUE(eventually([&] { return seen<dm_evt_login_svr_recovery>().size() == 3; }));
    std::set<uint8_t> kinds;
    for (const auto& p : nm.received(login_svr_request_pkt1::ID)) {
        const auto login = scripted_peer::decode<login_svr_request_pkt1>(p);
        ASSERT_TRUE(login);
        kinds.insert(login->conn_kind);
        EXPECT_EQ(login->session_key, 0x5151u);
        EXPECT_EQ(login->user, "tester");
        EXPECT_EQ(login->password, "secret");
    }
    EXPECT_EQ(kinds, (std::set<uint8_t>{0x85, 0x86, 0x87})) << "one connection per kind serves every level";
    for (const auto& login : seen<dm_evt_login_svr_recovery>()) {
        EXPECT_EQ(login->flag, 0);
        EXPECT_EQ(login->levels, (std::vector<uint16_t>{1, 2, 3, 4}));
    }
    EXPECT_TRUE(eventually([] { return NetApi::IsConnected(); }));
}

TEST_F(LoginSession, EachLevelConnectsToTheServerOfTheLevel)
{
    auto& nm = add_peer();
    auto& low_peer = add_peer();
    auto& futures_peer = add_peer();
    auto& overseas_peer = add_peer();
    // Quotes are split over three peers by level, while the other two kinds have one server each
    // for all levels. That gives five logins: two at low_peer, one at futures_peer, two at
    // overseas_peer.
    nm.server_list = {
        {0x85, "127.0.0.1", low_peer.port(), 1, {1, 2}},      {0x85, "127.0.0.1", futures_peer.port(), 1, {3}},
        {0x85, "127.0.0.1", overseas_peer.port(), 1, {4}},    {0x87, "127.0.0.1", low_peer.port(), 1, {1, 2, 3, 4}},
        {0x86, "127.0.0.1", overseas_peer.port(), 1, {1, 2, 3, 4}},
    };
    log_in(nm, 5);
    auto kinds_at = [](const scripted_peer& peer) {
        std::multiset<uint8_t> kinds;
        // The peer takes the kind from the login body before it records the packet, so even the
        // login itself carries its kind. A multiset keeps repeats: two quote logins at one peer
        // would show as two 0x85 and fail.
        for (const auto& p : peer.received(login_svr_request_pkt1::ID))
            kinds.insert(p.kind);
        return kinds;
    };
    EXPECT_EQ(kinds_at(low_peer), (std::multiset<uint8_t>{0x85, 0x87}));
    EXPECT_EQ(kinds_at(futures_peer), (std::multiset<uint8_t>{0x85}));
    EXPECT_EQ(kinds_at(overseas_peer), (std::multiset<uint8_t>{0x85, 0x86}));

    // A request about a market goes to the quote connection of its level.
    ASSERT_TRUE(NetApi::ReqeustActMemory(symbol_info{futures, "CU2401"}));
    // A futures symbol is of level 3, which only futures_peer offers for quotes; low_peer also has
    // a quote connection, but for levels 1 and 2.
    ASSERT_TRUE(futures_peer.wait_count(act_memory_request_pkt2::ID, 1));
    EXPECT_EQ(low_peer.count(act_memory_request_pkt2::ID), 0u);
}

TEST_F(LoginSession, WithoutAServerOfLevelTwoNoDataConnectionIsMade)
{
    auto& nm = add_peer();
    // Every kind is offered, but level 2 is left out of the levels.
    nm.server_list = every_kind_at(nm.port(), {1, 3, 4});
    log_in_nm(nm);
    // One missing level stops the whole step: levels 1, 3 and 4 have servers, yet the call fails
    // and all three groups stay empty.
    EXPECT_FALSE(NetApi::ConnectSvr());
    EXPECT_TRUE(net().quote_group().empty());
    EXPECT_TRUE(net().cloud_group().empty());
    EXPECT_TRUE(net().history_group().empty());
    EXPECT_FALSE(NetApi::IsConnected());
}

TEST_F(LoginSession, ARefusedServerLoginRegistersNothingOnItsConnection)
{
    auto& nm = add_peer();
    nm.server_list = every_kind_at(nm.port());
    // Only the answers to server logins use this flag; the net-manager login is answered from
    // nm_result and still succeeds.
    nm.login_flag = 1;
    SymbolRegister watcher;
    // Registering before there is any connection succeeds, which leaves the client with something
    // it would send if a login were accepted.
    ASSERT_TRUE(watcher.RequestRegisterSymbol({{stock, "000001"}}));
    log_in_nm(nm);
    ASSERT_TRUE(NetApi::ConnectSvr());
    ASSERT_TRUE(eventually([&] { return seen<dm_evt_login_svr_recovery>().size() == 3; }));
    for (const auto& login : seen<dm_evt_login_svr_recovery>())
        EXPECT_EQ(login->flag, 1);
    // That nothing was sent cannot be waited for, so a pause in real time gives a wrong
    // registration the chance to arrive before the counts are read.
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(nm.count(register_symbol_request_pkt2::ID), 0u);
    EXPECT_EQ(nm.count(act_memory_request_pkt2::ID), 0u);
}

TEST_F(LoginSession, NoServerLoginIsSentWithoutASessionKey)
{
    auto& nm = add_peer();
    nm.server_list = every_kind_at(nm.port());
    // Any result but 0 makes the peer send key 0 and the message "refused".
    nm.nm_result = 3;
    log_in_nm(nm);
    EXPECT_EQ(seen<dm_evt_login_NM_recovery>().at(0)->result, 3);
    EXPECT_EQ(net().session().key(), 0u) << "a refused login leaves the key as it was";
    ASSERT_TRUE(NetApi::ConnectSvr());
    // This turns true though no server login was sent: it tells that the connections are up, not
    // that a server has accepted them.
    ASSERT_TRUE(eventually([] { return NetApi::IsConnected(); }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(nm.count(login_svr_request_pkt1::ID), 0u);
}

TEST_F(LoginSession, HeartbeatEveryThirtySecondsOnEveryConnectionWithTheCloudRefresh)
{
    auto& nm = add_peer();
    nm.server_list = every_kind_at(nm.port());
    log_in(nm);
    SymbolRegister cloud_user;
    // One item of each kind, so that both request packets are due. The first must come back in the
    // refresh as 000001, CV1 and type 3; the second must not appear in that packet.
    ASSERT_TRUE(cloud_user.RequestRegisterCloudItem({{1, stock, "000001", "CV1", 3}, {2, stock, "000002", "IC", 4}}));
    ASSERT_TRUE(nm.wait_count(get_new_cvalue_request_pkt3::ID, 1)) << "asked when registered";
    ASSERT_TRUE(nm.wait_count(get_new_cindexcount_request_pkt3::ID, 1));
    // Drops the requests made by registering, so the counts below come from the heartbeat pass
    // alone.
    nm.forget_received();

    clock.advance(29s);
    // The clock is the test's own and jumps at once; the sleep is real time, in which the client's
    // threads may act on the new time. At 29 s nothing may be sent, and one more second makes the
    // 30.
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(nm.count(0x00000001), 0u);
    clock.advance(1s);
    ASSERT_TRUE(nm.wait_count(0x00000001, 4));
    // Four heartbeats could also be several from one connection; the distinct connection ids show
    // that each of the four sent one.
    std::set<uint32_t> connections;
    for (const auto& p : nm.received(0x00000001))
        connections.insert(p.cnid);
    EXPECT_EQ(connections.size(), 4u) << "the net manager and the three data connections";

    // The refresh asks for the kind-1 items only, on the cloud-value connection.
    ASSERT_TRUE(nm.wait_count(get_new_cvalue_request_pkt3::ID, 1));
    ASSERT_TRUE(nm.wait_count(get_new_cindexcount_request_pkt3::ID, 1));
    const auto values = nm.received(get_new_cvalue_request_pkt3::ID);
    ASSERT_EQ(values.size(), 1u);
    EXPECT_EQ(values[0].kind, 0x87);
    const auto refresh = scripted_peer::decode<get_new_cvalue_request_pkt3>(values[0]);
    EXPECT_EQ(refresh->syms, (std::vector<symbol_info>{{stock, "000001"}}));
    EXPECT_EQ(refresh->names, (std::vector<std::string>{"CV1"}));
    EXPECT_EQ(refresh->types, (std::vector<uint16_t>{3}));

    // This is 40 s after the start and 10 s after the first pass; the next one is due at 60 s.
    clock.advance(10s);
    std::this_thread::sleep_for(60ms);
    EXPECT_EQ(nm.count(0x00000001), 4u) << "the next pass is 30 s after this one";
}

TEST_F(LoginSession, LogoutRequestsFromServersRaiseOneEventPerFiveSeconds)
{
    auto& nm = add_peer();
    nm.server_list = every_kind_at(nm.port());
    log_in(nm);
    // The peer gives 0 when no connection logged in as the kind, so the id is checked before
    // anything is pushed to it.
    const uint32_t quote = nm.connection_of(0x85);
    ASSERT_NE(quote, 0u);
    auto ask_logout = [&](uint8_t reason) {
        logout_request_pkt1 req;
        req.reason = reason;
        nm.push(quote, req);
    };
    ask_logout(7);
    ASSERT_TRUE(wait_for<dm_evt_logout_request>());
    // Reason 7 raises an event at 0 s, reason 8 at 3 s falls within the five seconds and is
    // dropped, reason 9 at 5 s raises the second. The five seconds count from the last event
    // raised: counted from the last request, 9 would come only 2 s after 8 and be dropped too.
    clock.advance(3s);
    ask_logout(8);
    // Request 8 has to be handled while the clock still says 3 s; without the pause it could be
    // handled at 5 s and raise the event meant for 9.
    std::this_thread::sleep_for(100ms);
    clock.advance(2s);
    ask_logout(9);
    ASSERT_TRUE(eventually([&] { return seen<dm_evt_logout_request>().size() == 2; }));
    EXPECT_EQ(seen<dm_evt_logout_request>()[0]->reason, 7);
    EXPECT_EQ(seen<dm_evt_logout_request>()[1]->reason, 9);
}

TEST_F(LoginSession, AReconnectedQuoteConnectionLogsInAndRegistersAgain)
{
    auto& nm = add_peer();
    nm.server_list = every_kind_at(nm.port());
    SymbolRegister watcher;
    ASSERT_TRUE(watcher.RequestRegisterSymbol({{stock, "000001"}, {futures, "CU2401"}}));
    log_in(nm);
    ASSERT_TRUE(nm.wait_count(register_symbol_request_pkt2::ID, 2)) << "levels 1 and 3";
    ASSERT_TRUE(nm.wait_count(ta_memory_request_pkt2::ID, 2));
    // Taken while the connection is open, since the peer forgets a connection's kind when it
    // closes.
    const uint32_t quote = nm.connection_of(0x85);
    // Cleared only after the first login's registrations and requests have arrived, or a late one
    // would be counted as sent by the reconnected connection.
    nm.forget_received();
    forget_events();

    nm.close_connection(quote);
    // The client must have noticed the close before the clock moves; otherwise its wait to
    // reconnect could begin after the jump and not run out.
    ASSERT_TRUE(wait_for<dm_evt_tcp_client>([](const auto& e) { return e.state == 3 && e.conn_kind == 0x85; }));
    EXPECT_FALSE(NetApi::IsConnected());
    clock.advance(3100ms);
    ASSERT_TRUE(nm.wait_count(login_svr_request_pkt1::ID, 1));
    ASSERT_TRUE(nm.wait_count(register_symbol_request_pkt2::ID, 2));
    // Collects the symbols in order of arrival, so the comparison below also checks that the level
    // 1 packet comes before the level 3 one and that no symbol is sent twice.
    std::vector<symbol_info> registered;
    for (const auto& p : nm.received(register_symbol_request_pkt2::ID)) {
        EXPECT_EQ(p.kind, 0x85);
        const auto request = scripted_peer::decode<register_symbol_request_pkt2>(p);
        ASSERT_TRUE(request);
        registered.insert(registered.end(), request->syms.begin(), request->syms.end());
    }
    EXPECT_EQ(registered, (std::vector<symbol_info>{{stock, "000001"}, {futures, "CU2401"}}));
    EXPECT_TRUE(nm.wait_count(act_memory_request_pkt2::ID, 2)) << "their snapshots asked again";
    EXPECT_TRUE(eventually([] { return NetApi::IsConnected(); }));
    EXPECT_GE(NetApi::GetQSClientAutoConnectCount(), 1);
}

TEST_F(LoginSession, RegistrationChangesWhileAQuoteConnectionIsDownReachTheServerAfterItsLogin)
{
    auto& nm = add_peer();
    nm.server_list = every_kind_at(nm.port());
    log_in(nm);
    const symbol_info kept{stock, "000001"}, dropped{stock, "000002"}, added{futures, "CU2401"};
    SymbolRegister watcher;
    ASSERT_TRUE(watcher.RequestRegisterSymbol({kept, dropped}));
    // Both symbols are stocks of one level and share a packet, so one is expected here, against
    // two after the reconnect, when a futures symbol has joined.
    ASSERT_TRUE(nm.wait_count(register_symbol_request_pkt2::ID, 1));
    const uint32_t quote = nm.connection_of(0x85);
    nm.close_connection(quote);
    ASSERT_TRUE(wait_for<dm_evt_tcp_client>([](const auto& e) { return e.state == 3 && e.conn_kind == 0x85; }));
    ASSERT_FALSE(NetApi::IsConnected());

    // Both changes succeed without a quote connection and show in SymbolIsRegistered at once; the
    // server learns of them only from the registration after the next login.
    EXPECT_TRUE(watcher.RequestUnregisterSymbol({dropped}));
    EXPECT_TRUE(watcher.RequestRegisterSymbol({added}));
    EXPECT_FALSE(QuoApi::SymbolIsRegistered(dropped));
    EXPECT_TRUE(QuoApi::SymbolIsRegistered(added));
    nm.forget_received();

    // The clock stands still until here, so the changes above are made before the reconnect falls
    // due.
    clock.advance(3100ms);
    ASSERT_TRUE(nm.wait_count(login_svr_request_pkt1::ID, 1));
    ASSERT_TRUE(nm.wait_count(register_symbol_request_pkt2::ID, 2)) << "levels 1 and 3";
    std::vector<symbol_info> registered;
    for (const auto& p : nm.received(register_symbol_request_pkt2::ID)) {
        const auto request = scripted_peer::decode<register_symbol_request_pkt2>(p);
        ASSERT_TRUE(request);
        registered.insert(registered.end(), request->syms.begin(), request->syms.end());
    }
    // The dropped symbol is gone and the added one is there: what is sent is the state at login,
    // not the one at the time of the close.
    EXPECT_EQ(registered, (std::vector<symbol_info>{kept, added}));
}

TEST_F(LoginSession, SpeedTestsGiveWallClockMillisecondsOrMinusOneAndReleaseTheirConnection)
{
    auto& peer = add_peer();
    // Turns off the peer's own immediate answer, which it would send before calling on_request, so
    // that the handler below alone decides when the answer goes out.
    peer.answer_speed = false;
    peer.on_request = [this](scripted_peer& p, const peer_packet& request) {
        if (request.info.id != 0x00000002)
            return;
        // Moves the clock while the request is still unanswered, so the measured time is exactly
        // 1234 ms however long the real exchange takes.
        clock.advance(1234ms);
        qen::net::pkt::test_network_speed_response answer;
        // The answer carries the sequence number of its request; push would send 0 by default.
        p.push(request.cnid, answer, request.info.seq);
    };
    ASSERT_TRUE(NetApi::Start());
    // Counted after the start and before the first test, as the number the client must return to
    // once a test has let go of its connection.
    const int services = net().service_count();
    ASSERT_TRUE(NetApi::TestWebWorkSpeed("127.0.0.1", peer.port()));
    const auto answered = wait_for<dm_evt_test_webwork_speed>();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->elapsed_ms, 1234);
    EXPECT_EQ(answered->port, peer.port());
    EXPECT_TRUE(peer.received(login_NM_request_pkt1::ID).empty());
    EXPECT_TRUE(peer.received(login_svr_request_pkt1::ID).empty());
    EXPECT_TRUE(states_of_kind(seen<dm_evt_tcp_client>(), 0).empty() ||
                states_of_kind(seen<dm_evt_tcp_client>(), 0) == std::vector<uint8_t>{3})
        << "no connection event but the close";
    EXPECT_TRUE(eventually([&] { return net().service_count() == services; }));

    const uint16_t closed = net_test::free_port();
    // Without this, the wait below could be met by the event of the first test, which holds 1234
    // and not -1.
    forget_events();
    ASSERT_TRUE(NetApi::TestWebWorkSpeed("127.0.0.1", closed));
    const auto failed = wait_for<dm_evt_test_webwork_speed>();
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->elapsed_ms, -1);
    EXPECT_TRUE(eventually([&] { return net().service_count() == services; })) << "a failed test lets go too";

    EXPECT_FALSE(NetApi::TestWebWorkSpeed("", 80));
    EXPECT_FALSE(NetApi::TestWebWorkSpeed("127.0.0.1", 0));
}

// A loopback port whose accept queue is full: connects to it do not complete.
class full_listener {
public:
    full_listener()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        // The port stays 0 from the initializer, so the system picks one; getsockname then writes
        // it into the same address, which the fillers below connect to.
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_socket, 0);
        socklen_t n = sizeof a;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&a), &n);
        m_port = ntohs(a.sin_port);
        for (int i = 0; i < 4; ++i) {
            // Non-blocking, because once the queue is full a connect would hold up the
            // constructor. No one accepts on the listener, so four attempts are more than a
            // backlog of 0 takes in.
            const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
            // The fillers stay open for the object's whole life, as they are what keeps the queue
            // full.
            m_fillers.push_back(s);
        }
    }
    ~full_listener()
    {
        for (const int s : m_fillers)
            ::close(s);
        ::close(m_socket);
    }
    uint16_t port() const { return m_port; }

private:
    int m_socket = -1;
    uint16_t m_port = 0;
    std::vector<int> m_fillers;
};

TEST_F(LoginSession, StopReturnsWhileConnectionsAreStillComingUp)
{
    full_listener stuck;
    ASSERT_TRUE(NetApi::Start());
    ASSERT_TRUE(NetApi::ConnectNM("127.0.0.1", stuck.port()));
    ASSERT_TRUE(NetApi::TestWebWorkSpeed("127.0.0.1", stuck.port()));
    // Gives both connects time to get under way, so that Stop meets them unfinished.
    std::this_thread::sleep_for(50ms);
    // Stop runs on a thread of its own so that its time can be limited: a Stop that hangs fails
    // the expectation after 5 s.
    auto stopped = std::async(std::launch::async, [] { NetApi::Stop(); });
    // Far below the 30 s in which a connect gives up by itself.
    EXPECT_EQ(stopped.wait_for(5s), std::future_status::ready);
    // The counts below are read only after Stop has returned, even when it took longer than the
    // limit.
    stopped.wait();
    EXPECT_EQ(net().service_count(), 0);
    EXPECT_FALSE(net().is_started());
}

}  // namespace
}  // namespace dmc_test
