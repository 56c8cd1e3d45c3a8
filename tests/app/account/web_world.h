// The loopback web services in the test process, and the client's event queue read back.
#pragma once

#include <gtest/gtest.h>

#include "app/account/http_transfer.h"
#include "app/account/web_events.h"
#include "base/common/text_codec.h"
#include "dmc/DmcApi.h"
#include "tests/support/temp_folder.h"
#include "tools/web-server/web_server.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace account_test {

// The client library's log of the whole test process goes to a temporary folder, set before the
// first test (the log stays where it was first made), never into the working directory.
inline const std::string& log_folder()
{
    static temp_folder folder;
    static const std::string path = folder.path() + "/";
    static const bool set = (DmcApi::SetLogPath(path), true);
    (void)set;
    return path;
}

struct log_environment : ::testing::Environment {
    void SetUp() override { log_folder(); }
};
inline ::testing::Environment* const log_in_temporary_folder = ::testing::AddGlobalTestEnvironment(new log_environment);

// Code page 936 from the UTF-8 of the test's source.
inline std::string gbk(const char* utf8) { return qen::text::wide_to_gbk(qen::text::utf8_to_wide(utf8)); }

// Polls for up to 30 seconds: long enough for a busy machine, bounded for a broken one.
template <class F>
bool within_30s(F done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A port on 127.0.0.1 that nothing listens on.
inline int closed_port()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

class web_world : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::shared_ptr<qen::evt::evtbase> old;
        while (DmcApi::PopEvent(old)) {
        }
        std::filesystem::create_directories(files / "LOGINIMG");
        std::filesystem::create_directories(files / "UPDATE");
        web_server::server_options options;
        options.data_folder = files.path();
        server = std::make_unique<web_server::web_server>(options);
        ASSERT_TRUE(server->start());
        saved_limits = DefaultTransferLimits();
    }

    void TearDown() override
    {
        server->stop();
        DefaultTransferLimits() = saved_limits;
    }

    std::string url(const std::string& path) const { return server->base_url() + path; }

    // The next queued event, of the expected type; null when none came.
    template <class Event>
    std::shared_ptr<Event> next_event()
    {
        std::shared_ptr<qen::evt::evtbase> evt;
        if (!within_30s([&] { return DmcApi::PopEvent(evt); }))
            return nullptr;
        return std::dynamic_pointer_cast<Event>(evt);
    }

    static bool queue_empty()
    {
        std::shared_ptr<qen::evt::evtbase> evt;
        return !DmcApi::PopEvent(evt);
    }

    temp_folder files;
    std::unique_ptr<web_server::web_server> server;
    TransferLimits saved_limits;
};

}  // namespace account_test
