// One connection of the network client: a transport client whose hooks log the connection's
// events and hand them to the network client.
#pragma once

#include "net/wsock_client.h"

class dmc_net;

class dmc_tcpclient final : public qen::net::wsock_client {
public:
    dmc_tcpclient(qen::net::wsock_comm_manager* manager, dmc_net& owner);
    ~dmc_tcpclient() override;

    void on_connected() override;
    void on_close() override;
    void on_error(unsigned long code) override;
    void process_request(const qen::net::packetinfo_t& info, const qen::binbuffer& payload) override;

private:
    qen::net::conninfo_t conninfo() const { return {svid(), 0}; }

    dmc_net& m_owner;
};
