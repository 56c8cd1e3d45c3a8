/*
 * Runs the module's background work and its start and stop. Each timeout of the service thread
 * makes one pass: the two periodic checks if due, then some queued tasks. The checks work on a
 * copy of the market list, so the markets lock is not held meanwhile. The thread uses the module
 * and its queue, so it must end before either goes.
 */
#include <vector>

#include "base/clock.h"
#include "base/threadbase.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/module/q_task.h"
#include "quote/series/q_tasignal.h"

// The service thread: every 10 ms without a wake, one pass of the module's service work.
class q_module::serv_thread final : public qen::thread::threadbase {
public:
    explicit serv_thread(q_module* module) : threadbase(10), m_module(module) {}
    ~serv_thread() override { stop(); }

protected:
    void on_timeout(bool&) override { m_module->process_serv_thread(); }

private:
    q_module* m_module;
};

namespace {
constexpr int64_t check_interval_s = 120;
constexpr int tasks_per_pass = 10;
}  // namespace

q_module::q_module() : m_tasks(std::make_unique<q_taskque>()), m_serv_thread(std::make_unique<serv_thread>(this)) {}

q_module::~q_module()
{
    // A subclass's overrides are gone by now: its own destructor stops the thread first.
    stop();
    // The thread goes before the queue, because a pass pops from it.
    m_serv_thread.reset();
    m_tasks.reset();
}

bool q_module::start()
{
    return m_serv_thread->start();
}

void q_module::stop()
{
    // Stopped before the lock is taken: a pass needs the same lock, and waiting for it while
    // holding the lock could hang.
    m_serv_thread->stop();
    qen::lock::scoped_lock guard(m_markets_lock);
    for (auto& entry : m_markets)
        entry.second->unload();
    m_markets.clear();
}

template <class F>
void q_module::run_when_due(std::atomic<int64_t>& last, F check)
{
    const int64_t now = qen::clock::wall_seconds();
    // The first call only sets the start time.
    if (last.load() == 0) {
        last.store(now);
        return;
    }
    // At 120 seconds nothing runs, at 121 it does. The clock is read again afterwards, so the
    // check's own duration does not count.
    if (now - last.load() > check_interval_s) {
        check();
        last.store(qen::clock::wall_seconds());
    }
}

void q_module::process_serv_thread()
{
    run_when_due(m_last_rt_check, [this] { check_rt_data(); });
    run_when_due(m_last_save_check, [this] { check_save_history(); });
    // The limit lets the checks have their turn: 25 waiting tasks take three passes.
    for (int i = 0; i < tasks_per_pass; ++i) {
        std::shared_ptr<q_taskbase> task;
        if (!m_tasks->pop(task))
            break;
        task->run();
    }
}

namespace {

template <class Map>
std::vector<std::shared_ptr<q_market>> markets_of(const Map& markets, qen::lock::lockbase& lock)
{
    std::vector<std::shared_ptr<q_market>> copy;
    qen::lock::scoped_lock guard(lock);
    for (const auto& entry : markets)
        copy.push_back(entry.second);
    return copy;
}

}  // namespace

void q_module::check_rt_data()
{
    for (const auto& market : markets_of(m_markets, m_markets_lock))
        market->check_rt_data();
    for (uint8_t group : {1, 2}) {
        std::shared_ptr<q_tasignal> signals;
        if (get_tasignal(group, signals))
            signals->check_rt_data();
    }
}

void q_module::check_save_history()
{
    if (!SVR_MODE())
        return;
    for (const auto& market : markets_of(m_markets, m_markets_lock))
        market->save_history(false);
}

void q_module::check_rt_data(const symbol_info& symbol)
{
    std::shared_ptr<q_symbol> hub;
    if (get_symbol(symbol, hub))
        hub->check_rt_data();
}

void q_module::cleanup_market_files(uint8_t market)
{
    std::shared_ptr<q_market> m;
    if (get_market(market, m))
        m->cleanup_market_files();
}
