// The user's session: the name and password sent in every login, and the key that a successful
// net-manager login hands out. The password is sent in logins only, never logged.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "base/lock.h"

class dmc_session {
public:
    // Stores both and forgets the key.
    void set_user(const std::string& user, const std::string& password)
    {
        qen::lock::scoped_lock hold(m_lock);
        m_user = user;
        m_password = password;
        m_key = 0;
    }
    std::string user() const
    {
        qen::lock::scoped_lock hold(m_lock);
        return m_user;
    }
    std::string password() const
    {
        qen::lock::scoped_lock hold(m_lock);
        return m_password;
    }
    uint64_t key() const { return m_key.load(); }
    void set_key(uint64_t key) { m_key = key; }

private:
    mutable qen::lock::spin_lock m_lock;
    std::string m_user;
    std::string m_password;
    std::atomic<uint64_t> m_key{0};
};
