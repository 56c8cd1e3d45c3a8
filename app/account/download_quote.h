// The quote download: fetches the current snapshot items of a set of symbols in batches of up
// to 2,000, one batch outstanding at a time, and ends when every batch has been answered, or
// after ten seconds without any answer. Without a list of symbols it fetches every symbol,
// but not again within 300 seconds of the last completed download.
#pragma once

#include "app/account/download_services.h"
#include "base/evtbase.h"
#include "base/symbol_info.h"

#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

class CQuoteDownload {
public:
    static constexpr std::size_t kBatch = 2000;
    static constexpr int64_t kRepeatSeconds = 300;
    static constexpr int64_t kTimeoutSeconds = 10;

    enum class state { running, completed, timed_out };

    explicit CQuoteDownload(download_services& services);

    // Queues the symbols (every symbol when none are given), asks for their share structures and
    // sends the first batch; false when there is nothing to request (the dialog ends with Cancel).
    bool Open(const std::vector<symbol_info>& symbols, std::vector<uint16_t> items);
    // An answer; false for a kind the download does not follow.
    bool OnEvent(const qen::evt::evtbase& evt);
    // The periodic look: completion, or the time-out.
    state Tick();

    int32_t GetDone() const { return m_done; }
    int32_t GetTotal() const { return m_total; }
    int32_t GetPending() const { return m_pending; }
    const std::wstring& GetStatus() const { return m_status; }

    // The time of the last activity of any quote download of the process (0 after a time-out).
    static int64_t GetLastActivity();
    static void SetLastActivity(int64_t seconds);

private:
    void SendBatch();

    download_services& m_services;
    std::vector<uint16_t> m_items;
    std::deque<symbol_info> m_queue;
    // The symbols of the outstanding batch: only answers about them count.
    std::set<symbol_info> m_batch;
    int32_t m_pending = 0;
    int32_t m_done = 0;
    int32_t m_total = 0;
    std::wstring m_status;
};
