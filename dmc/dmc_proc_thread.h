// The processing thread of the network client: one processing step every 8 ms, and at once when
// a packet arrives or a step left packets waiting.
#pragma once

#include "base/threadbase.h"
#include "dmc/dmc_net.h"

class dmc_net::proc_thread final : public qen::thread::threadbase {
public:
    explicit proc_thread(dmc_net& owner) : threadbase(dmc_net::step_ms), m_owner(owner) {}
    ~proc_thread() override { stop(); }

protected:
    void on_timeout(bool&) override { m_owner.process_step(); }
    void on_event(bool&) override { m_owner.process_step(); }

private:
    dmc_net& m_owner;
};
