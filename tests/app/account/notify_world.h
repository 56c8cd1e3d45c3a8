// The notification store of the client filled by hand, and a loopback page for notifications with an address.
#pragma once

#include "base/common/text_codec.h"
#include "dmc/dmc_NM.h"
#include "platform/winui/testing.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace account_test {

// The client's store itself: tests fill it without going through broadcasts and their events.
struct notify_store_access : n_module {
    static std::shared_ptr<n_notify> of(n_module& module)
    {
        using getter = bool (n_module::*)(std::shared_ptr<n_notify>&, bool);
        const getter get = &notify_store_access::get_notify;
        std::shared_ptr<n_notify> store;
        (module.*get)(store, true);
        return store;
    }
};

inline std::shared_ptr<n_notify> notify_store() { return notify_store_access::of(dmc_NM::get_mutable_instance()); }

// A notification of the day 2024-03-<day> at <hour>:<minute>; texts given as UTF-8, stored in GBK as received.
inline std::shared_ptr<notify_data> make_notify(int day, int hour, int minute, const std::string& title,
                                                const std::string& content = "", const std::string& url = "",
                                                uint32_t show = 0, uint32_t duration = 0)
{
    auto n = std::make_shared<notify_data>();
    n->date = qen::xdate(2024, 3, static_cast<uint8_t>(day));
    n->time = qen::xtime(static_cast<uint8_t>(hour), static_cast<uint8_t>(minute), 0);
    n->title = qen::text::wide_to_gbk(qen::text::utf8_to_wide(title));
    n->content = qen::text::wide_to_gbk(qen::text::utf8_to_wide(content));
    n->url = url;
    n->show = show;
    n->duration = duration;
    return n;
}

class page_server {
public:
    page_server()
    {
        m_server.Get("/notice.html", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><head><title>公告</title></head><body>停牌一天</body></html>", "text/html; charset=utf-8");
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~page_server()
    {
        m_server.stop();
        m_thread.join();
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};

class notify_world : public ::testing::Test {
protected:
    static void SetUpTestSuite() { qen::winui::testing::EnsureApplication(); }
    void SetUp() override { notify_store()->clear(); }
    void TearDown() override
    {
        qen::winui::testing::ResetHooks();
        qen::winui::testing::OnModalLoop({});
        qen::winui::testing::Pump();
        notify_store()->clear();
    }
};

}  // namespace account_test
