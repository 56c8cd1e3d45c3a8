// A child process killed at a chosen moment (kill -9, a power cut): it is forked with the
// parent's state, runs its work until it is killed and never returns to the test.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

namespace test_support {

// Forks a child that runs `work` (which loops until it is killed), waits until the child has
// started, lets it run `run_for`, kills it and reaps it.
inline ::testing::AssertionResult RunAndKill(const std::function<void()>& work, std::chrono::milliseconds run_for)
{
    int ready[2];
    if (pipe(ready) != 0) return ::testing::AssertionFailure() << "no pipe";
    const pid_t child = fork();
    if (child < 0) return ::testing::AssertionFailure() << "no child";
    if (child == 0) {
        const char go = 1;
        if (write(ready[1], &go, 1) != 1) _exit(1);
        work();
        _exit(0);
    }
    close(ready[1]);
    char go = 0;
    const bool started = read(ready[0], &go, 1) == 1;
    close(ready[0]);
    if (started) std::this_thread::sleep_for(run_for);
    if (kill(child, SIGKILL) != 0) return ::testing::AssertionFailure() << "the kill failed";
    int status = 0;
    if (waitpid(child, &status, 0) != child) return ::testing::AssertionFailure() << "the child was not reaped";
    if (!started) return ::testing::AssertionFailure() << "the child did not start";
    return ::testing::AssertionSuccess();
}

}  // namespace test_support
