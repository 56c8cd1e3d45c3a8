// A service that keeps one TCP connection to one server: it connects on a connect thread
// (directly or through the manager's proxy), then receives and sends with overlapped
// operations on the manager's completion port, frames messages, watches connect and idle
// time-outs and reconnects 3000 ms after a loss when asked to. Subclasses receive the
// connection's events through the hooks, each called with the client's lock held (the lock
// is recursive: a hook may call the client).
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "base/lock.h"
#include "net/comm_service.h"
#include "net/send_que.h"
#include "net/tcp_packet.h"

namespace qen::net {

class wsock_client : public wsock_comm_service {
public:
    // Codes passed to on_error besides the system's own receive errors.
    static constexpr unsigned long kErrorConnect = 107;
    static constexpr unsigned long kErrorSend = 104;
    static constexpr unsigned long kErrorIdle = 10301;
    static constexpr unsigned long kErrorRecvRepost = 10304;
    static constexpr unsigned long kErrorFirstRecv = 10305;

    static constexpr std::uint32_t kReconnectMs = 3000;
    static constexpr std::uint32_t kConnectTimeoutMs = 30000;

    enum state_t : std::int32_t { state_stopped = 0, state_disconnected = 1, state_connecting = 2, state_connected = 3 };

    explicit wsock_client(wsock_comm_manager* manager);
    ~wsock_client() override;

    // Takes effect at the next connect. auto_connect: reconnect kReconnectMs after a loss;
    // idle_ms: close a connection without traffic for longer (0: never).
    void set_connect(const std::string& address, long port, bool auto_connect, unsigned long idle_ms);
    std::string get_ip();
    int get_port();
    bool is_auto_conn();
    // Automatic reconnect attempts since construction.
    unsigned long get_auto_connect_nb();
    state_t get_state();

    // False when started already or when no socket can be made; otherwise true, even when
    // the connect cannot begin (reported as 107; the watch step retries).
    bool start() override;
    // Cancels a connect in progress (never waits for the network), closes the socket.
    void stop() override;
    // Whether a socket exists (false while waiting to reconnect).
    bool is_started() override;
    bool is_connected(std::uint32_t cnid) override;
    // The connection id is ignored: a client has one connection.
    bool send(std::uint32_t cnid, const std::vector<binbuffer>& buffers, bool send_now) override;
    bool send(std::uint32_t cnid, const binbuffer& buffer, bool send_now) override;
    bool send_packet(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload, bool send_now) override;
    bool send_if_sendable(std::uint32_t cnid) override;
    void close_connection(std::uint32_t cnid) override;
    void process_watch_timer() override;
    std::string get_local_addr(std::uint32_t cnid) override;
    std::string get_remote_addr(std::uint32_t cnid) override;

    void AfterThreadConnect() override;
    void ProcessRecvIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                         std::uint32_t bytes) override;
    void ProcessSendIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                         std::uint32_t offset, std::uint32_t bytes) override;

    using comm_service::send_then_close;
    // Recorded only: a client closes when its owner says so.
    virtual void send_then_close();
    // After the connection came up, before its first receive.
    virtual void on_connected() {}
    // Received bytes: frames them and hands every complete message to process_request.
    virtual void on_receive(const void* data, unsigned len);
    // After the socket was closed, whatever closed it.
    virtual void on_close() {}
    // Before the connection is closed for a failure, with one of the codes above.
    virtual void on_error(unsigned long code) {}
    // One complete received message; the references are valid during the call only.
    virtual void process_request(const packetinfo_t& info, const binbuffer& payload) {}
    // The connect thread's body: runs connect attempts until none is pending.
    virtual void ConnectThreadProc();

protected:
    bool InitSocket();
    bool InitiateConnect();
    void CloseSocket();
    bool OverlappedRecv();
    send_que::post_result OverlappedSend(const binbuffer& buffer, std::uint32_t offset, bool may_finish);
    bool SendIfSendable();

private:
    struct connect_attempt;
    class connect_thread;

    // on_error, socket closed, disconnected.
    void fail(unsigned long code);
    void touch();
    std::uint32_t elapsed_ms();
    void run_attempt(connect_attempt& attempt);
    send_que::post_fn poster();

    lock::spin_lock m_lock;
    std::string m_address;
    std::int32_t m_port = 0;
    std::atomic<bool> m_started{false};
    int m_socket = -1;
    sockaddr_in m_local{};
    sockaddr_in m_remote{};
    // Changed under the lock only; read without it on the send path.
    std::atomic<state_t> m_state{state_stopped};
    bool m_close_after_send = false;
    send_que m_queue;
    tcp_packet m_packet;
    binbuffer m_recv_block;  // the block every receive fills
    std::uint32_t m_tick = 0;
    std::uint32_t m_idle_ms = 0;
    std::uint32_t m_reconnect_ms = 0;
    std::uint32_t m_auto_connects = 0;

    // Each connect attempt has a generation; a connection keeps its attempt's, and its
    // operations carry it as their connection id, so that nothing from an older attempt or
    // connection ever applies to a newer one.
    std::uint32_t m_generation = 0;
    std::uint32_t m_io_generation = 0;
    std::shared_ptr<connect_attempt> m_attempt;  // the current one, while connecting
    std::shared_ptr<connect_attempt> m_pending;  // not yet taken by the connect thread
    bool m_thread_busy = false;                  // the connect thread takes pending attempts
    std::unique_ptr<connect_thread> m_connect_thread;
};

}  // namespace qen::net
