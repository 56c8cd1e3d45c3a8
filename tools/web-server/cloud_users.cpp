/*
 * Reads name and password pairs from a text file and registers them with the cloud service. The
 * whole text is parsed into a local list first, so a malformed line leaves the service's users
 * unchanged.
 */
#include "tools/web-server/cloud_users.h"

#include "tools/web-server/cloud_service.h"

#include <fstream>
#include <sstream>

namespace web_server {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Users are appended as their lines are read: on false the vector still holds those from before
// the bad line.
bool parse_cloud_users(const std::string& text, std::vector<cloud_user>& users, int& bad_line)
{
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::size_t start = 0;
        while (start < line.size() && is_blank(line[start]))
            ++start;
        if (start == line.size() || line[start] == '#')
            continue;
        std::size_t name_end = start;
        while (name_end < line.size() && !is_blank(line[name_end]))
            ++name_end;
        std::size_t password = name_end;
        while (password < line.size() && is_blank(line[password]))
            ++password;
        if (password == line.size()) {
            bad_line = number;
            return false;
        }
        // The password is the whole rest of the line, inner and trailing blanks included: ann, two
        // spaces and "p w" give the name "ann" and the password "p w".
        users.push_back({line.substr(start, name_end - start), line.substr(password)});
    }
    return true;
}

bool load_cloud_users(const std::string& path, cloud_service& cloud, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the cloud users file " + path;
        return false;
    }
    std::ostringstream text;
    // An empty file inserts nothing and leaves an empty string, so the load succeeds with no
    // users.
    text << in.rdbuf();
    std::vector<cloud_user> users;
    int bad_line = 0;
    if (!parse_cloud_users(text.str(), users, bad_line)) {
        error = path + " line " + std::to_string(bad_line) + ": a user without a password";
        return false;
    }
    for (const cloud_user& user : users)
        cloud.add_user(user.name, user.password);
    return true;
}

}  // namespace web_server
