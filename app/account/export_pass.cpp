/*
 * Runs a pass on a worker thread and carries its texts back through a queue that one lock guards,
 * while the progress count and stop flag are atomics read without it.
 */
#include "app/account/export_pass.h"

#include "base/common/text_codec.h"

#include <mutex>

CDataPass::CDataPass() = default;

CDataPass::~CDataPass() = default;

bool CDataPass::Start()
{
    // The old worker must be gone before the resets, or its pass could still count and push texts
    // into the new run.
    Stop();
    m_progress = 0;
    m_stop = false;
    {
        std::lock_guard guard(m_lock);
        m_messages.clear();
    }
    return m_worker.start();
}

void CDataPass::Stop()
{
    m_stop = true;
    m_worker.stop();
}

void CDataPass::StopWorker() { Stop(); }

bool CDataPass::IsRunning() const { return m_worker.is_running(); }

void CDataPass::PushMessage(const std::string& text)
{
    std::lock_guard guard(m_lock);
    m_messages.push_back(text);
}

bool CDataPass::PopMessage(std::string& text)
{
    std::lock_guard guard(m_lock);
    if (m_messages.empty())
        return false;
    text = std::move(m_messages.front());
    m_messages.pop_front();
    return true;
}

std::string ToGbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }
