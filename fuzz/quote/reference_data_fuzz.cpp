// Reference data as it comes from a peer or a downloaded file: stock.xdr records, the recent
// trade days and a shareholder response, all read from the same bytes. Nothing may read
// past the bytes or allocate by a count it was given.
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/binbuffer.h"
#include "fuzz/support/scratch_folder.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_F10data.h"
#include "quote/series/q_market_data.h"

namespace {

struct harness {
    fuzz_support::scratch_folder folder{"qen-refdata-fuzz"};  // first: it outlives the module
    q_module module;
    std::unique_ptr<q_market> market;
    std::shared_ptr<q_symbol> symbol;

    harness()
    {
        module.set_main_path(folder.path());
        market = std::make_unique<q_market>(1, &module);
        symbol = std::make_shared<q_symbol>("000001", market.get(), "fuzz", 0x0102, 1, 100, 2, 0);
    }
};

qen::binbuffer copy_of(const uint8_t* data, size_t size)
{
    qen::binbuffer bytes(static_cast<uint32_t>(size));
    if (size > 0)
        std::memcpy(bytes.data(), data, size);
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static harness h;
    const qen::binbuffer bytes = copy_of(data, size);
    q_market_data::read_xdr_file(bytes);
    q_market_data(h.market.get()).apply_lately_days(bytes);

    // A shareholder response: kind and counts from the first nine bytes, then the profiles
    // and the records share what is left.
    if (size >= 9) {
        F10_shareholder_response_pkt2 resp;
        resp.kind = data[0];
        std::memcpy(&resp.profile_count, data + 1, 4);
        std::memcpy(&resp.record_count, data + 5, 4);
        const size_t rest = size - 9;
        resp.profiles = copy_of(data + 9, rest / 2);
        resp.records = copy_of(data + 9 + rest / 2, rest - rest / 2);
        q_F10data(h.symbol.get()).apply_shareholder_response(resp);
    }
    return 0;
}
