/*
 * Keeps one session per connection id, holding its kind, user, login state and registered symbols.
 * A session exists from open to close; logging in and out only changes it. Every method takes the
 * same mutex and hands out copies, so a result is a snapshot that may be out of date once the
 * caller uses it.
 */
#include "tools/quote-server/client_sessions.h"

namespace quote_server {

namespace {
// The one kind whose registrations count in subscribers().
constexpr uint8_t quote_kind = 0x85;
}

void client_sessions::open(uint32_t connection)
{
    std::lock_guard guard(m_mutex);
    // Assigning replaces a session left under a reused id, so nothing of it carries over.
    m_sessions[connection] = client_session{};
}

void client_sessions::close(uint32_t connection)
{
    std::lock_guard guard(m_mutex);
    m_sessions.erase(connection);
}

void client_sessions::clear()
{
    std::lock_guard guard(m_mutex);
    m_sessions.clear();
}

void client_sessions::log_in(uint32_t connection, uint8_t kind, const std::string& user, bool accepted)
{
    std::lock_guard guard(m_mutex);
    const auto it = m_sessions.find(connection);
    // A login for a connection that is not open is dropped rather than creating a session that no
    // close would remove.
    if (it == m_sessions.end())
        return;
    it->second.kind = kind;
    it->second.user = user;
    it->second.logged_in = accepted;
    // A refused login also ends an earlier accepted one and its registrations; an accepted one
    // keeps the symbols already registered.
    if (!accepted)
        it->second.registered.clear();
}

void client_sessions::log_out(uint32_t connection)
{
    std::lock_guard guard(m_mutex);
    if (const auto it = m_sessions.find(connection); it != m_sessions.end()) {
        it->second.logged_in = false;
        it->second.registered.clear();
    }
}

client_session client_sessions::get(uint32_t connection) const
{
    std::lock_guard guard(m_mutex);
    const auto it = m_sessions.find(connection);
    // An unknown connection reads as a default session, so callers cannot tell it from one just
    // opened.
    return it == m_sessions.end() ? client_session{} : it->second;
}

std::vector<uint32_t> client_sessions::connections(uint8_t kind) const
{
    std::lock_guard guard(m_mutex);
    std::vector<uint32_t> ids;
    // Kind 0 matches every open connection, logged in or not; logged_in() has no such wildcard and
    // compares the kind exactly.
    for (const auto& [id, session] : m_sessions)
        if (kind == 0 || session.kind == kind)
            ids.push_back(id);
    return ids;
}

std::vector<uint32_t> client_sessions::logged_in(uint8_t kind) const
{
    std::lock_guard guard(m_mutex);
    std::vector<uint32_t> ids;
    for (const auto& [id, session] : m_sessions)
        if (session.logged_in && session.kind == kind)
            ids.push_back(id);
    return ids;
}

// Returns only the symbols that were new to the session: one registered before, or repeated in the
// list, is not reported again. Login is not checked here but in subscribers().
std::vector<symbol_info> client_sessions::add_symbols(uint32_t connection, const std::vector<symbol_info>& symbols)
{
    std::lock_guard guard(m_mutex);
    std::vector<symbol_info> added;
    if (const auto it = m_sessions.find(connection); it != m_sessions.end())
        for (const auto& s : symbols)
            if (it->second.registered.insert(s).second)
                added.push_back(s);
    return added;
}

std::vector<symbol_info> client_sessions::remove_symbols(uint32_t connection,
                                                         const std::vector<symbol_info>& symbols)
{
    std::lock_guard guard(m_mutex);
    std::vector<symbol_info> removed;
    if (const auto it = m_sessions.find(connection); it != m_sessions.end())
        for (const auto& s : symbols)
            if (it->second.registered.erase(s))
                removed.push_back(s);
    return removed;
}

// Turns the per-connection sets round into a list of connections per symbol: if connections 1 and
// 2 both registered a symbol, its entry holds both ids. A symbol without a logged-in subscriber
// has no entry.
std::map<symbol_info, std::vector<uint32_t>> client_sessions::subscribers() const
{
    std::lock_guard guard(m_mutex);
    std::map<symbol_info, std::vector<uint32_t>> out;
    for (const auto& [id, session] : m_sessions)
        if (session.logged_in && session.kind == quote_kind)
            for (const auto& s : session.registered)
                out[s].push_back(id);
    return out;
}

}  // namespace quote_server
