// The client against scripted peers: listeners on free loopback ports that play the net manager
// and the data servers, with helpers for the login sequence.
#pragma once

#include <memory>
#include <vector>

#include "dmc/dmc_net.h"
#include "net/wsock_comm_manager.h"
#include "tests/dmc/client_world.h"
#include "tests/dmc/scripted_peer.h"
#include "tests/net/net_fixture.h"

namespace dmc_test {

// An entry of every data-server kind at the port, serving the levels.
inline std::vector<svr_info_t> every_kind_at(uint16_t port, std::vector<uint16_t> levels = {1, 2, 3, 4})
{
    std::vector<svr_info_t> list;
    for (const uint16_t kind : {0x85, 0x86, 0x87})
        list.push_back(svr_info_t{kind, "127.0.0.1", port, 1.0f, levels});
    return list;
}

class peer_world : public client_world {
protected:
    void SetUp() override
    {
        client_world::SetUp();
        ASSERT_TRUE(peer_manager.start_all());
    }

    void TearDown() override
    {
        client_world::TearDown();
        peer_manager.stop_all();
    }

    scripted_peer& add_peer()
    {
        auto peer = std::make_shared<scripted_peer>(&peer_manager);
        std::shared_ptr<qen::net::comm_service> service = peer;
        EXPECT_TRUE(peer_manager.add_service(service));
        EXPECT_TRUE(peer_manager.start_one(peer->svid()));
        peers.push_back(peer);
        return *peer;
    }

    // Started, logged in to the net manager at the peer, with its server list.
    void log_in_nm(scripted_peer& nm)
    {
        NetApi::SetAppInfo("QenTerm", "2.1");
        NetApi::SetUserInfo("tester", "secret");
        ASSERT_TRUE(NetApi::Start());
        ASSERT_TRUE(NetApi::ConnectNM("127.0.0.1", nm.port()));
        ASSERT_TRUE(wait_for<dm_evt_login_NM_recovery>());
        ASSERT_TRUE(NetApi::RequestServerList());
        ASSERT_TRUE(wait_for<dm_evt_svr_info_list_recovery>());
    }

    // Logged in to the net manager and to the data servers: `logins` server logins answered.
    void log_in(scripted_peer& nm, std::size_t logins = 3)
    {
        log_in_nm(nm);
        ASSERT_TRUE(NetApi::ConnectSvr());
        ASSERT_TRUE(eventually([&] { return seen<dm_evt_login_svr_recovery>().size() >= logins; }));
        ASSERT_TRUE(eventually([] { return NetApi::IsConnected(); }));
    }

    static dmc_net& net() { return dmc_net::get_mutable_instance(); }

    qen::net::wsock_comm_manager peer_manager;
    std::vector<std::shared_ptr<scripted_peer>> peers;
};

}  // namespace dmc_test
