// The task processor: small HTTP jobs run one at a time on one background worker, so the user
// interface never waits on the network. A task reports only through an application event pushed
// into the client's event queue; it never touches a window.
#pragma once

#include "base/lockque.h"
#include "base/threadbase.h"

#include <atomic>
#include <memory>

class CTaskBase {
public:
    virtual ~CTaskBase() = default;
    // Runs on the worker thread. `abort` is set when the processor stops: a running transfer
    // ends early and the task reports as for a failed transfer.
    virtual void Run(const std::atomic<bool>& abort) = 0;
};

class CTaskProc {
public:
    static constexpr std::uint32_t kPeriodMs = 500;
    static constexpr std::uint32_t kCapacity = 1000000;

    CTaskProc();
    ~CTaskProc();
    CTaskProc(const CTaskProc&) = delete;
    CTaskProc& operator=(const CTaskProc&) = delete;

    // The process-wide processor, built on first use.
    static CTaskProc& Instance();

    bool Start();
    // Appends the task; false (the task dropped) when the queue is full. Does not wake the
    // worker: the task waits for the worker's next period.
    bool AddTask(const std::shared_ptr<CTaskBase>& task);
    // Runs the oldest queued task, if any. The worker calls it once per period.
    void RunOne();
    // Drops the queued tasks unrun, aborts a running transfer, then stops the worker.
    void Stop();
    std::size_t QueuedCount() { return m_queue.size(); }

private:
    class _ProcThread final : public qen::thread::threadbase {
    public:
        explicit _ProcThread(CTaskProc& owner) : threadbase(kPeriodMs), m_owner(owner) {}
        ~_ProcThread() override { stop(); }

    private:
        void on_timeout(bool&) override { m_owner.RunOne(); }
        CTaskProc& m_owner;
    };

    qen::lock_que<std::shared_ptr<CTaskBase>> m_queue{kCapacity};
    std::atomic<bool> m_abort{false};
    _ProcThread m_worker;
};
