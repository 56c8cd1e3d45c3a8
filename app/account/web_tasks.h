// The background web tasks: the login picture download, the verification-code request, the
// registration, the password reset and the two stock pools. Texts are 8-bit, code page 936.
#pragma once

#include "app/account/task_proc.h"

#include <string>

class CUrlDownloadFile : public CTaskBase {
public:
    void Run(const std::atomic<bool>& abort) override;
    std::string m_target;  // replaced only by a complete download
    std::string m_temp;
    std::string m_url;
};

class CUrlPhoneCheck : public CTaskBase {
public:
    void Run(const std::atomic<bool>& abort) override;
    std::string m_url;
    std::string m_phone;
    std::string m_tag;  // "passphonecode" for the password reset, empty for the registration
};

class CUrlRegPhone : public CTaskBase {
public:
    void Run(const std::atomic<bool>& abort) override;
    std::string m_url;
    std::string m_phone;
    std::string m_name;
    std::string m_password;
    std::string m_code;
};

class CUrlGetPass : public CTaskBase {
public:
    void Run(const std::atomic<bool>& abort) override;
    std::string m_url;
    std::string m_phone;
    std::string m_password;
    std::string m_password2;
    std::string m_code;
};

class CUrlSymbolPool : public CTaskBase {
public:
    void Run(const std::atomic<bool>& abort) override;
    std::string m_url;
};

class CUrlIndustryPool : public CTaskBase {
public:
    void Run(const std::atomic<bool>& abort) override;
    std::string m_url;
};
