// Web service replies as they come off the wire: the message cut out of the raw text, the \u
// decoding and the pool codes must read nothing outside the reply, whatever it holds.
#include "app/account/pool_market.h"
#include "app/account/reply_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view reply(reinterpret_cast<const char*>(data), size);
    (void)ReplyMessage(reply, "content");
    (void)ReplyMessage(reply, "status");
    (void)DecodeUnicodeEscapes(reply);
    for (const auto& code : QuotedStrings(reply))
        (void)PoolCodeMarket(code);
    return 0;
}
