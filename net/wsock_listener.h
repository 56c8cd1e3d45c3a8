// The server side of the transport: listens on a TCP address with 50 accepts posted on the
// manager's completion port, turns every accepted socket into a connection with its own id,
// and closes connections that stay idle or that asked to close after sending. Subclasses
// receive the connections' events through the hooks; no lock is held while a hook runs.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/lock.h"
#include "net/comm_service.h"
#include "net/wsock_connection.h"

namespace qen::net {

class wsock_listener : public wsock_comm_service {
public:
    // Codes passed to on_conn_error; each is followed by close_connection.
    static constexpr unsigned long kErrorIdle = 101;
    static constexpr unsigned long kErrorAssociate = 102;
    static constexpr unsigned long kErrorSend = 104;
    static constexpr unsigned long kErrorFirstRecv = 10307;
    static constexpr unsigned long kErrorRecv = 10308;
    static constexpr unsigned long kErrorRecvRepost = 10309;

    static constexpr int kPostedAccepts = 50;
    static constexpr std::int64_t kCloseAfterSendMs = 800;

    explicit wsock_listener(wsock_comm_manager* manager);
    ~wsock_listener() override;

    // An empty address listens on every local address; port 0 takes any free port.
    void set_address(const std::string& address, long port);
    // The port listened on while started (the one the system chose for port 0), else 0.
    long get_port() const { return m_bound_port; }
    // Idle connections are closed after this many seconds (0 or less: never).
    void set_timeoutsec(long seconds);

    bool start() override;
    // Closes the listen socket, then every connection (without hooks).
    void stop() override;
    bool is_started() override;
    bool is_connected(std::uint32_t cnid) override;

    // Connection ids in ascending order, appended.
    void get_all_connection(std::vector<unsigned>& ids);
    int get_connection_count();
    std::string get_local_addr(std::uint32_t cnid) override;
    std::string get_remote_addr(std::uint32_t cnid) override;

    bool send_packet(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload, bool send_now) override;
    bool send(std::uint32_t cnid, const std::vector<binbuffer>& buffers, bool send_now) override;
    bool send(std::uint32_t cnid, const binbuffer& buffer, bool send_now) override;
    bool send_if_sendable(std::uint32_t cnid) override;
    void send_then_close(std::uint32_t cnid) override;
    // on_conn_close, then the connection is closed and removed.
    void close_connection(std::uint32_t cnid) override;
    void process_watch_timer() override;

    void ProcessAcceptIOCP(std::uint32_t error, const iocp::accepted& result) override;
    void ProcessRecvIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                         std::uint32_t bytes) override;
    void ProcessSendIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                         std::uint32_t offset, std::uint32_t bytes) override;

    // An empty pointer for id 0.
    virtual std::shared_ptr<wsock_connection> create_conn(std::uint32_t cnid, int socket, const sockaddr_in& local,
                                                          const sockaddr_in& remote);
    virtual void add_conn(std::shared_ptr<wsock_connection> conn);
    virtual bool remove_conn(std::uint32_t cnid);

    virtual void on_accept(std::uint32_t cnid) {}
    // The raw received bytes, after their messages went to process_request.
    virtual void on_conn_receive(std::uint32_t cnid, const void* data, unsigned len) {}
    virtual void on_conn_close(std::uint32_t cnid) {}
    virtual void on_conn_error(std::uint32_t cnid, unsigned long code) {}
    // One complete received message of a connection.
    virtual void process_request(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload) {}

protected:
    std::uint32_t new_cnid();
    std::shared_ptr<wsock_connection> get_conn(std::uint32_t cnid);
    // The connection with the lowest id, or the lowest above cnid: a walk that survives removals.
    bool IterFirstConnect(std::uint32_t& cnid, std::shared_ptr<wsock_connection>& conn);
    bool IterNextConnect(std::uint32_t& cnid, std::shared_ptr<wsock_connection>& conn);
    bool OverlappedAccept();
    void CloseListenSocket();

private:
    // Reports a send batch that could not be posted and closes the connection.
    void check_post_failure(std::uint32_t cnid, wsock_connection& conn);
    void fail(std::uint32_t cnid, unsigned long code);

    std::string m_address;
    std::int32_t m_port = 8080;
    std::atomic<long> m_bound_port{0};
    std::atomic<std::int32_t> m_timeout_sec{-1};
    std::atomic<bool> m_started{false};
    lock::spin_lock m_socket_lock;  // the listen socket against its close
    int m_listen = -1;
    std::atomic<std::int64_t> m_last_check_s{0};  // whole seconds of the last idle check

    lock::spin_lock m_lock;  // guards the two members below
    std::uint32_t m_last_cnid = 0;
    std::map<std::uint32_t, std::shared_ptr<wsock_connection>> m_conns;
};

}  // namespace qen::net
