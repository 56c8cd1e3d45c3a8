// One server of a server list, as the session manager sends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct svr_info_t {
    uint16_t kind = 0;  // 0x85 quote, 0x86 history, 0x87 cloud-value servers
    std::string host;
    uint32_t port = 0;
    float load = 0;  // lower is preferred
    std::vector<uint16_t> levels;

    friend bool operator==(const svr_info_t&, const svr_info_t&) = default;
};
