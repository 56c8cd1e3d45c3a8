// A web server on 127.0.0.1 (any free port) that serves fixed HTML pages by path, as UTF-8.
// The test target links cpp-httplib.
#pragma once

#include <httplib.h>

#include <map>
#include <string>
#include <thread>

class page_server {
public:
    explicit page_server(const std::map<std::string, std::string>& pages)
    {
        for (const auto& [path, html] : pages)
            m_server.Get(path, [html = html](const httplib::Request&, httplib::Response& res) {
                res.set_content(html, "text/html; charset=utf-8");
            });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    ~page_server()
    {
        m_server.stop();
        m_thread.join();
    }
    page_server(const page_server&) = delete;
    page_server& operator=(const page_server&) = delete;

    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
};
