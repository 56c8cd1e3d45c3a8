// One screening run ("选股"): a list of conditions asked of a list of candidate symbols on this
// machine, on worker threads of the selector's own. Each step takes up to 8 candidates; the
// dialog that drives the run polls the progress and the log lines and collects the selected
// symbols when the run has ended. With several threads each evaluates its own copies of the
// conditions; results and log lines come out in candidate order whatever the thread count.
#pragma once

#include "app/alerts/tas_study.h"
#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"
#include "platform/win/wintypes.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

// The options of one run, in the order a selection plan keeps them.
struct TAS_SelectConfig {
    uint8_t And = 1;              // 1: every enabled condition must hold; 0: any one suffices
    uint8_t NoSuspension = 0;     // 1: symbols in status 2 (suspended) are skipped
    uint8_t NoST = 0;             // 1: ST symbols are skipped
    uint8_t DrvmodeBackward = 1;  // price adjustment of formula conditions: 1 adjusted, 0 none
    qen::xdate begin;             // both dates set: the range the formula conditions test
    qen::xdate end;
};

class TAS_Selector {
public:
    // Candidates taken per step.
    static constexpr int kStepCandidates = 8;

    explicit TAS_Selector(HWND owner = nullptr, int threads = 1);
    virtual ~TAS_Selector();
    TAS_Selector(const TAS_Selector&) = delete;
    TAS_Selector& operator=(const TAS_Selector&) = delete;

    // The setters below are for a selector that is not running.
    void Clear();
    void SetConfig(const TAS_SelectConfig& config);
    void AddCondition(const TAS_StudyPtr& condition);
    void SetCandidates(const std::vector<symbol_info>& candidates);
    // Worker threads of the next run, at least 1.
    void SetThreadCount(int threads);
    int GetThreadCount() const { return static_cast<int>(m_workers.size()); }

    // Restarts progress, results and log, queues the start line and starts the workers; false
    // when no worker could be started. A worker that an earlier Stop gave up waiting for may
    // still be inside a step over this run's lists: then nothing is touched (the earlier
    // results and log stay) and the answer is false.
    bool Start();
    // How long Stop waits for a worker to finish its step before leaving it to end by itself.
    void SetStopWait(uint32_t ms);
    // Stops the workers; the results so far stay, no closing line is queued.
    void Stop();
    // True while a worker runs; false once the run has ended by itself or was stopped.
    bool IsRunning() const;
    // Candidates decided so far, in candidate order.
    int GetProgress() const { return m_progress.load(std::memory_order_acquire); }
    void PushMessage(const std::string& text);
    bool PopMessage(std::string& text);
    void GetResults(std::vector<symbol_info>& out) const;

    // A run driven without the workers, step by step (what each worker does on its period):
    // BeginRun does what Start does but starts nothing; RunStep runs one step as worker
    // `worker` and returns true once the run is finished (the closing line queued).
    void BeginRun();
    bool RunStep(int worker = 0);

    HWND GetOwner() const { return m_owner; }

private:
    class _SelectThread;
    struct Slot;

    // One step of RunStep.
    bool Step(int worker);
    // Whether the symbol passes `conditions` (one worker's set).
    bool Matches(const symbol_info& symbol, const std::vector<TAS_StudyPtr>& conditions) const;
    // Skipped before any condition is asked: empty, ST (when asked), status 4, suspended.
    bool Skipped(const symbol_info& symbol) const;
    // Moves the decided candidates that follow the progress into the results and the log, in
    // order; true once every candidate is decided and the closing line is queued.
    bool Commit();

    HWND m_owner;
    TAS_SelectConfig m_config;
    std::vector<TAS_StudyPtr> m_conditions;
    std::vector<symbol_info> m_candidates;
    std::vector<symbol_info> m_results;
    std::vector<std::unique_ptr<_SelectThread>> m_workers;
    // Per worker: the conditions it asks (the first worker the originals, the others copies).
    std::vector<std::vector<TAS_StudyPtr>> m_workerConditions;
    // Per candidate of the run: 0 undecided, 1 not selected, 2 selected.
    std::unique_ptr<std::atomic<uint8_t>[]> m_decided;
    std::atomic<int> m_next{0};      // the next candidate a worker claims
    std::atomic<int> m_progress{0};  // candidates moved into results and log
    std::atomic<int> m_inStep{0};    // workers now inside RunStep
    uint32_t m_stopWaitMs = 10000;
    bool m_finished = false;         // the closing line is queued
    mutable qen::lock::spin_lock m_lock;  // the log, the results and the commit
    std::deque<std::string> m_messages;
};
