// Polls a condition that another thread will make true, for up to five seconds.
#pragma once

#include <chrono>
#include <thread>

template <class F>
bool eventually(F done) {
    for (int i = 0; i < 2500; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}
