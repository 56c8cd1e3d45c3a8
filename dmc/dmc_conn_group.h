// The live connections of one kind of data server (quote, cloud-value or history), each made to
// one server entry and serving the levels that entry lists.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/lock.h"
#include "net/comm_service.h"
#include "platform/codec/pkt/svr_info.h"

// One live server connection: its service with connection id 0, and the entry it was made to.
struct dmc_conn_t {
    qen::net::conninfo_t conn;
    svr_info_t server;
};

using dmc_conn_ptr = std::shared_ptr<dmc_conn_t>;

class dmc_conn_group {
public:
    // Adds the connection, replacing one with the same service.
    void add(const dmc_conn_ptr& conn);
    // The first connection whose server serves the level; with level 0 the first connection.
    dmc_conn_ptr serving(uint16_t level) const;
    void remove(const qen::net::conninfo_t& conn);
    dmc_conn_ptr find(const qen::net::conninfo_t& conn) const;
    bool holds(const qen::net::conninfo_t& conn) const { return find(conn) != nullptr; }
    // A copy taken under the lock, to work on without it.
    std::vector<dmc_conn_ptr> copy() const;
    void clear();
    bool empty() const;

private:
    mutable qen::lock::spin_lock m_lock;
    std::vector<dmc_conn_ptr> m_conns;
};
