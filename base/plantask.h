// A small ordered task queue run by a worker: tasks are joined from any thread and run in
// passes of at most 16; a task that asks to run again goes to the back of the queue.
#pragma once

#include <deque>
#include <memory>

#include "base/lock.h"

namespace qen::task {

class taskbase {
public:
    virtual ~taskbase() = default;
    // One step of the task; true when it wants to run again.
    virtual bool run() = 0;
};

class plan_task {
public:
    plan_task();
    plan_task(const plan_task&) = delete;
    plan_task& operator=(const plan_task&) = delete;
    // Stops and deletes the worker, then lets the queued tasks go.
    virtual ~plan_task();

    bool start();
    void stop();
    // Appends a task (an empty pointer is ignored); the worker finds it on its next time-out.
    void join(std::shared_ptr<taskbase> task);
    void clear();
    // One pass: up to 16 tasks from the front, run outside the lock, in order.
    void process_thread();

private:
    class _task_thread;

    std::unique_ptr<_task_thread> m_thread;
    int m_max_per_pass = 16;
    qen::lock::spin_lock m_lock;
    std::deque<std::shared_ptr<taskbase>> m_tasks;
};

}  // namespace qen::task
