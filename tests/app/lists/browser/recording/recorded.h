// What the recording browser library kept of the calls it got; the tests reach it through its "Recording" entry.
#pragma once

#include "platform/browser/chrome_callback.h"

#include <string>
#include <vector>

struct Recorded {
    std::vector<std::string> calls;
    std::wstring companion, data;
    size_t companion_capacity = 0;
    int flags = 0;
    int moved_id = -1;
    RECT moved{};
    std::wstring url;
    // The last child browser made: its rectangle and callback.
    RECT created{};
    ChromeCallback* callback = nullptr;
    // The last set-callback call.
    int callback_id = 0;
    ChromeCallback* set_callback = nullptr;
};
