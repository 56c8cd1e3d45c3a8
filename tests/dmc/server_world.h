// The client against the loopback market-data server, started in the test process on a free
// port over a small generated tree, pushing only when the test says so.
#pragma once

#include <algorithm>
#include <memory>

#include "dmc/dmc_net.h"
#include "tests/dmc/client_world.h"
#include "tools/quote-server/quote_server.h"

namespace dmc_test {

class server_world : public client_world {
protected:
    void SetUp() override
    {
        client_world::SetUp();
        server_setup.data_folder = server_tree.path();
        server_setup.log_folder = server_tree / "Log";
        server_setup.push_interval_ms = 0;
        server_setup.data = small_data();
        server = std::make_unique<quote_server::quote_server>(server_setup);
        ASSERT_TRUE(server->start());
    }

    void TearDown() override
    {
        client_world::TearDown();
        if (server)
            server->stop();
    }

    // Logged in to the net manager and to the quote, history and cloud-value servers.
    void log_in()
    {
        NetApi::SetAppInfo("QenTerm", "2.1");
        NetApi::SetUserInfo("tester", "secret");
        ASSERT_TRUE(NetApi::Start());
        ASSERT_TRUE(NetApi::ConnectNM("127.0.0.1", server->port()));
        const auto login = wait_for<dm_evt_login_NM_recovery>();
        ASSERT_TRUE(login);
        ASSERT_EQ(login->result, 0);
        ASSERT_TRUE(NetApi::RequestServerList());
        ASSERT_TRUE(wait_for<dm_evt_svr_info_list_recovery>());
        ASSERT_TRUE(NetApi::ConnectSvr());
        ASSERT_TRUE(eventually([&] { return seen<dm_evt_login_svr_recovery>().size() == 3; }));
        for (const auto& e : seen<dm_evt_login_svr_recovery>())
            ASSERT_EQ(e->flag, 0) << e->message;
        ASSERT_TRUE(eventually([] { return NetApi::IsConnected(); }));
    }

    // Whether some quote connection of the server holds the symbol's registration.
    bool registered_on_server(const symbol_info& symbol) const
    {
        for (const uint32_t c : server->connections(quote_server::role::quote)) {
            const auto held = server->registered_symbols(c);
            if (std::find(held.begin(), held.end(), symbol) != held.end())
                return true;
        }
        return false;
    }

    static dmc_net& net() { return dmc_net::get_mutable_instance(); }

    temp_folder server_tree;
    quote_server::server_options server_setup;  // what the server was started with
    std::unique_ptr<quote_server::quote_server> server;
};

}  // namespace dmc_test
