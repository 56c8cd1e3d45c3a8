// The saved login record, as far as the configuration records read it: the user name (code
// page 936, empty when no login was saved). The login sequence assigns it.
#pragma once

#include <string>

class CUserInfo {
public:
    const std::string& GetUserName() const { return m_userName; }
    void SetUserName(const std::string& name) { m_userName = name; }

private:
    std::string m_userName;
};
