// One connection accepted by a listener: its socket, send queue and frame layer. Sends and
// close take the connection's lock; the receive path needs none, since a connection keeps
// one receive outstanding at a time.
#pragma once

#include <netinet/in.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "base/lock.h"
#include "net/comm_service.h"
#include "net/send_que.h"
#include "net/tcp_packet.h"

namespace qen::net {

class wsock_listener;

class wsock_connection {
public:
    wsock_connection(wsock_listener* listener, std::uint32_t cnid, int socket, const sockaddr_in& local,
                     const sockaddr_in& remote);
    wsock_connection(const wsock_connection&) = delete;
    wsock_connection& operator=(const wsock_connection&) = delete;
    // The socket must have been closed by close().
    virtual ~wsock_connection();

    wsock_listener* get_listener() const { return m_listener; }
    std::uint32_t cnid() const { return m_cnid; }
    std::uint32_t svid() const;
    conninfo_t conninfo() const { return {svid(), m_cnid}; }
    std::string get_local_addr() const;
    std::string get_remote_addr() const;

    virtual bool is_connected();
    // Closes the socket (its pending operations fail) and drops the queued data.
    virtual void close();
    virtual bool send_packet(const packetinfo_t& info, const binbuffer& payload, bool send_now);
    // True without queueing anything once a close-after-send was asked for.
    virtual bool send(const std::vector<binbuffer>& buffers, bool send_now);
    virtual bool send(const binbuffer& buffer, bool send_now);
    virtual bool send_if_sendable();
    // Refuse new data, drop received data; the listener closes the connection 800 ms later.
    virtual void send_then_close();
    // Frames received bytes and hands every complete message to process_request.
    virtual void on_receive(const void* data, unsigned len);
    // Passes a message to the listener's process_request.
    virtual void process_request(const packetinfo_t& info, const binbuffer& payload);

    // Posts the next batch unless a send is in flight.
    bool SendIfSendable();
    // A send finished: its rest or the next batch goes out.
    bool bProcessSendIOCP(const binbuffer& buffer, std::uint32_t offset, std::uint32_t bytes);
    bool OverlappedRecv();
    send_que::post_result OverlappedSend(const binbuffer& buffer, std::uint32_t offset, bool may_finish);
    // Puts the accepted socket on the completion port; false once closed.
    bool Associate();

    void UpdateLastActive();
    // Milliseconds since the last completed send or receive.
    std::uint32_t GetInactiveTime() const;
    bool IsWaitForClose();
    // Milliseconds since send_then_close.
    std::int64_t GetWaitCloseTime();

    // Whether a send batch could not be posted since the last call; the listener then
    // closes the connection with an error rather than lose the batch silently.
    bool take_post_failure() { return m_post_failed.exchange(false); }
    // True for the first caller only: that one reports and performs the close.
    bool claim_close() { return !m_closing.exchange(true); }

private:
    send_que::post_fn poster();

    wsock_listener* m_listener;  // not owned
    const std::uint32_t m_cnid;
    lock::spin_lock m_lock;
    int m_socket;
    const sockaddr_in m_local;
    const sockaddr_in m_remote;
    bool m_close_after_send = false;
    std::int64_t m_close_requested_ms = 0;
    send_que m_queue;
    tcp_packet m_packet;
    binbuffer m_recv_block;  // the block every receive fills
    std::atomic<std::uint32_t> m_tick;
    std::atomic<bool> m_post_failed{false};
    std::atomic<bool> m_closing{false};
};

}  // namespace qen::net
