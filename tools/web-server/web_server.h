// The loopback web services on 127.0.0.1: the account service (codes, registration, password
// reset), the two stock pools, the login pictures and the update program with its signature.
// The pages of the terminal's web views are generated on request (web_pages.h). Every path can
// be told to misbehave on request. Runs in-process for the tests and as the web-server program.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "tools/quote-server/company_sheet.h"
#include "tools/web-server/account_book.h"
#include "tools/web-server/cloud_service.h"

namespace web_server {

// What a path answers instead of its reply.
enum class fault { none, empty, not_json, stall, not_found };

struct server_options {
    std::string host = "127.0.0.1";
    uint16_t port = 0;  // 0: any free port
    // Files served under "/LOGINIMG/" and "/UPDATE/" are read from here ("LOGINIMG/loginbk1.png",
    // "UPDATE/Pendrol.exe", "UPDATE/Pendrol.exe.sig"); a missing file answers 404.
    std::string data_folder;
    // The company behind a market (1 Shenzhen, 2 Shanghai, 0x0A Beijing) and code, for the
    // company pages; none: the page says that it holds no information on the code.
    std::function<std::optional<quote_server::company_sheet>(uint8_t market, const std::string& code)> companies;
};

class web_server {
public:
    explicit web_server(server_options options);
    ~web_server();
    web_server(const web_server&) = delete;
    web_server& operator=(const web_server&) = delete;

    bool start();
    // Ends stalled replies at once, then stops.
    void stop();
    uint16_t port() const { return m_port; }
    // "http://127.0.0.1:<port>".
    std::string base_url() const;

    // Every later request of the path (e.g. "/PHONECHECK") answers with the fault.
    void set_fault(const std::string& path, fault f);
    void set_selection(std::vector<std::string> codes);
    void set_industry_giants(std::vector<std::string> codes);

    account_book& accounts() { return m_accounts; }
    cloud_service& cloud() { return m_cloud; }
    // How many requests reached the path.
    int hits(const std::string& path) const;

private:
    struct impl;
    std::unique_ptr<impl> m;
    account_book m_accounts;
    cloud_service m_cloud;
    uint16_t m_port = 0;
};

}  // namespace web_server
