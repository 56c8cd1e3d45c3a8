// What the export and import passes share: the pass runs once on a worker thread and hands its
// texts to the UI thread through a locked queue, which the dialog polls with a timer. A stop
// ends the pass between two files, so no file is left half written.
#pragma once

#include "base/lock.h"
#include "base/threadbase.h"

#include <atomic>
#include <deque>
#include <string>

class CDataPass {
public:
    CDataPass();
    virtual ~CDataPass();
    CDataPass(const CDataPass&) = delete;
    CDataPass& operator=(const CDataPass&) = delete;

    // Resets the progress count, empties the queue and starts the worker, which runs the pass once.
    bool Start();
    // Asks the pass to end after the file in hand and waits for the worker.
    void Stop();
    // Only asks; the pass ends after the file in hand.
    void RequestStop() { m_stop = true; }
    bool IsRunning() const;

    // The pass; true after a complete pass, false when it was stopped or had nothing to do.
    virtual bool Run() = 0;

    // Texts in code page 936, oldest first.
    void PushMessage(const std::string& text);
    bool PopMessage(std::string& text);
    // Entries handled so far.
    int GetProgress() const { return m_progress.load(); }

protected:
    bool StopRequested() const { return m_stop.load(); }
    void CountProgress() { ++m_progress; }
    // The worker's base stops it in its own destructor; a subclass calls this in its own first.
    void StopWorker();

private:
    class worker final : public qen::thread::threadbase {
    public:
        explicit worker(CDataPass& owner) : threadbase(2), m_owner(owner) {}
        ~worker() override { stop(); }

    protected:
        void on_timeout(bool& stop) override
        {
            m_owner.Run();
            stop = true;
        }

    private:
        CDataPass& m_owner;
    };

    qen::lock::spin_lock m_lock;
    std::deque<std::string> m_messages;
    std::atomic<int> m_progress{0};
    std::atomic<bool> m_stop{false};
    worker m_worker{*this};
};

// A text of the source (UTF-8) in code page 936, as the passes' messages are.
std::string ToGbk(const char* utf8);
