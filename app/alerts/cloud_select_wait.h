// The one cloud selection a window waits for. Every window that asked receives every selection
// reply, and a reply names no request: a plan reply is taken only when its class, key and period
// are those asked for; a condition reply (it carries none of them) only while a condition request
// waits. Replies still owed to requests that timed out are dropped as they come, in order.
#pragma once

#include "dmc/dmc_events.h"

#include <cstdint>
#include <string>

class CloudSelectWait {
public:
    static constexpr std::int64_t kTimeoutMs = 30'000;

    // A condition selection (NetApi::RequestTASelect) was sent.
    void BeginSelect();
    // A plan selection (NetApi::RequestTAPlanSelect) was sent.
    void BeginPlan(std::uint8_t group, const std::string& key, std::uint16_t period);

    bool IsWaiting() const { return m_waiting != kind::none; }
    // True when the reply answers the outstanding request, which then no longer waits.
    bool Take(const dm_evt_ta_select_recovery& reply);
    // True once, on the first look after the time-out; the request no longer waits.
    bool TimedOut();
    // Stops waiting without a reply owed (the request was given up before it went out).
    void Cancel() { m_waiting = kind::none; }

private:
    enum class kind { none, select, plan };

    kind m_waiting = kind::none;
    std::uint8_t m_group = 0;
    std::string m_key;
    std::uint16_t m_period = 0;
    std::int64_t m_startMs = 0;
    int m_owedSelects = 0;  // condition replies still to come for timed-out requests
};
