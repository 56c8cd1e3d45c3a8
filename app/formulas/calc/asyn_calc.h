// The background calculation services: chart taggings (TAF_AsynCalcTagging, one successful
// calculation per 200 ms pass) and matrix cells (TAF_AsynCalcMatrix, up to ten per 100 ms pass).
// Views add a request (a task is made, revived or refreshed and queued in front), release their
// hold when it leaves the screen, and read the results when event 20003 reaches them. A task is
// shared by every view that asks for the same key: each view holds it under its own holder id,
// and it parks only when no holder is left, so one view leaving a row never stops another's. Quote, bar and
// history events of a task's symbol mark it dirty; a task runs at most once every 20 seconds,
// except after a history recovery.
//
// Lock order: the map lock, then the queue's lock, then a task's result lock.
#pragma once

#include "app/formulas/calc/calc_tasks.h"
#include "app/shell/event_man.h"
#include "base/lock.h"
#include "base/threadbase.h"

#include <boost/serialization/singleton.hpp>

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class TAF_AsynCalc {
public:
    static constexpr size_t kQueueLimit = 1000000;
    static constexpr int kEventsPerPass = 128;

    TAF_AsynCalc();
    virtual ~TAF_AsynCalc();
    TAF_AsynCalc(const TAF_AsynCalc&) = delete;
    TAF_AsynCalc& operator=(const TAF_AsynCalc&) = delete;

    virtual bool Start();
    virtual void Stop();
    virtual void Clear();
    // One pass of the worker: the events, then the tasks.
    virtual void OnTimer();
    virtual void ProcessEvents();
    virtual void RunTasks();

    // `holder` names who holds the task (a view; null is a holder like any other).
    bool AddTask(const TAF_CalcRequest& request, const void* holder = nullptr);
    // Drops the holder's hold; the task parks when no holder is left.
    void RemoveTask(const TAF_CalcRequest& request, const void* holder = nullptr);
    // Drops every hold of the holder; the tasks left without a holder park.
    void ReleaseHolder(const void* holder);
    // Parks every task, whoever holds it.
    void RemoveAllTasks();
    bool GetTaggingResult(const TAF_CalcRequest& request, uint8_t& polylines, std::vector<TAF_TaggingResult>& out);
    bool GetMatrixResult(const TAF_CalcRequest& request, std::vector<TAF_MatrixResult>& out);

    // The key under which a request's task is filed.
    static std::string GetTaskKey(const TAF_CalcRequest& request);

    bool IsRunning() const { return m_thread.is_running(); }
    // The receiver the dispatcher fills (tests offer events to it directly).
    CEventReceiver& Receiver() { return m_receiver; }
    void SetTasksPerPass(int n) { m_tasksPerPass = n; }
    void SetPeriod(uint32_t ms) { m_thread.SetPeriod(ms); }
    size_t QueuedCount();
    size_t ActiveCount();
    size_t ParkedCount();
    // How many holders the request's active task has (0 when it is not active).
    size_t HolderCount(const TAF_CalcRequest& request);

private:
    class _ProcThread final : public qen::thread::threadbase {
    public:
        explicit _ProcThread(TAF_AsynCalc& owner) : threadbase(100), m_owner(owner) {}
        ~_ProcThread() override { stop(); }
        void SetPeriod(uint32_t ms) { m_timeout_ms = ms; }

    private:
        void on_timeout(bool&) override { m_owner.OnTimer(); }
        void on_event(bool&) override { m_owner.OnTimer(); }
        TAF_AsynCalc& m_owner;
    };

    void PushFront(const TAF_CalcTaskPtr& task);
    bool PushBack(const TAF_CalcTaskPtr& task);
    bool PopFront(TAF_CalcTaskPtr& task);
    // Marks the active tasks of a symbol that `match` accepts; under the map lock.
    template <class Match>
    void MarkSymbol(const symbol_info& symbol, Match match, bool run_at_once);
    void IndexTask(const TAF_CalcTaskPtr& task);
    void UnindexTask(const TAF_CalcTaskPtr& task);
    // Moves an active task to the parked ones; under the map lock.
    void ParkTask(std::map<std::string, TAF_CalcTaskPtr>::iterator active);

    CEventReceiver m_receiver{nullptr};
    qen::lock::spin_lock m_mapLock;
    std::map<std::string, TAF_CalcTaskPtr> m_active;
    std::map<std::string, TAF_CalcTaskPtr> m_parked;
    // The holders of each active task, by key.
    std::map<std::string, std::set<const void*>> m_holders;
    // The active tasks by symbol, so that an event finds its tasks without a walk of all.
    std::map<symbol_info, std::vector<TAF_CalcTaskPtr>> m_bySymbol;
    qen::lock::spin_lock m_queueLock;
    std::deque<TAF_CalcTaskPtr> m_queue;
    int m_tasksPerPass = 1;
    bool m_registered = false;
    _ProcThread m_thread;
};

class TAF_AsynCalcTagging : public TAF_AsynCalc {
public:
    TAF_AsynCalcTagging();
};

class TAF_AsynCalcMatrix : public TAF_AsynCalc {
public:
    TAF_AsynCalcMatrix();
};
