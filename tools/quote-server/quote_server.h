// The loopback market-data server. One listener plays every role of the market-data
// protocol: the net manager (login, version check, server list pointing at this listener),
// and the quote, history and cloud-value servers (server login, heartbeat, every request of
// the packet catalogue answered by a server-mode quote module over a generated data tree, or by
// the server itself where the module has no server side: cloud values, block rankings).
// While running it pushes snapshots of the registered symbols, market status, analysis
// snapshots and signals; market actions only on request. Faults can be injected for tests: a
// dropped connection, an answer delayed or never sent, garbage bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/symbol_info.h"
#include "tools/quote-server/market_data_generator.h"

namespace quote_server {

struct server_options {
    std::string host = "127.0.0.1";  // listened on, and named in the server list
    uint16_t port = 0;                // 0: a free port, see quote_server::port
    std::string data_folder;          // the installation root; generated unless it is current
    uint32_t push_interval_ms = 300;  // 0: no push thread (push_now drives the pushes)
    std::string log_folder;           // empty: no log file
    bool ask_update = false;          // the version check answers that a newer program is out
    uint32_t opening_signals = 360;   // signals each market's list starts the day with
    data_options data;
    // Accepted users and their passwords; empty: any non-empty user name is accepted.
    std::vector<std::pair<std::string, std::string>> users;
};

// Connection roles, named by the connection kinds of the protocol.
enum class role : uint8_t { none = 0, net_manager = 0x81, quote = 0x85, history = 0x86, cloud = 0x87 };

class quote_server {
public:
    explicit quote_server(server_options options);
    ~quote_server();
    quote_server(const quote_server&) = delete;
    quote_server& operator=(const quote_server&) = delete;

    // Generates the data when needed, loads it and starts listening; false when any step fails.
    bool start();
    // Closes every connection and stops the threads; the data stay on disk.
    void stop();
    bool is_started() const;
    // The port listened on (the chosen one once started with port 0).
    uint16_t port() const;

    // Ids of the open connections, of one role (role::none: every connection).
    std::vector<uint32_t> connections(role which = role::none) const;
    // The symbols a connection has registered, in order.
    std::vector<symbol_info> registered_symbols(uint32_t connection) const;

    // How many requests with the packet id arrived so far, over every connection (answered,
    // held or dropped alike).
    uint64_t requests_seen(uint32_t packet_id) const;

    // One push round now: snapshots of the registered symbols and the periodic pushes.
    void push_now();
    // Sends a market action (1: the close, after which the terminal loads the market's tables
    // again; 2: a new trading day) for a served market to every logged-in quote connection; the
    // server never sends one by itself. False for a market it does not serve.
    bool push_market_action(uint8_t market, uint8_t action);
    // Sends a notification (its JSON text, GBK) to every logged-in quote connection, as the
    // service announces news; false when none was sent.
    bool push_notification(const std::string& text);
    // Asks the client of a connection to log out (a logout request with the reason).
    bool ask_logout(uint32_t connection, uint8_t reason);

    // Faults. Closing a connection as a peer would; requests with the packet id answered
    // only after the delay, or never; raw bytes written past the frame layer.
    void drop_connection(uint32_t connection);
    void drop_connections(role which);
    void delay_answer(uint32_t packet_id, std::chrono::milliseconds delay);
    void never_answer(uint32_t packet_id);
    void clear_faults();
    // Every signal-list answer names the same number of records still to fetch, however many
    // were fetched (a peer whose download never ends).
    void stick_signal_remaining(bool on);
    bool send_garbage(uint32_t connection, const std::string& bytes);

    struct impl;

private:
    std::unique_ptr<impl> m_impl;
};

}  // namespace quote_server
