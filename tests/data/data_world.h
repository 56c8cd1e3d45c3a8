// The worlds the analysis data objects are tested in: the client's quote module over the
// loopback server's installation, alone (records put into it as the server would answer) or
// logged in to the server itself.
#pragma once

#include <string>
#include <vector>

#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/server_world.h"
#include "tests/support/one_record.h"
#include "tools/quote-server/record_builder.h"

namespace data_test {

using dmc_test::client_world;
using dmc_test::server_world;
using qen::test::item_values;

inline dmc_QM& client_module() { return dmc_QM::get_mutable_instance(); }

// The symbol's live record as the answer to its registration leaves it.
inline void give_live_record(const symbol_info& symbol, const item_values& items)
{
    client_module().set_memory_state(symbol, 1);
    act_memory_response_pkt2 answer;
    answer.sym = symbol;
    answer.rs = qen::test::one_record(items);
    ASSERT_LT(client_module().recv_active_memory_recovery(answer), 100) << symbol.code;
}

// Day bars (items 102, 104, 105, 107, 108, 211, 214) stored into the client's history.
struct day_bar {
    uint32_t date;
    double close;
    double volume = 1000;
};
inline void give_day_history(const symbol_info& symbol, const std::vector<day_bar>& bars)
{
    dm_rec_info fields;
    fields.append({102, 104, 107, 108, 105, 211, 214});
    qen::rs::recordset rs = quote_server::blank_records(fields, static_cast<uint32_t>(bars.size()));
    for (size_t i = 0; i < bars.size(); ++i) {
        const int row = static_cast<int>(i);
        quote_server::put_date(rs, row, 102, qen::xdate(bars[i].date));
        quote_server::put_bar(rs, row, {bars[i].close, bars[i].close, bars[i].close, bars[i].close, bars[i].volume,
                                        bars[i].volume * bars[i].close});
    }
    ASSERT_LT(QuoApi::ImportHistory(symbol, rs, 101), 100) << symbol.code;
}

// A logged-in client that knows the market's trade date (from its status).
class served_world : public server_world {
protected:
    void know_market(uint8_t market)
    {
        ASSERT_TRUE(NetApi::RequestMarketStatus(market));
        ASSERT_TRUE(wait_for<dm_evt_market_status>([&](const auto& e) { return e.market == market; }));
    }
};

// The installation's main path is the client's tree: the program file is taken to lie in it.
inline void main_path_is(const std::string& root)
{
    XPath::SetProgramFileSource([root] { return root + "/qenterm"; });
}

}  // namespace data_test
