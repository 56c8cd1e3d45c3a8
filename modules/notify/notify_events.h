// The events of the notification module. Receivers learn only that the store changed and read
// the notifications through the module's list operations.
#pragma once

#include "base/evtbase.h"

// A broadcast notification has been stored.
class dm_evt_new_notify final : public qen::evt::evtbase {
public:
    static constexpr uint32_t KIND = 3001;
    dm_evt_new_notify() : evtbase(KIND) {}
};

// A list response has been taken in, whether or not any of its notifications was stored.
class dm_evt_notify_recovery final : public qen::evt::evtbase {
public:
    static constexpr uint32_t KIND = 3002;
    dm_evt_notify_recovery() : evtbase(KIND) {}
};
