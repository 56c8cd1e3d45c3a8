#include "app/alerts/cloud_select_wait.h"

#include "base/clock.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Condition replies carry no class, key nor period.
bool IsSelectReply(const dm_evt_ta_select_recovery& reply) { return reply.plan.empty() && reply.group == 0; }

// The process's condition selection (UI thread only).
struct SelectSlot {
    const CloudSelectWait* holder = nullptr;  // the window whose condition request waits
    // The condition replies seen, each with the window it went to (none: dropped). Every window
    // sees every reply, so the first look decides; an entry lapses once no window holds the reply.
    std::vector<std::pair<std::weak_ptr<const dm_evt_ta_select_recovery>, const CloudSelectWait*>> decided;
};

SelectSlot& Slot()
{
    static SelectSlot slot;
    return slot;
}

bool SameReply(const std::weak_ptr<const dm_evt_ta_select_recovery>& seen,
               const std::shared_ptr<const dm_evt_ta_select_recovery>& reply)
{
    return !seen.owner_before(reply) && !reply.owner_before(seen);
}

// Which window the condition reply belongs to, decided at its first look.
const CloudSelectWait* OwnerOf(const std::shared_ptr<const dm_evt_ta_select_recovery>& reply)
{
    SelectSlot& slot = Slot();
    std::erase_if(slot.decided, [](const auto& entry) { return entry.first.expired(); });
    const auto seen = std::find_if(slot.decided.begin(), slot.decided.end(),
                                   [&](const auto& entry) { return SameReply(entry.first, reply); });
    if (seen != slot.decided.end()) return seen->second;
    slot.decided.emplace_back(reply, slot.holder);
    return slot.holder;
}

}  // namespace

CloudSelectWait::~CloudSelectWait()
{
    if (m_waiting == kind::select) ReleaseSelect();
    for (auto& entry : Slot().decided)
        if (entry.second == this) entry.second = nullptr;
}

void CloudSelectWait::ReleaseSelect()
{
    if (Slot().holder == this) Slot().holder = nullptr;
    m_waiting = kind::none;
}

bool CloudSelectWait::BeginSelect()
{
    SelectSlot& slot = Slot();
    if (slot.holder && slot.holder != this) return false;
    slot.holder = this;
    m_waiting = kind::select;
    m_startMs = qen::clock::mono_ms();
    return true;
}

void CloudSelectWait::BeginPlan(std::uint8_t group, const std::string& key, std::uint16_t period)
{
    m_waiting = kind::plan;
    m_group = group;
    m_key = key;
    m_period = period;
    m_startMs = qen::clock::mono_ms();
}

void CloudSelectWait::Cancel()
{
    if (m_waiting == kind::select)
        ReleaseSelect();
    else
        m_waiting = kind::none;
}

bool CloudSelectWait::Take(const std::shared_ptr<const dm_evt_ta_select_recovery>& reply)
{
    if (!reply) return false;
    if (IsSelectReply(*reply)) {
        if (OwnerOf(reply) != this || m_waiting != kind::select) return false;
        Slot().holder = nullptr;
    } else if (m_waiting != kind::plan || reply->group != m_group || reply->plan != m_key || reply->option != m_period) {
        return false;
    }
    m_waiting = kind::none;
    return true;
}

bool CloudSelectWait::TimedOut()
{
    if (m_waiting == kind::none || qen::clock::mono_ms() - m_startMs <= kTimeoutMs) return false;
    if (m_waiting == kind::select)
        ReleaseSelect();
    else
        m_waiting = kind::none;
    return true;
}
