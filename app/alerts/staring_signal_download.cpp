/*
 * Drives the chunked download as a small state machine: Start sends the first request, OnAnswer
 * either finishes or asks for the next chunk, and Tick ends a download whose answer is overdue.
 * The owner has to pass answers in and call Tick regularly, as nothing here waits or runs a timer.
 */
#include "app/alerts/staring_signal_download.h"

#include "base/clock.h"
#include "dmc/NetApi.h"

#include <atomic>

namespace {
// One flag for all instances, so a new download object still sees an earlier success.
std::atomic<bool>& DownloadedFlag()
{
    static std::atomic<bool> flag{false};
    return flag;
}
}  // namespace

StaringSignalDownload::StaringSignalDownload(Requester requester) : m_request(std::move(requester))
{
    if (!m_request) m_request = [](std::uint8_t group, std::int32_t count) { return NetApi::RequestTASignal(group, count); };
}

bool StaringSignalDownload::Downloaded() { return DownloadedFlag(); }
void StaringSignalDownload::ForgetDownloaded() { DownloadedFlag() = false; }

bool StaringSignalDownload::Request()
{
    // Stamped for each chunk, so the time limit covers one answer and not the whole download.
    m_askedMs = qen::clock::mono_ms();
    return m_request(m_group, kChunk);
}

StaringSignalDownload::step StaringSignalDownload::Fail(const wchar_t* message)
{
    m_running = false;
    m_message = message;
    return step::failed;
}

bool StaringSignalDownload::Start(std::uint8_t group)
{
    m_group = group;
    // With -1 the first answer passes the falling-count check whatever its count.
    m_remaining = -1;
    m_message.clear();
    m_running = true;
    if (Request()) return true;
    Fail(L"请求盯盘快照数据失败！");
    return false;
}

StaringSignalDownload::step StaringSignalDownload::OnAnswer(std::uint8_t group, std::int32_t remaining)
{
    // Another window's download, or one this dialog gave up, starts nothing here.
    if (!m_running || group != m_group) return step::idle;
    if (remaining <= 0) {
        m_running = false;
        m_remaining = 0;
        DownloadedFlag() = true;
        return step::done;
    }
    // A peer whose count does not fall would be asked for ever.
    if (m_remaining >= 0 && remaining >= m_remaining) return Fail(L"盯盘快照数据下载异常，请稍后重试。");
    // Remaining counts of 12000 and then 7000 go on; a second 7000 fails above.
    m_remaining = remaining;
    if (!Request()) return Fail(L"请求盯盘快照数据失败！");
    return step::more;
}

StaringSignalDownload::step StaringSignalDownload::Tick()
{
    if (!m_running || qen::clock::mono_ms() - m_askedMs <= kTimeoutMs) return step::idle;
    return Fail(L"下载盯盘快照数据超时，请稍后重试。");
}
