// Thins the per-tick snapshot and bar events (kinds 1106, 1112, 1114) to at most one per
// symbol and kind in each 1000 ms. An event that comes too soon is held as its key's newest
// and is passed on once the key's interval has ended, unless a newer event of the key has
// taken its place; so no newest data are lost. Used by the dispatcher thread only.
#pragma once

#include "base/evtbase.h"
#include "base/symbol_info.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class EventThrottle {
public:
    static constexpr std::int64_t kIntervalMs = 1000;

    static bool IsThrottledKind(std::uint32_t kind);

    // True when the event is to be passed on now (it replaces a held one of its key); false
    // when it is held until its key's interval ends.
    bool Admit(const std::shared_ptr<qen::evt::evtbase>& evt, std::int64_t now_ms);
    // Notes that the event was passed on at now_ms.
    void Record(const qen::evt::evtbase& evt, std::int64_t now_ms);
    // The held events whose key's interval has ended, in the order they were held.
    std::vector<std::shared_ptr<qen::evt::evtbase>> TakeDue(std::int64_t now_ms);

private:
    struct Entry {
        bool passed = false;
        std::int64_t last_pass_ms = 0;
        std::shared_ptr<qen::evt::evtbase> held;
        std::uint64_t held_order = 0;
    };
    Entry& EntryOf(const qen::evt::evtbase& evt);

    // One table per kind, each keyed by the event's symbol.
    std::map<std::uint32_t, std::map<symbol_info, Entry>> m_tables;
    std::uint64_t m_next_order = 0;
};
