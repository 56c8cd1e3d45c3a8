// The session keys the net-manager side of the server has handed out, and the user of each.
// They are kept in a file of the server's folder, so that a server started again on the same
// folder still takes the sessions of the one before: a terminal logs in again with its stored
// key on every reconnect, as it does with a quote server that restarts while the net manager
// that issued the key runs on. Every login is issued a key, so only the newest are kept: a
// terminal that has not logged in for that many logins of others logs in afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>

namespace quote_server {

class session_keys {
public:
    // The keys kept, newest: enough for every terminal of a test run or a demo to come back.
    static constexpr size_t kept_keys = 1000;

    // Takes the keys kept in the file as issued, the newest kept_keys of them; from then on
    // every issued key is written there (an empty path keeps them in memory only). A missing
    // file holds no keys, a line that does not read as a key and a user is passed over.
    void open(const std::string& path);
    // A fresh key for the user from the secure random source (never the seed's, never one
    // kept); 0 when none can be had. The oldest key beyond kept_keys is forgotten.
    uint64_t issue(const std::string& user);
    // Writes the kept keys to the file, oldest first (a temporary file renamed over it,
    // readable by the owner alone); false when it cannot be written, the keys staying issued
    // in memory.
    bool save() const;
    // A key acts for the user it was issued to, and for no other.
    bool issued(uint64_t key, const std::string& user) const;

private:
    // Takes a key as the newest and forgets the oldest beyond kept_keys; a key kept already
    // stays where it is.
    void keep(uint64_t key, const std::string& user);

    mutable std::mutex m_mutex;
    std::string m_path;
    std::map<uint64_t, std::string> m_keys;
    std::deque<uint64_t> m_order;  // the keys of m_keys, oldest first
};

}  // namespace quote_server
