// One notification as the servers send it: parsed once from its JSON text, never changed after.
#pragma once

#include <cstdint>
#include <string>

#include "base/xdate.h"

struct notify_data {
    uint16_t encry = 0;      // sent with the notification, not interpreted here
    std::string type;        // 8-bit (GBK) texts, as received
    uint32_t show = 0;       // 0 pop-up, 1 line in the ticker, 2 both
    uint32_t duration = 0;   // seconds a pop-up stays shown
    std::string keyword;
    std::string writer;
    std::string source;
    qen::xdate date;
    qen::xtime time;
    std::string title;
    std::string content;
    std::string url;
    std::string json_text;   // the whole text exactly as received
};
