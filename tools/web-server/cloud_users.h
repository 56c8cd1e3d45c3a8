// The users of the cloud service when the web server runs by hand: read from a file the operator
// keeps (a password on the command line would show in the process list). One user a line: the
// name, blanks, then the password up to the end of the line; blank lines and lines that start
// with '#' are skipped.
#pragma once

#include <string>
#include <vector>

namespace web_server {

class cloud_service;

struct cloud_user {
    std::string name;
    std::string password;
    friend bool operator==(const cloud_user&, const cloud_user&) = default;
};

// False at the first line with a name but no password; `bad_line` then holds its number (from 1).
bool parse_cloud_users(const std::string& text, std::vector<cloud_user>& users, int& bad_line);

// Adds the file's users to the service. False with a reason that never quotes the file's lines.
bool load_cloud_users(const std::string& path, cloud_service& cloud, std::string& error);

}  // namespace web_server
