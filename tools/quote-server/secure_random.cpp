/*
 * Draws a 64-bit number from getrandom, asking again for the bytes still missing; an interrupted
 * call is repeated, while another error or an empty read gives nullopt.
 */
#include "tools/quote-server/secure_random.h"

#include <sys/random.h>

#include <cerrno>

namespace quote_server {

std::optional<uint64_t> secure_random_number()
{
    uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    size_t got = 0;
    while (got < sizeof value) {
        const ssize_t n = ::getrandom(bytes + got, sizeof value - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        got += static_cast<size_t>(n);
    }
    return value;
}

}  // namespace quote_server
