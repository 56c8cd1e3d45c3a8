// The quote module in server mode: it answers requests from the installation tree it was
// pointed at, and takes the server's own pushed snapshots into its real-time stores.
#pragma once

#include <memory>

#include "base/symbol_info.h"
#include "quote/module/q_module.h"

class q_market;
class q_symbol;

namespace quote_server {

class server_module : public q_module {
public:
    ~server_module() override { stop(); }
    bool SVR_MODE() const override { return true; }

    std::shared_ptr<q_symbol> find_symbol(const symbol_info& symbol) const;
    std::shared_ptr<q_market> find_market(uint8_t market) const;
};

}  // namespace quote_server
