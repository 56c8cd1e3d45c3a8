// The outcomes of the background web tasks, pushed into the client's event queue and handed by
// the event dispatcher to the window that subscribed them. Texts are 8-bit, code page 936.
#pragma once

#include "base/evtbase.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr std::uint32_t kEvtDownloadFile = 20004;
constexpr std::uint32_t kEvtCheckCode = 20005;
constexpr std::uint32_t kEvtPhoneRegister = 20006;
constexpr std::uint32_t kEvtGetPass = 20007;
constexpr std::uint32_t kEvtSymbolPool = 20008;
constexpr std::uint32_t kEvtIndustryPool = 20009;

struct app_evt_download_file : qen::evt::evtbase {
    app_evt_download_file() : evtbase(kEvtDownloadFile) {}
    std::string path;
};

struct app_evt_check_code : qen::evt::evtbase {
    app_evt_check_code() : evtbase(kEvtCheckCode) {}
    std::string tag;
    bool sent = false;
    std::string message;
};

// The registration and the password reset answer alike.
struct app_evt_account_result : qen::evt::evtbase {
    explicit app_evt_account_result(std::uint32_t kind) : evtbase(kind) {}
    std::int32_t result = 0;
    std::string message;
    std::string phone;
    std::string password;
};

struct app_evt_phone_register : app_evt_account_result {
    app_evt_phone_register() : app_evt_account_result(kEvtPhoneRegister) {}
};

struct app_evt_get_pass : app_evt_account_result {
    app_evt_get_pass() : app_evt_account_result(kEvtGetPass) {}
};

struct app_evt_pool_result : qen::evt::evtbase {
    explicit app_evt_pool_result(std::uint32_t kind) : evtbase(kind) {}
    std::int32_t result = 0;
    std::string message;
    std::vector<std::string> codes;
};

struct app_evt_symbol_pool : app_evt_pool_result {
    app_evt_symbol_pool() : app_evt_pool_result(kEvtSymbolPool) {}
};

struct app_evt_industry_pool : app_evt_pool_result {
    app_evt_industry_pool() : app_evt_pool_result(kEvtIndustryPool) {}
};
