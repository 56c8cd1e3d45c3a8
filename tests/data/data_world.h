// The worlds the analysis data objects are tested in: the client's quote module over the
// loopback server's installation, alone (records put into it as the server would answer) or
// logged in to the server itself.
#pragma once

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/common/xpath.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_QM.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/server_world.h"
#include "tests/support/live_record.h"
#include "tests/support/one_record.h"
#include "tools/quote-server/record_builder.h"

namespace data_test {

using dmc_test::client_world;
using dmc_test::server_world;
using qen::test::give_live_record;
using qen::test::item_values;

inline dmc_QM& client_module() { return dmc_QM::get_mutable_instance(); }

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

// A bounded wait that stays generous on a machine busy with other tests (about 30 seconds).
template <class F>
bool patiently(F done)
{
    for (int i = 0; i < 15000; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

// A logged-in client that knows the market's trade date (from its status).
class served_world : public server_world {
protected:
    void know_market(uint8_t market)
    {
        ASSERT_TRUE(NetApi::RequestMarketStatus(market));
        ASSERT_TRUE(await<dm_evt_market_status>([&](const auto& e) { return e.market == market; }));
    }

    // The first event of the class that meets the test, waiting patiently for it.
    template <class Event, class Test>
    std::shared_ptr<Event> await(Test test)
    {
        std::shared_ptr<Event> found;
        patiently([&] {
            for (const auto& e : seen<Event>()) {
                if (test(*e)) {
                    found = e;
                    return true;
                }
            }
            return false;
        });
        return found;
    }

    template <class Event>
    std::shared_ptr<Event> await()
    {
        return await<Event>([](const Event&) { return true; });
    }
};

// The installation's main path is the client's tree: the program file is taken to lie in it.
inline void main_path_is(const std::string& root)
{
    XPath::SetProgramFileSource([root] { return root + "/qenterm"; });
}

}  // namespace data_test
