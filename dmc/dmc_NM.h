// The client's notification module: the process-wide n_module, whose events go to the client's
// event queue.
#pragma once

#include <memory>
#include <vector>

#include "modules/notify/n_module.h"

class dmc_NM : public n_module {
public:
    static dmc_NM& get_mutable_instance();
    static const dmc_NM& get_instance() { return get_mutable_instance(); }

    bool push_event(const std::shared_ptr<qen::evt::evtbase>& evt) override;
    bool pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int count) override;
    bool pop_event(std::shared_ptr<qen::evt::evtbase>& evt) override;
};
