// The composite calculation task: one worker thread serving a queue of composites. For each it
// picks the index builder of the composite's method, relays the builder's progress lines to the
// notification window (a cross-thread send of ComboSymbolTask_NOTIFY_MESSAGE, code 2, lParam the
// address of a ComboTaskNotify), stores the bars in ComboSymbol and tells every frame. The lines
// travel several to a notification, separated by "\r\n": a build's day lines and the lines after
// them go with the next task's first line, when the queue runs empty, or at most 100 ms after the
// first of them waited. One send per composite, not three in a row, leaves the window its
// insert of the log beside the next build instead of the worker waiting for it.
#pragma once

#include "base/lock.h"
#include "base/xdate.h"
#include "modules/block/block_info.h"
#include "platform/win/wintypes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ComboTask {
    block_info block;
    qen::xdate begin;
    int method = 0;
};

// What every notification's lParam points at.
struct ComboTaskNotify {
    int reserved = 0;
    std::string text;  // code page 936: a line, or several separated by "\r\n"
};

class CComboSymbolTask {
public:
    // The only notification code sent: a line of text.
    static constexpr WPARAM kNotifyText = 2;

    CComboSymbolTask() = default;
    CComboSymbolTask(const CComboSymbolTask&) = delete;
    CComboSymbolTask& operator=(const CComboSymbolTask&) = delete;
    // Stops the worker and waits for it, however long its build takes: no thread outlives the
    // object it uses.
    ~CComboSymbolTask();

    // Queues a copy and wakes a worker that waits for work.
    bool AddTask(const ComboTask& task);
    bool PopTask(ComboTask& task);
    void ClearTasks();

    bool IsRunning() const;
    // Starts the worker unless it runs; false when it cannot be started.
    bool EnsureThread();
    bool StartThread();
    // Asks the worker to stop and waits at most `bound` for it. On the GUI thread the wait keeps
    // serving the worker's sends, which would otherwise never return. True when it has ended.
    bool Stop(std::chrono::milliseconds bound);

    void SetNotifyWindow(HWND window);
    // Sends a line to the notification window and waits until it was handled; nothing when the
    // window is gone or the worker is stopping.
    void Notify(WPARAM code, const std::string& text);
    // The worker's outlet: a line waits with the others until they are sent on together.
    void Say(const std::string& line);
    bool HasUnsentLines() const { return !m_unsent.empty(); }
    void SendUnsentLines();

private:
    void RequestStop();
    bool HasTasks();
    void Run();
    bool CalcTask(const ComboTask& task);

    std::deque<ComboTask> m_tasks;
    qen::lock::spin_lock m_lock;
    std::thread m_worker;
    std::atomic<bool> m_finished{true};
    std::atomic<bool> m_stop{false};
    std::mutex m_wakeMutex;
    std::condition_variable m_wake;
    std::atomic<HWND> m_window{nullptr};
    std::string m_unsent;  // the worker's only
};

CComboSymbolTask& TheComboTask();

// The registered message "ComboSymbolTask_NOTIFY_MESSAGE".
UINT ComboNotifyMessage();

// Queues the blocks (every composite when empty) for computation, with their begin dates and
// methods as they are now, and makes the window the notification window. While the worker runs,
// what is still queued is dropped first. False when the worker cannot start or the composite
// list cannot be read.
bool CalcComboSymbols(const std::vector<block_info>& blocks, HWND window);
