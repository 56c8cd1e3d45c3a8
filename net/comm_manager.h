// The registry of services: ids, start and stop, routing of sends and closes by service
// and connection id, and the watch thread that gives every service its housekeeping step
// every 100 ms. No service is ever called with the registry's lock held, so a service may
// call the manager (or add and remove services) from any of its operations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/lock.h"
#include "net/comm_service.h"

namespace qen::net {

class comm_manager {
public:
    comm_manager();
    comm_manager(const comm_manager&) = delete;
    comm_manager& operator=(const comm_manager&) = delete;
    virtual ~comm_manager();

    // Registers under the next id (1, 2, ...; never reused); false for an empty pointer.
    virtual bool add_service(std::shared_ptr<comm_service>& service);
    // Takes the service out of the table, then stops it when started.
    virtual void remove_service(std::uint32_t svid);
    virtual void remove_all();
    virtual bool get_service(std::shared_ptr<comm_service>& out, std::uint32_t svid);
    // Starts, in id order, every service not started yet; false at the first that fails.
    virtual bool start_all();
    virtual void stop_all();
    virtual bool start_one(std::uint32_t svid);
    virtual void stop_one(std::uint32_t svid);
    virtual bool is_started(std::uint32_t svid);
    virtual bool is_connected(const conninfo_t& conn);

    // The conninfo_t forms go through the (svid, cnid) forms. False for an unknown service.
    virtual bool send(const conninfo_t& conn, const std::vector<binbuffer>& buffers, bool send_now);
    virtual bool send(const conninfo_t& conn, const binbuffer& buffer, bool send_now);
    virtual bool send(std::uint32_t svid, std::uint32_t cnid, const std::vector<binbuffer>& buffers, bool send_now);
    virtual bool send(std::uint32_t svid, std::uint32_t cnid, const binbuffer& buffer, bool send_now);
    virtual bool send_packet(const conninfo_t& conn, const packetinfo_t& info, const binbuffer& payload,
                             bool send_now);
    virtual bool send_packet(std::uint32_t svid, std::uint32_t cnid, const packetinfo_t& info,
                             const binbuffer& payload, bool send_now);
    virtual bool send_if_sendable(const conninfo_t& conn);
    virtual bool send_if_sendable(std::uint32_t svid, std::uint32_t cnid);
    virtual void send_then_close(const conninfo_t& conn);
    virtual void send_then_close(std::uint32_t svid, std::uint32_t cnid);
    virtual void close_connection(const conninfo_t& conn);
    virtual void close_connection(std::uint32_t svid, std::uint32_t cnid);

    // Every registered service's housekeeping, each looked up again just before its turn.
    virtual void process_watch_timer();

    int service_count();

protected:
    // The registered services in id order, copied under the lock.
    std::vector<std::shared_ptr<comm_service>> services();
    // Ends the watch thread; a derived manager calls it before its own members go.
    void stop_watch();

private:
    class watch_thread;

    lock::spin_lock m_lock;  // guards the two members below
    std::int32_t m_last_id = 0;
    std::map<std::uint32_t, std::shared_ptr<comm_service>> m_services;
    std::unique_ptr<watch_thread> m_watch;
};

}  // namespace qen::net
