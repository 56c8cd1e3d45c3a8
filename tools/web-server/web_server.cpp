/*
 * Runs an HTTP server on a thread of its own and answers the account, stock pool, file, cloud and
 * page requests. The account, pool and file handlers first pass through answer_fault, which counts
 * the request and may answer in place of the real reply. Handlers run on the HTTP library's
 * threads while the owner calls the setters, so the shared lists, counters and faults sit behind
 * one mutex. start() registers the routes, binds and then listens; stop() frees stalled requests
 * before it joins the thread.
 */
#include "tools/web-server/web_server.h"

#include "tools/web-server/web_pages.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <thread>

namespace web_server {

struct web_server::impl {
    server_options options;
    httplib::Server http;
    std::thread worker;
    mutable std::mutex lock;  // guards the members below
    std::condition_variable released;
    bool stopping = false;
    std::map<std::string, fault> faults;
    std::map<std::string, int> hits;
    std::vector<std::string> selection{"600000", "000001", "300750"};
    std::vector<std::string> giants{"601318", "000858"};

    // Counts the hit; true when a fault answered the request.
    bool answer_fault(const std::string& path, httplib::Response& res)
    {
        // The fault is copied out under the lock and acted on after its release: the stall case
        // locks the same mutex again, which is not recursive.
        fault f = fault::none;
        {
            std::lock_guard hold(lock);
            ++hits[path];
            const auto it = faults.find(path);
            if (it != faults.end())
                f = it->second;
        }
        switch (f) {
        case fault::none:
            return false;
        case fault::empty:
            res.set_content("", "text/plain");
            return true;
        case fault::not_json:
            res.set_content("<html>busy</html>", "text/html");
            return true;
        case fault::not_found:
            res.status = 404;
            return true;
        case fault::stall: {
            // Held until the server stops (or a minute passes): the client must give up first.
            std::unique_lock hold(lock);
            // Waiting gives up the lock, so other requests and the setters go on meanwhile. The
            // predicate is tested before the first wait, so a stall that begins after stop()
            // returns at once. Changing the path's fault does not free a request already held
            // here.
            released.wait_for(hold, std::chrono::minutes(1), [&] { return stopping; });
            // Released, it goes away mid-answer: a declared byte never comes, so the client always
            // sees a broken transfer, whether or not the stop closed the socket first.
            res.set_content_provider(1, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
            return true;
        }
        }
        // Reached only by a value outside the enumerators; it counts as no fault.
        return false;
    }

    // Codes are quoted but not escaped, so they must hold no quotes or backslashes. An empty list
    // gives [].
    static std::string json_array(const std::vector<std::string>& codes)
    {
        std::string out = "[";
        for (std::size_t i = 0; i < codes.size(); ++i)
            out += (i ? ",\"" : "\"") + codes[i] + "\"";
        return out + "]";
    }

    // The path is relative to the data folder, such as "LOGINIMG/loginbk1.png". The route's
    // pattern allows dots, so a name like "a..b" gets this far and is answered with 404.
    void serve_file(const std::string& relative, httplib::Response& res)
    {
        // Only plain names below the two folders: no way out of the data folder.
        if (relative.find("..") != std::string::npos || relative.find('\\') != std::string::npos) {
            res.status = 404;
            return;
        }
        std::ifstream in(options.data_folder + "/" + relative, std::ios::binary);
        if (!in) {
            res.status = 404;
            return;
        }
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration. Binary mode above delivers the bytes unchanged.
        std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        res.set_content(std::move(body), "application/octet-stream");
    }
};

web_server::web_server(server_options options) : m(std::make_unique<impl>())
{
    m->options = std::move(options);
}

// The thread must be joined before the members go: handlers use m_accounts and m_cloud, which are
// destroyed before m, and destroying a joinable std::thread ends the program.
web_server::~web_server() { stop(); }

// Meaningful only after start() has succeeded; until then the port is 0.
std::string web_server::base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }

bool web_server::start()
{
    auto& http = m->http;
    // A field missing from the request becomes an empty string. The handlers capture this lambda
    // by value because they outlive start().
    auto form = [](const httplib::Request& req, const char* name) {
        return req.has_param(name) ? req.get_param_value(name) : std::string();
    };
    // One handler serves two paths, yet their faults and hit counts stay apart, as both are keyed
    // by the request's path.
    auto phone_check = [this, form](const httplib::Request& req, httplib::Response& res) {
        if (!m->answer_fault(req.path, res))
            res.set_content(m_accounts.phone_check(form(req, "phone")), "application/json");
    };
    http.Post("/PHONECHECK", phone_check);
    http.Post("/GETPASSCHECK", phone_check);
    http.Post("/REGPHONE", [this, form](const httplib::Request& req, httplib::Response& res) {
        if (!m->answer_fault(req.path, res))
            res.set_content(m_accounts.register_phone(form(req, "phone"), form(req, "pass"), form(req, "name"),
                                                      form(req, "code")),
                            "application/json");
    });
    http.Post("/PASSWORD", [this, form](const httplib::Request& req, httplib::Response& res) {
        if (!m->answer_fault(req.path, res))
            res.set_content(m_accounts.reset_password(form(req, "phone"), form(req, "pass1"), form(req, "pass2"),
                                                      form(req, "code")),
                            "application/json");
    });
    http.Get("/SELECTION", [this](const httplib::Request& req, httplib::Response& res) {
        if (m->answer_fault(req.path, res))
            return;
        // Taken only after answer_fault has returned, since that locks the same mutex. Holding it
        // while the array is built keeps set_selection from replacing the list halfway.
        std::lock_guard hold(m->lock);
        res.set_content(impl::json_array(m->selection), "application/json");
    });
    http.Get("/INDUSTRYGIANT", [this](const httplib::Request& req, httplib::Response& res) {
        if (m->answer_fault(req.path, res))
            return;
        std::lock_guard hold(m->lock);
        res.set_content(impl::json_array(m->giants), "application/json");
    });
    // Faults and hits go by the full path here, so a switch is set for "/LOGINIMG/loginbk1.png",
    // not for "/LOGINIMG".
    http.Get(R"(/(LOGINIMG|UPDATE)/([A-Za-z0-9_.]+))", [this](const httplib::Request& req, httplib::Response& res) {
        if (!m->answer_fault(req.path, res))
            m->serve_file(req.matches[1].str() + "/" + req.matches[2].str(), res);
    });
    m_cloud.add_routes(http, [this](const std::string& path, httplib::Response& res) { return m->answer_fault(path, res); });
    add_web_pages(http, m->options.companies);

    // A fixed port yields itself or -1, and port 0 yields the port the system picked or a negative
    // value. Binding on the caller's thread lets a failure return false before a thread exists,
    // and makes the port known before listening begins.
    const int port = m->options.port ? (http.bind_to_port(m->options.host.c_str(), m->options.port)
                                            ? m->options.port
                                            : -1)
                                     : http.bind_to_any_port(m->options.host.c_str());
    if (port <= 0)
        return false;
    m_port = static_cast<uint16_t>(port);
    m->worker = std::thread([this] { m->http.listen_after_bind(); });
    // A stop before the loop runs would be missed: wait until it does.
    while (!m->http.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return true;
}

void web_server::stop()
{
    {
        // Set under the lock so that a stalled request cannot test the flag, miss the change and
        // then sleep through the notification.
        std::lock_guard hold(m->lock);
        m->stopping = true;
    }
    m->released.notify_all();
    // Stalled requests are woken first, because the join below waits for running handlers and
    // could otherwise take up to a minute.
    m->http.stop();
    // Not joinable when start() never succeeded or stop() already ran, so the destructor may call
    // stop() again.
    if (m->worker.joinable())
        m->worker.join();
}

// The path must equal the request's path without its query. Setting fault::none brings the normal
// reply back.
void web_server::set_fault(const std::string& path, fault f)
{
    std::lock_guard hold(m->lock);
    m->faults[path] = f;
}

// Replaces the whole list; an empty one is served as an empty array.
void web_server::set_selection(std::vector<std::string> codes)
{
    std::lock_guard hold(m->lock);
    m->selection = std::move(codes);
}

void web_server::set_industry_giants(std::vector<std::string> codes)
{
    std::lock_guard hold(m->lock);
    m->giants = std::move(codes);
}

int web_server::hits(const std::string& path) const
{
    std::lock_guard hold(m->lock);
    // Looked up with find so that asking about an unknown path adds no entry. Requests answered by
    // a fault are counted too.
    const auto it = m->hits.find(path);
    return it == m->hits.end() ? 0 : it->second;
}

}  // namespace web_server
