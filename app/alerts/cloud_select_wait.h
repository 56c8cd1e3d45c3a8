// The one cloud selection a window waits for. Every window that asked receives every selection
// reply, and a reply names no request: a plan reply is taken only when its class, key and period
// are those asked for. A condition reply carries none of them, so only one window in the process
// may wait for one at a time (another is refused until it is answered, times out or closes), and
// the reply goes to the window that waits when it is first looked at; one that comes while nobody
// waits is nobody's. A request that timed out or whose window closed owes nothing: its reply may
// be late or lost, which no reply tells apart, so the next request takes the next reply rather
// than wait for one that may never come.
#pragma once

#include "dmc/dmc_events.h"

#include <cstdint>
#include <memory>
#include <string>

class CloudSelectWait {
public:
    static constexpr std::int64_t kTimeoutMs = 30'000;

    CloudSelectWait() = default;
    CloudSelectWait(const CloudSelectWait&) = delete;
    CloudSelectWait& operator=(const CloudSelectWait&) = delete;
    // A condition request still waiting frees the process's slot.
    ~CloudSelectWait();

    // Before a condition selection (NetApi::RequestTASelect) is sent; false, and nothing waits,
    // while another window's condition selection waits.
    bool BeginSelect();
    // A plan selection (NetApi::RequestTAPlanSelect) was sent.
    void BeginPlan(std::uint8_t group, const std::string& key, std::uint16_t period);

    bool IsWaiting() const { return m_waiting != kind::none; }
    // True when the reply answers the outstanding request, which then no longer waits.
    bool Take(const std::shared_ptr<const dm_evt_ta_select_recovery>& reply);
    // True once, on the first look after the time-out; the request no longer waits.
    bool TimedOut();
    // Stops waiting without a reply owed (the request was given up before it went out).
    void Cancel();

private:
    enum class kind { none, select, plan };

    void ReleaseSelect();

    kind m_waiting = kind::none;
    std::uint8_t m_group = 0;
    std::string m_key;
    std::uint16_t m_period = 0;
    std::int64_t m_startMs = 0;
};

// The message of a window refused because another waits for its condition selection.
inline constexpr const wchar_t* kCloudSelectBusy = L"其他窗口正在等待云选股结果，请稍后再试！";
