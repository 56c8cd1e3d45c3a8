/*
 * Keeps shared connections in a list guarded by a spin lock, with service id and connection id
 * together as the key. List order matters: serving() returns the first match, so earlier
 * connections are preferred. Pointers handed out stay valid after removal, since each shares
 * ownership.
 */
#include "dmc/dmc_conn_group.h"

#include "dmc/dmc_server_list.h"

namespace {

bool same_service(const qen::net::conninfo_t& a, const qen::net::conninfo_t& b)
{
    return a.svid == b.svid && a.cnid == b.cnid;
}

}  // namespace

void dmc_conn_group::add(const dmc_conn_ptr& conn)
{
    qen::lock::scoped_lock hold(m_lock);
    for (auto& held : m_conns) {
        if (same_service(held->conn, conn->conn)) {
            // The new connection takes the old one's place, so the order that serving() searches
            // does not change.
            held = conn;
            return;
        }
    }
    m_conns.push_back(conn);
}

dmc_conn_ptr dmc_conn_group::serving(uint16_t level) const
{
    qen::lock::scoped_lock hold(m_lock);
    for (const auto& conn : m_conns) {
        if (level == 0 || serves_level(conn->server, level))
            return conn;
    }
    return nullptr;
}

void dmc_conn_group::remove(const qen::net::conninfo_t& conn)
{
    // Declared before the lock so that it is destroyed after it: if this is the last reference,
    // the connection is freed with the spin lock already released.
    dmc_conn_ptr gone;
    qen::lock::scoped_lock hold(m_lock);
    for (auto at = m_conns.begin(); at != m_conns.end(); ++at) {
        if (same_service((*at)->conn, conn)) {
            gone = *at;
            m_conns.erase(at);
            return;
        }
    }
}

dmc_conn_ptr dmc_conn_group::find(const qen::net::conninfo_t& conn) const
{
    qen::lock::scoped_lock hold(m_lock);
    for (const auto& held : m_conns) {
        if (same_service(held->conn, conn))
            return held;
    }
    return nullptr;
}

std::vector<dmc_conn_ptr> dmc_conn_group::copy() const
{
    qen::lock::scoped_lock hold(m_lock);
    return m_conns;
}

void dmc_conn_group::clear()
{
    // Outlives the lock as in remove(); the swap keeps the locked part short however many
    // connections are held.
    std::vector<dmc_conn_ptr> gone;
    qen::lock::scoped_lock hold(m_lock);
    gone.swap(m_conns);
}

bool dmc_conn_group::empty() const
{
    qen::lock::scoped_lock hold(m_lock);
    return m_conns.empty();
}
