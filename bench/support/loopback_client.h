// The benchmarks that run the loopback server and the client in one process: the client logged
// in to the server, and bounded polls of a condition and of the client's event queue.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/evtbase.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/quote_server.h"

namespace qen_bench {

// Waits until the test holds; false when it never does within the limit.
template <class Test>
bool wait_until(Test test, std::chrono::seconds limit = std::chrono::seconds(120))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!test()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Pops the client's events until `count` of the kind came; false on time-out.
inline bool wait_for_kind(uint32_t kind, int count)
{
    int seen = 0;
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    return wait_until([&] {
        while (DmcApi::PopEvent(batch, 1024))
            for (const auto& e : batch)
                seen += e->kind() == kind;
        return seen >= count;
    });
}

// Drops what the client's event queue holds.
inline void drain_events()
{
    std::vector<std::shared_ptr<qen::evt::evtbase>> batch;
    while (DmcApi::PopEvent(batch, 4096)) {
    }
}

// A loopback server over `folder` serving `data` that pushes only when the benchmark asks.
inline quote_server::server_options quiet_server(const std::string& folder, const quote_server::data_options& data)
{
    quote_server::server_options options;
    options.data_folder = folder;
    options.push_interval_ms = 0;
    options.data = data;
    return options;
}

// The client's quote module over the server's installation (market 1 loaded) under
// `client_root`, logged in to the net manager and to the quote, history and cloud-value servers.
inline bool log_in_to(const quote_server::quote_server& server, const quote_server::data_options& data,
                      const std::string& client_root)
{
    quote_fixture::write_installation(client_root, quote_server::server_installation(data));
    NetApi::SetUserInfo("bench", "pw");
    return QuoApi::Initialize(client_root) && QuoApi::AddMarket(1) && NetApi::Start() &&
           NetApi::ConnectNM("127.0.0.1", server.port()) && wait_for_kind(104, 1) && NetApi::RequestServerList() &&
           wait_for_kind(103, 1) && NetApi::ConnectSvr() && wait_for_kind(105, 3) &&
           wait_until([] { return NetApi::IsConnected(); });
}

}  // namespace qen_bench
