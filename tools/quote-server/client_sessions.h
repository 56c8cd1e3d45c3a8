// What the server knows of each open connection: the role its login named, whether that
// login was accepted, the user, and the symbols it registered for pushes.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/symbol_info.h"

namespace quote_server {

struct client_session {
    uint8_t kind = 0;  // 0 until a login names it: 0x81 net manager, 0x85, 0x86, 0x87 servers
    bool logged_in = false;
    std::string user;
    std::set<symbol_info> registered;
};

class client_sessions {
public:
    void open(uint32_t connection);
    void close(uint32_t connection);
    void clear();
    void log_in(uint32_t connection, uint8_t kind, const std::string& user, bool accepted);
    void log_out(uint32_t connection);
    // A copy; an empty session for an unknown connection.
    client_session get(uint32_t connection) const;
    // Connections of a kind (0: all), ascending.
    std::vector<uint32_t> connections(uint8_t kind) const;

    // The symbols added (or removed) that were not (or were) registered on the connection.
    std::vector<symbol_info> add_symbols(uint32_t connection, const std::vector<symbol_info>& symbols);
    std::vector<symbol_info> remove_symbols(uint32_t connection, const std::vector<symbol_info>& symbols);
    // The logged-in connections of a kind, ascending.
    std::vector<uint32_t> logged_in(uint8_t kind) const;
    // Every symbol registered on a logged-in quote connection, and who registered it.
    std::map<symbol_info, std::vector<uint32_t>> subscribers() const;

private:
    mutable std::mutex m_mutex;
    std::map<uint32_t, client_session> m_sessions;
};

}  // namespace quote_server
