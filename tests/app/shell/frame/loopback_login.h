// The client of the frame tests logged in to a loopback market-data server of small data, as
// the login window leaves it: net manager, server lists, quote and history servers.
#pragma once

#include "dmc/NetApi.h"
#include "dmc/dmc_net.h"
#include "platform/winui/testing.h"
#include "tests/dmc/client_world.h"
#include "tests/support/market_configuration.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/quote_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace frame_test {

class loopback_login {
public:
    // Starts the server and logs the user in; failures are the test's.
    void start(const std::string& user)
    {
        // The client as a new process has it: server lists left by an earlier login would be
        // taken for this server's.
        dmc_test::start_client_afresh();
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.push_interval_ms = 0;
        options.data = dmc_test::small_data();
        if (adjust) adjust(options);
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
        // A client as a new program has it: the server lists of an earlier test in this process
        // name a server that is gone, and would be taken for this one's.
        dmc_net::get_mutable_instance().reset();
        NetApi::SetUserInfo(user, "");
        ASSERT_TRUE(NetApi::Start());
        ASSERT_TRUE(NetApi::ConnectNM("127.0.0.1", server->port()));
        // A list asked for before the net manager's login is over gets no answer: ask until one is in.
        const auto lists_in = [] {
            dmc_net& net = dmc_net::get_mutable_instance();
            return !net.quote_servers().entries().empty() && !net.history_servers().entries().empty();
        };
        for (int attempt = 0; attempt < 60 && !lists_in(); ++attempt) {
            NetApi::RequestServerList();
            qen::winui::testing::PumpUntil(lists_in, 500);
        }
        ASSERT_TRUE(lists_in());
        ASSERT_TRUE(NetApi::ConnectSvr());
        ASSERT_TRUE(qen::winui::testing::PumpUntil([] { return NetApi::IsConnected(); }, 30000));
    }

    void stop()
    {
        if (server)
            server->stop();
    }

    temp_folder server_tree;
    std::unique_ptr<quote_server::quote_server> server;
    std::function<void(quote_server::server_options&)> adjust;  // set before start
};

}  // namespace frame_test
