/*
 * Tasks wait in a locked queue until the worker's time-out calls process_thread, which takes a
 * batch and runs it with the lock released, so a running task may itself call join.
 */
#include "base/plantask.h"

#include <vector>

#include "base/threadbase.h"

namespace qen::task {

class plan_task::_task_thread final : public qen::thread::threadbase {
public:
    explicit _task_thread(plan_task& plan) : threadbase(8), m_plan(plan) {}
    // Stopped here, while on_timeout still belongs to a live object.
    ~_task_thread() override { stop(); }

protected:
    void on_timeout(bool&) override { m_plan.process_thread(); }

private:
    plan_task& m_plan;
};

plan_task::plan_task() : m_thread(std::make_unique<_task_thread>(*this)) {}

plan_task::~plan_task() {
    // The worker refers to this object, so it goes before the queue is emptied.
    m_thread.reset();
    clear();
}

bool plan_task::start() { return m_thread->start(); }

void plan_task::stop() { m_thread->stop(); }

void plan_task::join(std::shared_ptr<taskbase> task) {
    if (!task) return;
    qen::lock::scoped_lock hold(m_lock);
    m_tasks.push_back(std::move(task));
}

void plan_task::clear() {
    // Declared outside the lock's block, so the tasks are let go after the lock is.
    std::deque<std::shared_ptr<taskbase>> gone;
    {
        qen::lock::scoped_lock hold(m_lock);
        gone.swap(m_tasks);
    }
}

void plan_task::process_thread() {
    std::vector<std::shared_ptr<taskbase>> batch;
    {
        qen::lock::scoped_lock hold(m_lock);
        while (!m_tasks.empty() && static_cast<int>(batch.size()) < m_max_per_pass) {
            batch.push_back(std::move(m_tasks.front()));
            m_tasks.pop_front();
        }
    }
    for (auto& task : batch) {
        if (task->run()) join(task);
    }
}

}  // namespace qen::task
