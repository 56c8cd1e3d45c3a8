// The quote-server program: it generates its data, prints its port, logs to its file and
// stops cleanly on SIGTERM and SIGINT.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "base/clock.h"
#include "base/xdate.h"
#include "tests/net/net_fixture.h"
#include "tests/support/temp_folder.h"
#include "tools/quote-server/exchange_calendar.h"

namespace {

// Runs the quote-server binary as a child process and judges it from outside: by its standard
// output, exit status and log files. The child's output comes back through a pipe, whose read end
// travels with the pid. Each test first checks that the pid is positive, then waits with a time
// limit for a line or for the exit, so a hung program fails a test instead of blocking it. The
// exit wait also reaps the child, and the test then closes the pipe.
struct child {
    pid_t pid = -1;
    int out = -1;
};

child start_program(const std::vector<std::string>& args)
{
    int pipe_fds[2];
    // A failed pipe or fork leaves pid at -1, which the callers' check for a positive pid catches.
    if (::pipe(pipe_fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], 1);
        ::close(pipe_fds[0]);
        std::vector<char*> argv = {const_cast<char*>(QUOTE_SERVER_PROGRAM)};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer. It returns only on failure,
        // and then 127 matches neither exit status the tests expect, 0 or 2.
        argv.push_back(nullptr);
        ::execv(QUOTE_SERVER_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    // The parent has closed its copy of the write end, so reading reports the end of the output
    // once the child is gone.
    return {pid, pipe_fds[0]};
}

// The program's output up to a line holding `text`, waiting at most `seconds`.
std::string read_until(int fd, const std::string& text, int seconds)
{
    std::string got;
    // The whole line: a read may end inside it.
    const auto holds_line = [&] {
        // Without the newline check, a port of 40123 could arrive as "401" and be parsed as that.
        const size_t at = got.find(text);
        return at != std::string::npos && got.find('\n', at) != std::string::npos;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!holds_line() && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        // Polling in slices of 200 ms lets the loop look at its deadline again even when the
        // program prints nothing.
        if (::poll(&p, 1, 200) != 1)
            continue;
        char block[512];
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n <= 0)
            break;
        got.append(block, static_cast<size_t>(n));
    }
    return got;
}

// The exit status after a bounded wait, or -1 (the child is then killed).
int wait_exit(pid_t pid, int seconds)
{
    for (int i = 0; i < seconds * 50; ++i) {
        int status = 0;
        // Death by a signal gives 128 plus its number, so a program that SIGTERM (15) simply kills
        // yields 143, not the 0 of a clean stop.
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    return -1;
}

TEST(quote_server_program, serves_on_its_port_and_stops_on_either_signal)
{
    for (const int signal : {SIGTERM, SIGINT}) {
        // A new folder for each signal keeps the first run's log lines from satisfying the second
        // run's checks.
        temp_folder folder;
        // Port 0: the system chooses as the server binds, and the server says which.
        const child c = start_program({"--port", "0", "--data", folder / "data", "--log", folder / "log",
                                       "--scale", "small", "--symbols", "3", "--push-ms", "100"});
        ASSERT_GT(c.pid, 0);
        const std::string started = read_until(c.out, "listening", 120);
        const std::string said = "listening on 127.0.0.1:";
        const size_t at = started.find(said);
        ASSERT_NE(at, std::string::npos) << started;
        const int port = std::atoi(started.c_str() + at + said.size());
        ASSERT_GT(port, 0) << started;
        const int s = net_test::raw_connect(static_cast<uint16_t>(port));
        EXPECT_GE(s, 0) << "the port takes connections";
        ::close(s);

        ::kill(c.pid, signal);
        EXPECT_NE(read_until(c.out, "stopped", 30).find("stopped"), std::string::npos);
        EXPECT_EQ(wait_exit(c.pid, 30), 0) << "signal " << signal;
        ::close(c.out);

        std::string log;
        // The log is read after the exit, and from every file under the folder, so the test
        // depends on no file name.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "log"))
            if (entry.is_regular_file())
                log += read_file(entry.path().string());
        EXPECT_NE(log.find("listening on 127.0.0.1:" + std::to_string(port)), std::string::npos);
        EXPECT_NE(log.find("stopped"), std::string::npos);
    }
}

TEST(quote_server_program, refuses_unknown_arguments)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--port", "not-a-port"}, {"--session-time", "25:00"}, {"--session-time", "1030"}, {"--session-time", "9:5"},
        {"--clock-rate", "0"}, {"--clock-rate", "1001"}};
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0] + " " + args[1]);
        const child c = start_program(args);
        ASSERT_GT(c.pid, 0);
        // Status 2 tells a refusal apart from a normal stop (0), a failed exec (127) and a timeout
        // (-1).
        EXPECT_EQ(wait_exit(c.pid, 30), 2);
        ::close(c.out);
    }
}

TEST(quote_server_program, a_session_time_sets_its_clock_into_the_last_trading_day)
{
    temp_folder folder;
    const child c = start_program({"--port", "0", "--data", folder / "data", "--log", folder / "log", "--scale",
                                   "small", "--symbols", "3", "--session-time", "10:30"});
    ASSERT_GT(c.pid, 0);
    const std::string started = read_until(c.out, "listening", 120);
    const std::tm now = qen::to_local(std::chrono::system_clock::now());
    const qen::xdate today(static_cast<uint16_t>(now.tm_year + 1900), static_cast<uint8_t>(now.tm_mon + 1),
                           static_cast<uint8_t>(now.tm_mday));
    // The clock runs on from 10:30 while the data are made: still inside the morning session.
    const std::string serves = "serves " + ::quote_server::trading_day_on_or_before(today).tostr() + " at 10";
    const size_t at = started.find(serves);
    ASSERT_NE(at, std::string::npos) << started;
    // The text before this ends in the hour, so a "3" here accepts 10:30 to 10:39.
    EXPECT_EQ(started.substr(at + serves.size(), 1), "3") << started;
    EXPECT_EQ(started.find("closed"), std::string::npos) << started;
    ::kill(c.pid, SIGTERM);
    EXPECT_EQ(wait_exit(c.pid, 30), 0);
    ::close(c.out);
}

}  // namespace
