#include "app/alerts/cloud_select_wait.h"

#include "base/clock.h"

namespace {
// Condition replies carry no class, key nor period.
bool IsSelectReply(const dm_evt_ta_select_recovery& reply) { return reply.plan.empty() && reply.group == 0; }
}  // namespace

void CloudSelectWait::BeginSelect()
{
    m_waiting = kind::select;
    m_startMs = qen::clock::mono_ms();
}

void CloudSelectWait::BeginPlan(std::uint8_t group, const std::string& key, std::uint16_t period)
{
    m_waiting = kind::plan;
    m_group = group;
    m_key = key;
    m_period = period;
    m_startMs = qen::clock::mono_ms();
}

bool CloudSelectWait::Take(const dm_evt_ta_select_recovery& reply)
{
    if (IsSelectReply(reply)) {
        if (m_owedSelects > 0) {
            --m_owedSelects;
            return false;
        }
        if (m_waiting != kind::select) return false;
    } else if (m_waiting != kind::plan || reply.group != m_group || reply.plan != m_key || reply.option != m_period) {
        return false;
    }
    m_waiting = kind::none;
    return true;
}

bool CloudSelectWait::TimedOut()
{
    if (m_waiting == kind::none || qen::clock::mono_ms() - m_startMs <= kTimeoutMs) return false;
    if (m_waiting == kind::select) ++m_owedSelects;
    m_waiting = kind::none;
    return true;
}
