/*
 * Queues deferred work in arrival order, with the key set and the deque changed together under one
 * lock so that they always agree. Each task's run hands its stored symbol or market to the module.
 */
#include "quote/module/q_task.h"

#include "base/strutil.h"
#include "quote/module/q_module.h"

bool q_taskque::push(const std::shared_ptr<q_taskbase>& task)
{
    std::string key = task->get_key();
    qen::lock::scoped_lock guard(m_lock);
    if (!m_keys.insert(std::move(key)).second)
        return false;
    m_tasks.push_back(task);
    return true;
}

bool q_taskque::pop(std::shared_ptr<q_taskbase>& task)
{
    std::shared_ptr<q_taskbase> front;
    {
        qen::lock::scoped_lock guard(m_lock);
        if (m_tasks.empty())
            return false;
        front = std::move(m_tasks.front());
        m_tasks.pop_front();
        // The key goes before the task runs, so an identical request arriving during the run is
        // queued again.
        m_keys.erase(front->get_key());
    }
    task = std::move(front);
    return true;
}

size_t q_taskque::size() const
{
    qen::lock::scoped_lock guard(m_lock);
    return m_tasks.size();
}

std::string q_task_symbol_check_rt_data::get_key() const
{
    // Market 1 with code 600000 gives "SymbolCheckRTData:01_600000"; the prefix keeps it apart
    // from cleanup keys.
    return qen::str::format("SymbolCheckRTData:%02X_%s", m_symbol.market, m_symbol.code.c_str());
}

int q_task_symbol_check_rt_data::run()
{
    if (!m_module)
        return 1;
    m_module->check_rt_data(m_symbol);
    return 0;
}

std::string q_task_cleanup_market_files::get_key() const
{
    return qen::str::format("CleanupMarketFiles:%02X", m_market);
}

int q_task_cleanup_market_files::run()
{
    if (!m_module)
        return 1;
    m_module->cleanup_market_files(m_market);
    return 0;
}
