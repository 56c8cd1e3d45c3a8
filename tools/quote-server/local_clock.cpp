#include "tools/quote-server/local_clock.h"

#include "base/clock.h"

namespace quote_server {

qen::xdate local_date()
{
    const std::tm t = qen::clock::local_now();
    return qen::xdate(static_cast<uint16_t>(t.tm_year + 1900), static_cast<uint8_t>(t.tm_mon + 1),
                      static_cast<uint8_t>(t.tm_mday));
}

qen::xtime local_time()
{
    const std::tm t = qen::clock::local_now();
    return qen::xtime(static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min), static_cast<uint8_t>(t.tm_sec));
}

}  // namespace quote_server
