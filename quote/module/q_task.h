// Work that the quote module defers to its service thread. A task has a key; the queue refuses
// a task whose key is already waiting, so a burst of identical requests costs one run.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>

#include "base/lock.h"
#include "base/symbol_info.h"

class q_module;

class q_taskbase {
public:
    virtual ~q_taskbase() = default;
    // 0 in the base, 1 symbol check, 2 market cleanup.
    virtual int get_type() const { return 0; }
    // Must not change while the task waits: it is read at push and again at pop.
    virtual std::string get_key() const = 0;
    // 0 done, 1 when the task has no module.
    virtual int run() = 0;
};

class q_taskque {
public:
    // False (nothing queued) when a waiting task has the same key.
    bool push(const std::shared_ptr<q_taskbase>& task);
    // False (output untouched) when empty; else takes out the oldest task and forgets its key.
    bool pop(std::shared_ptr<q_taskbase>& task);
    size_t size() const;

private:
    mutable qen::lock::spin_lock m_lock;
    std::deque<std::shared_ptr<q_taskbase>> m_tasks;
    std::set<std::string> m_keys;
};

// The day checks of one symbol's stores.
class q_task_symbol_check_rt_data final : public q_taskbase {
public:
    explicit q_task_symbol_check_rt_data(q_module* module) : m_module(module) {}
    void set_symbol(const symbol_info& symbol) { m_symbol = symbol; }

    int get_type() const override { return 1; }
    std::string get_key() const override;
    int run() override;

private:
    q_module* m_module;
    symbol_info m_symbol;
};

// Removal of a market's outdated day folders.
class q_task_cleanup_market_files final : public q_taskbase {
public:
    q_task_cleanup_market_files(q_module* module, uint8_t market) : m_module(module), m_market(market) {}

    int get_type() const override { return 2; }
    std::string get_key() const override;
    int run() override;

private:
    q_module* m_module;
    uint8_t m_market;
};
