// A module for tests: it records the events it is given, can play the server, and opens its
// lookups. An installation tree in a fresh temporary folder goes with it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/evtbase.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "tools/quote-fixture/quote_fixture.h"
#include "tests/support/temp_folder.h"

class recording_module : public q_module {
public:
    explicit recording_module(bool server = false) : m_server(server) {}
    ~recording_module() override { stop(); }

    bool SVR_MODE() const override { return m_server; }
    bool push_event(const std::shared_ptr<qen::evt::evtbase>& event) override
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(event);
        return true;
    }

    std::vector<std::shared_ptr<qen::evt::evtbase>> take_events()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return std::exchange(m_events, {});
    }
    std::vector<uint32_t> take_kinds()
    {
        std::vector<uint32_t> kinds;
        for (const auto& e : take_events())
            kinds.push_back(e->kind());
        return kinds;
    }

    std::shared_ptr<q_market> market(uint8_t id) const
    {
        std::shared_ptr<q_market> m;
        get_market(id, m);
        return m;
    }
    std::shared_ptr<q_symbol> symbol(uint8_t market, const std::string& code) const
    {
        std::shared_ptr<q_symbol> s;
        get_symbol(symbol_info{market, code}, s);
        return s;
    }
    using q_module::check_rt_data;
    using q_module::get_market_main_index;
    using q_module::process_serv_thread;
    using q_module::support_index_count;

private:
    bool m_server;
    std::mutex m_mutex;
    std::vector<std::shared_ptr<qen::evt::evtbase>> m_events;
};

// An installation root in a fresh temporary folder, removed with everything in it.
class quote_tree {
public:
    const std::string& root() const { return m_folder.path(); }
    std::string sys() const { return root() + "/Sys"; }
    std::string market_sys(uint8_t market) const { return quote_fixture::market_folder(sys(), market); }

private:
    temp_folder m_folder;
};

// Writes the installation, points the module at it and adds its markets.
inline void load_installation(q_module& module, const quote_tree& tree, const quote_fixture::installation& inst)
{
    quote_fixture::write_installation(tree.root(), inst);
    module.set_main_path(tree.root());
    for (const auto& market : inst.markets)
        module.add_market(market.id);
}

template <class Event>
const Event& event_as(const std::shared_ptr<qen::evt::evtbase>& e)
{
    return dynamic_cast<const Event&>(*e);
}
