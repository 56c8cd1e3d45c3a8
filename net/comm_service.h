// The services of the transport: endpoints that a communication manager starts, stops,
// routes sends and closes to, and gives housekeeping every 100 ms. A client service has one
// connection (named with connection id 0); a listener names its accepted connections by the
// ids it hands out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/binbuffer.h"
#include "platform/codec/pkt/npktbase.h"

namespace iocp {
struct accepted;
}

namespace qen::net {

class comm_manager;
class wsock_comm_manager;

// One connection of one service.
struct conninfo_t {
    std::uint32_t svid = 0;
    std::uint32_t cnid = 0;
};

class comm_service {
public:
    comm_service() = default;
    comm_service(const comm_service&) = delete;
    comm_service& operator=(const comm_service&) = delete;
    virtual ~comm_service() = default;

    virtual bool start() = 0;
    virtual void stop() = 0;
    virtual bool is_started() = 0;
    virtual bool is_connected(std::uint32_t cnid) { return is_started(); }
    virtual bool send(std::uint32_t cnid, const std::vector<binbuffer>& buffers, bool send_now) = 0;
    virtual bool send(std::uint32_t cnid, const binbuffer& buffer, bool send_now) = 0;
    virtual bool send_packet(std::uint32_t cnid, const packetinfo_t& info, const binbuffer& payload, bool send_now) {
        return false;
    }
    virtual bool send_if_sendable(std::uint32_t cnid) { return false; }
    virtual void send_then_close(std::uint32_t cnid) {}
    virtual void close_connection(std::uint32_t cnid) {}
    virtual void process_watch_timer() {}

    // 0 until a manager registers the service.
    std::uint32_t svid() const { return m_svid; }

private:
    friend class comm_manager;
    std::uint32_t m_svid = 0;
};

// A service whose sockets live on a manager's completion port. The Process...IOCP
// operations are called by the port's workers when an operation the service posted has
// finished: error is 0 or the system's error code, bytes the count moved.
class wsock_comm_service : public comm_service {
public:
    explicit wsock_comm_service(wsock_comm_manager* manager) : m_manager(manager) {}

    // "%s:%d" of the connection's two ends; empty when there is no such connection.
    virtual std::string get_local_addr(std::uint32_t cnid) = 0;
    virtual std::string get_remote_addr(std::uint32_t cnid) = 0;

    // A connect thread of the service has connected (posted as a work item).
    virtual void AfterThreadConnect() {}
    // The accepted socket, when there is one, belongs to the service from here on.
    virtual void ProcessAcceptIOCP(std::uint32_t error, const iocp::accepted& result) {}
    virtual void ProcessRecvIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                                 std::uint32_t bytes) = 0;
    virtual void ProcessSendIOCP(std::uint32_t error, const std::uint32_t& cnid, const binbuffer& buffer,
                                 std::uint32_t offset, std::uint32_t bytes) = 0;

    wsock_comm_manager* get_manager() const { return m_manager; }

protected:
    wsock_comm_manager* m_manager;  // not owned
};

}  // namespace qen::net
