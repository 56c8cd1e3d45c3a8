// The loopback web services in the test process, and the client's event queue read back.
#pragma once

#include "app/account/http_transfer.h"
#include "app/account/web_events.h"
#include "base/common/text_codec.h"
#include "dmc/DmcApi.h"
#include "tests/support/temp_folder.h"
#include "tools/web-server/web_server.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

namespace account_test {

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
