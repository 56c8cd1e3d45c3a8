/*
 * Forwards the transport's hooks to the network client, naming the connection by its svid;
 * connect, close and error are logged first, packets are passed on without a log line.
 */
#include "dmc/dmc_tcpclient.h"

#include "base/logfile.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_net.h"

dmc_tcpclient::dmc_tcpclient(qen::net::wsock_comm_manager* manager, dmc_net& owner)
    : wsock_client(manager), m_owner(owner)
{
}

// The hooks use this object: the connection must be closed before it goes.
dmc_tcpclient::~dmc_tcpclient()
{
    // Left to the base destructor, this would come too late: by then the overrides here no longer
    // receive the calls.
    stop();
}

void dmc_tcpclient::on_connected()
{
    DmcApi::Log().Event("client connected to %s:%d", get_ip().c_str(), get_port());
    m_owner.on_conn_connected(conninfo());
}

void dmc_tcpclient::on_close()
{
    DmcApi::Log().Event("client closed on %s:%d", get_ip().c_str(), get_port());
    m_owner.on_conn_closed(conninfo());
}

void dmc_tcpclient::on_error(unsigned long code)
{
    DmcApi::Log().Event("client error %lu %s:%d", code, get_ip().c_str(), get_port());
    m_owner.on_conn_error(conninfo(), code);
}

void dmc_tcpclient::process_request(const qen::net::packetinfo_t& info, const qen::binbuffer& payload)
{
    m_owner.on_packet(conninfo(), info, payload);
}
