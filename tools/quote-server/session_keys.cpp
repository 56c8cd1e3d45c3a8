/*
 * Issues random session keys bound to a user, checks them later and keeps a limited number of them
 * in a text file. The map finds a key's user and the queue holds the same keys by age; keep()
 * changes both together. issue() touches memory only, so save() must follow for a key to outlast
 * the process, and open() must come first because it sets the path.
 */
#include "tools/quote-server/session_keys.h"

#include <cstdio>
#include <fstream>
#include <optional>

#include "base/replace_file.h"
#include "tools/quote-server/secure_random.h"

namespace quote_server {

namespace {

constexpr unsigned owner_only = 0600;
constexpr char hex_digits[] = "0123456789abcdef";

// A line of the file: the key in 16 hexadecimal digits, a space, the user's bytes in hexadecimal
// (a user name may hold any byte, a line break too).
std::string key_line(uint64_t key, const std::string& user)
{
    // Sixteen digits and the terminating zero.
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(key));
    std::string line = std::string(digits) + " ";
    for (const char c : user) {
        const auto byte = static_cast<unsigned char>(c);
        line += hex_digits[byte >> 4];
        line += hex_digits[byte & 15];
    }
    return line + "\n";
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Only lower case is read, as only lower case is written.
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<std::pair<uint64_t, std::string>> read_key_line(const std::string& line)
{
    // An empty user gives exactly 17 characters, a three-byte user 17 + 6 = 23.
    if (line.size() < 17 || line[16] != ' ' || (line.size() - 17) % 2 != 0)
        return std::nullopt;
    uint64_t key = 0;
    for (int i = 0; i < 16; ++i) {
        const int v = hex_value(line[i]);
        if (v < 0)
            return std::nullopt;
        key = key << 4 | static_cast<uint64_t>(v);
    }
    std::string user;
    for (size_t i = 17; i < line.size(); i += 2) {
        const int high = hex_value(line[i]), low = hex_value(line[i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        user += static_cast<char>(high << 4 | low);
    }
    if (key == 0)
        return std::nullopt;
    return std::pair{key, user};
}

}  // namespace

void session_keys::open(const std::string& path)
{
    std::lock_guard guard(m_mutex);
    m_path = path;
    if (path.empty())
        return;
    std::ifstream in(path, std::ios::binary);
    // Unreadable lines are skipped. Lines are written oldest first, so reading them restores the
    // order of age.
    for (std::string line; std::getline(in, line);)
        if (const auto entry = read_key_line(line))
            keep(entry->first, entry->second);
}

uint64_t session_keys::issue(const std::string& user)
{
    std::lock_guard guard(m_mutex);
    std::optional<uint64_t> key;
    // Draws again on zero or a key already in use.
    while (!key || *key == 0 || m_keys.count(*key))
        if (!(key = secure_random_number()))
            return 0;
    keep(*key, user);
    return *key;
}

// The caller must hold m_mutex.
void session_keys::keep(uint64_t key, const std::string& user)
{
    // A repeated key keeps its first user and is not queued twice; otherwise dropping the older
    // entry would leave a queued key missing from the map, and at() in save() would throw.
    if (!m_keys.emplace(key, user).second)
        return;
    m_order.push_back(key);
    while (m_order.size() > kept_keys) {
        m_keys.erase(m_order.front());
        m_order.pop_front();
    }
}

bool session_keys::save() const
{
    // Held while writing: two logins at once would both write the one temporary file.
    std::lock_guard guard(m_mutex);
    if (m_path.empty())
        return true;
    std::string text;
    for (const uint64_t key : m_order)
        text += key_line(key, m_keys.at(key));
    return qen::replace_file(m_path, text, owner_only);
}

bool session_keys::issued(uint64_t key, const std::string& user) const
{
    std::lock_guard guard(m_mutex);
    const auto it = m_keys.find(key);
    return key != 0 && it != m_keys.end() && it->second == user;
}

}  // namespace quote_server
