// The engine of the after-hours download: turns the chosen symbols and data types into a queue
// of per-symbol tasks, keeps at most four requests outstanding, advances on the answers, drops
// a request unanswered for 30 seconds and asks for smaller history pieces after many such
// time-outs, and records per symbol and period the last date received. An answer the client
// tells before it has stored its bars no longer counts as outstanding: the next request goes
// out at once, and the symbol counts as done once its bars are stored.
//
// Data types: 1 snapshot, 2 day, 3 week, 4 month, 5 one-minute, 6 five-minute bars, 7 today's
// minute bars, 8 today's intraday data. Types 1 and 7 are added by the engine.
#pragma once

#include "app/account/download_info.h"
#include "app/account/download_services.h"
#include "base/evtbase.h"
#include "base/lock.h"
#include "base/symbol_info.h"
#include "base/xdate.h"

#include <array>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

class CDownloadEngine {
public:
    static constexpr std::size_t kMaxPending = 4;
    // Answers waiting for their bars to be stored and requests outstanding, at most: each such
    // answer is looked at again on every answer, so answers whose bars never come cannot pile up.
    static constexpr std::size_t kMaxUnstored = 64;
    static constexpr std::size_t kSnapshotBatch = 1000;
    static constexpr int64_t kTimeoutSeconds = 30;
    static constexpr int32_t kHistoryRequestSize = 24000;
    static constexpr const char* kMemoryKey = "Request Memory";

    struct task_t {
        symbol_info symbol;
        uint8_t type = 0;
    };

    struct run_t {
        std::vector<symbol_info> symbols;
        std::vector<uint8_t> types;  // the chosen types (2 to 6, 8), in tree order
        qen::xdate start;            // empty: from each symbol's recorded date
        bool restart = false;        // with a start date: the held history is discarded first
        bool check_repair = false;
    };

    CDownloadEngine(download_services& services, _DownloadInfo& records);

    void SetItemNos(std::vector<uint16_t> items) { m_items = std::move(items); }

    // Prepares a run (slots, progress total); the caller runs the first Step.
    void Begin(const run_t& run);
    // Queues the next type's tasks when the queue is empty and sends what the limit allows.
    void Step();
    // An answer; false for an event of a kind the engine does not follow.
    bool OnEvent(const qen::evt::evtbase& evt);
    // The once-a-second work: counts the answers whose bars have been stored since, drops at
    // most one request unanswered for 30 seconds and every answer whose bars have not been
    // stored within 30 seconds, then steps; true when the run has completed.
    bool Tick();
    // Counts the answers whose bars have been stored since; true when nothing is pending,
    // waiting to be stored, queued or left to queue.
    bool IsComplete();
    // Drops the queued tasks; the pending table stays until the next Begin.
    void Stop();

    int32_t GetDone() const { return m_done; }
    int32_t GetTotal() const { return m_total; }
    int GetTimeouts() const { return m_timeouts; }
    int32_t GetHistoryRequestSize() const { return m_history_size; }
    const std::wstring& GetStatus() const { return m_status; }
    // The outstanding requests, and the answers waiting for their bars to be stored.
    std::vector<std::string> GetPendingKeys();
    std::vector<std::string> GetUnstoredKeys();

    // The history period of a download type (0 for types 1, 7 and 8) and back.
    static uint16_t PeriodOfType(uint8_t type);
    static uint8_t TypeOfPeriod(uint16_t period);

private:
    void QueueNextType();
    // True when a request went out (it counts against the limit).
    bool SendSnapshotBatch(const task_t& first);
    bool SendHistory(const task_t& task);
    bool TradeDateOf(const symbol_info& symbol, qen::xdate& date);
    bool SendTodayBars(const task_t& task);
    bool SendIntraday(const task_t& task);
    void OnHistoryAnswer(const qen::evt::evtbase& evt);
    // The symbol's period is done: counted, its key removed, the next requests sent.
    void HistoryDone(const std::string& key);
    // Counts as done each answer whose bars have been stored since it came.
    void CountStoredAnswers();
    // Drops the answers whose bars have not been stored within the time-out.
    void DropUnstored(int64_t now);
    void AddPending(const std::string& key);
    std::wstring Name(const symbol_info& symbol);

    download_services& m_services;
    _DownloadInfo& m_records;
    qen::lock::spin_lock m_lock;  // recursive: an answer steps while it holds it
    std::vector<uint16_t> m_items;
    std::vector<symbol_info> m_symbols;
    std::vector<uint8_t> m_types;
    std::array<uint8_t, 8> m_slots{};
    std::deque<task_t> m_queue;
    std::map<std::string, int64_t> m_pending;
    // The last answers of a period whose bars the client has yet to store, by request key: what
    // runs after the download reads the stored history, so the run is complete only once they are.
    struct unstored_t {
        symbol_info symbol;
        uint16_t period = 0;
        qen::xdate end;
        int64_t answered = 0;  // wall seconds
    };
    std::map<std::string, unstored_t> m_unstored;
    qen::xdate m_start;
    bool m_restart = false;
    bool m_check_repair = false;
    int32_t m_history_size = kHistoryRequestSize;
    int m_timeouts = 0;
    int32_t m_total = 0;
    int32_t m_done = 0;
    std::wstring m_status;
};

// The request keys of the pending table.
std::string HistoryKey(const symbol_info& symbol, uint16_t period);
std::string TodayBarsKey(const symbol_info& symbol);
std::string IntradayKey(const symbol_info& symbol);
