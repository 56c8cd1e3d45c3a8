// The loopback cloud selection service: strategy selections by name and id, the symbols they
// pick and their ranking rows, seeded over a list of served symbols. Every request must carry the
// headers "user", "moment" and "identity" (the upper-case hexadecimal MD5 of
// {"user":"..","password":"..","moment":".."}) of one of its users; others are refused with
// HTTP 401 and code 401. On request a path answers with another code, with a reply of the test's
// own, or compressed with gzip.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Server;
struct Response;
}

namespace web_server {

struct cloud_selection {
    uint64_t id = 0;
    uint64_t cluster_id = 1;
    std::string name;  // UTF-8
    std::string author;
    std::string explanation;
    int32_t dir = 1;
    int32_t staring = 0;
};

struct cloud_symbol {
    uint8_t market = 0;
    std::string code;
    friend bool operator==(const cloud_symbol&, const cloud_symbol&) = default;
    friend auto operator<=>(const cloud_symbol&, const cloud_symbol&) = default;
};

// What reached a path last.
struct cloud_request {
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;                            // the form's decoded "value", or the query
};

class cloud_service {
public:
    cloud_service();

    void add_user(const std::string& name, const std::string& password);
    // Takes every user whose request carries a name, a moment and an identity of the right form,
    // whatever the password: as the loopback quote server takes any user name at login.
    void accept_any_user(bool any);
    // The symbols the selections pick from; the picks are seeded anew.
    void set_symbols(std::vector<cloud_symbol> symbols);
    const std::vector<cloud_selection>& selections() const { return m_selections; }
    // The symbols a selection picks for a history type.
    std::vector<cloud_symbol> picks(uint64_t id, int his_type) const;

    // Every later reply of the path ("/select/getId"...) carries this code (-1: its own again).
    void set_code(const std::string& path, int code);
    // Every later request of the path is answered with this JSON text.
    void set_reply(const std::string& path, const std::string& json);
    // Replies compressed with gzip (to clients that accept it).
    void set_gzip(bool on);

    int hits(const std::string& path) const;
    int refused() const;
    std::optional<cloud_request> last_request(const std::string& path) const;

    // The routes; `fault` (when given) answers a request first when the server's fault switch of
    // the path is on.
    void add_routes(httplib::Server& http,
                    std::function<bool(const std::string& path, httplib::Response& res)> fault = {});

private:
    struct answer;
    answer handle(const std::string& path, const std::map<std::string, std::string>& headers,
                  const std::string& value);
    bool signed_by_user(const std::map<std::string, std::string>& headers) const;
    std::string reply_for(const std::string& path, const std::string& value, int code) const;

    mutable std::mutex m_lock;
    std::map<std::string, std::string> m_users;
    std::vector<cloud_symbol> m_symbols;
    std::vector<cloud_selection> m_selections;
    std::map<std::string, int> m_codes;
    std::map<std::string, std::string> m_replies;
    std::map<std::string, int> m_hits;
    std::map<std::string, cloud_request> m_last;
    int m_refused = 0;
    bool m_gzip = false;
    bool m_any_user = false;
};

// The MD5 identity the service expects.
std::string cloud_identity(const std::string& user, const std::string& password, const std::string& moment);
// gzip of the bytes.
std::string gzip(const std::string& bytes);

}  // namespace web_server
