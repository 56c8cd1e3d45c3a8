// A pool of worker threads that wait on one completion port, growing and shrinking between
// a minimum and a maximum by how many of them are idle. A worker hands each finished
// operation to the operation's own completion together with the pool's target, and each
// work item (a completion with a key, no bytes and no operation) to the target.
//
// The target type T provides:  void on_work_item(std::uintptr_t key);
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <thread>

#include "base/faultlog.h"
#include "base/lock.h"
#include "base/sync_event.h"
#include "base/threadbase.h"
#include "platform/iocp/completion_port.h"

namespace qen::thread {

// An operation posted for a pool's target; deleted by the worker once it completed.
template <class T>
class io_context : public iocp::operation {
public:
    // error is 0 when the operation succeeded.
    virtual void complete(T* target, std::uint32_t error, std::uint32_t bytes) = 0;
};

template <class T>
class thread_pool {
public:
    thread_pool() = default;
    thread_pool(const thread_pool&) = delete;
    thread_pool& operator=(const thread_pool&) = delete;
    virtual ~thread_pool() { stop(); }

    // A count n below 0 means -n workers per processor, 0 two per processor; at most 200.
    static int worker_count(int requested, int processors) {
        std::int64_t n = requested;
        if (n < 0) n = -n * processors;
        if (n == 0) n = 2 * std::int64_t{processors};
        return static_cast<int>(std::min<std::int64_t>(n, kMaxWorkers));
    }

    // False when started already, or when the port or the minimum of workers cannot be had.
    bool start(T* target, int min_count, int max_count) {
        if (m_port) return false;
        const int processors = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        m_min = worker_count(min_count, processors);
        m_max = std::max(m_min, worker_count(max_count, processors));
        m_port = std::make_unique<iocp::port>();
        if (!m_port->valid()) {
            m_port.reset();
            return false;
        }
        m_target = target;
        m_idle = 0;
        if (!resize(m_min, m_worker_wait_ms)) {
            qen::lock::scoped_lock hold(m_lock);
            end_all_workers();
            return false;
        }
        m_monitor = std::make_unique<monitor>(*this);
        m_monitor->start();  // the pool works without it, only without top-ups
        return true;
    }

    // Ends every worker cooperatively; a worker busy past the wait is reported and waited for.
    void stop() {
        if (!m_port) return;
        m_monitor.reset();
        qen::lock::scoped_lock hold(m_lock);
        resize(0, m_worker_wait_ms);
        end_all_workers();
    }

    // Brings the number of workers to count; false at the first worker that cannot be
    // ended or begun within wait_ms (the ones handled so far stay as they are).
    bool resize(int count, std::uint32_t wait_ms) {
        qen::lock::scoped_lock hold(m_lock);
        if (!m_port) return false;
        const int current = static_cast<int>(m_workers.size());
        for (int i = current; i > count; --i) {
            if (!end_one(wait_ms)) return false;
        }
        for (int i = current; i < count; ++i) {
            if (!begin_one(wait_ms)) return false;
        }
        return true;
    }

    // The port the workers wait on (none while stopped): operations and work items go there.
    iocp::port* port() const { return m_port.get(); }

    int thread_count() {
        qen::lock::scoped_lock hold(m_lock);
        return static_cast<int>(m_workers.size());
    }

    int idle_count() const { return m_idle.load(); }

protected:
    // The monitor's check, every 2000 ms: forget ended workers, then add or end one.
    void monitor_step() {
        qen::lock::scoped_lock hold(m_lock);
        if (!m_port) return;
        reap_ended();
        const int current = static_cast<int>(m_workers.size());
        const int quarter = (m_max - m_min) / 4;
        const int idle = m_idle.load();
        if (current < m_min) {
            resize(m_min, m_worker_wait_ms);
        } else if (current < m_max && idle <= quarter) {
            resize(current + 1, m_worker_wait_ms);
        } else if (current > m_min && idle >= current - quarter) {
            resize(current - 1, m_worker_wait_ms);
        }
    }

    // How long starting or ending one worker may take.
    std::uint32_t m_worker_wait_ms = 10000;

private:
    static constexpr int kMaxWorkers = 200;
    static constexpr std::uint32_t kThreadEndWaitMs = 60000;

    struct worker {
        std::thread thread;
        std::shared_ptr<sync_event> ended = std::make_shared<sync_event>(true);
    };

    class monitor final : public threadbase {
    public:
        explicit monitor(thread_pool& pool) : threadbase(2000), m_pool(pool) { m_stop_wait_ms = 1000; }
        ~monitor() override { stop(); }

    protected:
        void on_timeout(bool&) override { m_pool.monitor_step(); }

    private:
        thread_pool& m_pool;
    };

    static iocp::operation* quit_marker() { return reinterpret_cast<iocp::operation*>(~std::uintptr_t{0}); }

    static std::string id_text(std::thread::id id) {
        std::ostringstream out;
        out << id;
        return out.str();
    }

    void worker_main(std::shared_ptr<sync_event> ended) {
        m_started.set();
        for (;;) {
            ++m_idle;
            iocp::completion done;
            const iocp::wait_result result = m_port->wait(done, iocp::infinite);
            --m_idle;
            if (result != iocp::wait_result::completed) break;  // the port was closed
            if (done.op == quit_marker()) {
                if (m_quit_request.exchange(false)) break;
                continue;
            }
            try {
                if (done.op) {
                    std::unique_ptr<io_context<T>> context(static_cast<io_context<T>*>(done.op));
                    context->complete(m_target, done.error, done.bytes);
                } else if (done.key != 0 && done.bytes == 0) {
                    m_target->on_work_item(done.key);
                }
            } catch (...) {
                // A failing completion must not take the worker with it.
            }
        }
        m_last_ended = std::this_thread::get_id();
        m_started.set();
        ended->set();
    }

    bool begin_one(std::uint32_t wait_ms) {
        m_started.reset();
        worker w;
        try {
            w.thread = std::thread(&thread_pool::worker_main, this, w.ended);
        } catch (const std::system_error&) {
            return false;
        }
        const bool started = m_started.wait(wait_ms);
        // A worker that is late to start still runs: it is kept so that it can be ended.
        const std::thread::id id = w.thread.get_id();
        m_workers.emplace(id, std::move(w));
        return started;
    }

    bool end_one(std::uint32_t wait_ms) {
        m_started.reset();
        m_last_ended = std::thread::id();
        m_quit_request = true;
        if (!m_port->post(0, 0, quit_marker())) {
            m_quit_request = false;
            return false;
        }
        if (!m_started.wait(wait_ms) && m_quit_request.exchange(false)) return false;  // no worker took it
        const auto it = m_workers.find(m_last_ended.load());
        if (it == m_workers.end()) return true;
        if (!it->second.ended->wait(kThreadEndWaitMs)) return false;
        it->second.thread.join();
        m_workers.erase(it);
        return true;
    }

    void reap_ended() {
        for (auto it = m_workers.begin(); it != m_workers.end();) {
            if (it->second.ended->wait(0)) {
                it->second.thread.join();
                it = m_workers.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Closes the port, which ends every waiting worker; one still busy is reported and
    // waited for, never killed. Operations left on the port are freed.
    void end_all_workers() {
        m_port->close();
        for (auto& [id, w] : m_workers) {
            if (!w.ended->wait(m_worker_wait_ms)) {
                qen::log::fault("completion-port worker %s did not end within %u ms; waiting for it to end",
                                id_text(id).c_str(), m_worker_wait_ms);
            }
            w.thread.join();
        }
        m_workers.clear();
        for (const iocp::completion& left : m_port->drain()) {
            if (left.op && left.op != quit_marker()) delete static_cast<io_context<T>*>(left.op);
        }
        m_port.reset();
    }

    int m_min = 0;
    int m_max = 0;
    T* m_target = nullptr;
    std::unique_ptr<iocp::port> m_port;
    std::map<std::thread::id, worker> m_workers;
    qen::lock::spin_lock m_lock;
    std::atomic<int> m_idle{0};
    std::atomic<bool> m_quit_request{false};
    sync_event m_started{false};  // a worker began or ended
    std::atomic<std::thread::id> m_last_ended{};
    std::unique_ptr<monitor> m_monitor;
};

}  // namespace qen::thread
