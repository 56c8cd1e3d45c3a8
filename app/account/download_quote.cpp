/*
 * Fetches snapshot items for a queue of symbols, one batch at a time. Open fills the queue and
 * sends the first batch, OnEvent takes an answer and sends the next, and Tick, called
 * periodically, reports the end. The time of the last activity is shared by the quote downloads of
 * the process: it holds back a repeated whole-market download and also measures the time-out.
 */
#include "app/account/download_quote.h"

#include "base/clock.h"
#include "base/common/text_codec.h"
#include "quote/module/q_events.h"

#include <atomic>

namespace {

std::atomic<int64_t> g_last_activity{0};

int64_t Now() { return qen::clock::wall_seconds(); }

const std::vector<uint16_t> kDefaultItems{104, 105, 107, 108, 211, 214, 103};

}  // namespace

int64_t CQuoteDownload::GetLastActivity() { return g_last_activity.load(); }
void CQuoteDownload::SetLastActivity(int64_t seconds) { g_last_activity.store(seconds); }

CQuoteDownload::CQuoteDownload(download_services& services) : m_services(services), m_status(L"正在下载行情数据") {}

bool CQuoteDownload::Open(const std::vector<symbol_info>& symbols, std::vector<uint16_t> items)
{
    std::vector<symbol_info> wanted = symbols;
    if (wanted.empty()) {
        // A whole-market download is not repeated within five minutes of the last one.
        if (Now() - GetLastActivity() < kRepeatSeconds)
            return false;
        wanted = m_services.GetAllSymbols();
    }
    for (const symbol_info& s : wanted) {
        m_queue.push_back(s);
        m_services.RequestShrStru(s);
    }
    if (m_queue.empty())
        return false;
    m_pending = 0;
    m_done = 0;
    m_total = static_cast<int32_t>(m_queue.size());
    // Set before the first batch goes out, so that the time-out counts from this start and not
    // from an earlier download.
    SetLastActivity(Now());
    m_items = items.empty() ? kDefaultItems : std::move(items);
    SendBatch();
    return true;
}

void CQuoteDownload::SendBatch()
{
    // Without a connection the symbols stay queued, so Tick cannot report completion and the
    // download ends through the time-out.
    if (!m_services.IsConnected() || m_items.empty() || m_queue.empty())
        return;
    std::vector<symbol_info> batch;
    // With 4,500 symbols the batches are 2,000, 2,000 and 500.
    while (batch.size() < kBatch && !m_queue.empty()) {
        batch.push_back(m_queue.front());
        m_queue.pop_front();
    }
    m_status = L"正在下载" + qen::text::gbk_to_wide(m_services.GetSymbolName(batch.front())) + L"行情数据";
    m_batch.clear();
    m_batch.insert(batch.begin(), batch.end());
    m_services.DownloadActMemory(batch, m_items);
    ++m_pending;
}

bool CQuoteDownload::OnEvent(const qen::evt::evtbase& evt)
{
    if (evt.kind() == dm_evt_shr_stru_recovery::KIND) {
        SetLastActivity(Now());
        return true;
    }
    if (evt.kind() != dm_evt_item_memory_recovery::KIND)
        return false;
    // Snapshots another window asked for say nothing about this batch.
    const auto& e = static_cast<const dm_evt_item_memory_recovery&>(evt);
    int32_t ours = 0;
    for (const symbol_info& s : e.symbols)
        ours += m_batch.count(s) ? 1 : 0;
    if (ours == 0 || m_pending == 0)
        return true;
    // One answer that names any symbol of the batch closes the batch; the progress grows by the
    // symbols it named.
    m_pending = std::max(0, m_pending - 1);
    m_done += ours;
    m_batch.clear();
    SendBatch();
    SetLastActivity(Now());
    return true;
}

CQuoteDownload::state CQuoteDownload::Tick()
{
    if (m_pending == 0 && m_queue.empty()) {
        SetLastActivity(Now());
        m_status = L"下载完毕";
        return state::completed;
    }
    // Whole seconds are compared: a gap of 10 still runs, a gap of 11 ends the download.
    if (Now() - GetLastActivity() > kTimeoutSeconds) {
        m_status = L"下载数据超时，请检查网络！";
        // Zero lets a whole-market download start again at once, as the gap from now then far
        // exceeds the 300 seconds Open asks for.
        SetLastActivity(0);
        return state::timed_out;
    }
    return state::running;
}
