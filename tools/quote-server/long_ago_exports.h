// The long-ago day bars (2005 to 2008) of the stock market's first stocks, as files of the
// terminal's export ("01#600000#101", a record set each) in a folder of the server's tree: the
// terminal's import of long-ago history reads that folder.
#pragma once

#include <cstdint>
#include <string>

#include "tools/quote-fixture/quote_fixture.h"

namespace quote_server {

class server_module;

struct long_ago_exports {
    static std::string folder(const std::string& root) { return root + "/Export0508"; }
    static constexpr int kSymbols = 5;
    static constexpr uint16_t kFirstYear = 2005, kLastYear = 2008;
};

// False when a file cannot be written.
bool write_long_ago_exports(const std::string& root, server_module& module, const quote_fixture::installation& inst,
                            uint64_t seed);

}  // namespace quote_server
