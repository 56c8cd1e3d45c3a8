// What the analysis data tests share: record sets built row by row, a client whose quote module
// is fed as a server would feed it (answers dispatched as received, without a network), and
// small readers of bar columns.
#pragma once

#include <initializer_list>
#include <memory>
#include <vector>

#include "dmc/dmc_net.h"
#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "tests/dmc/client_world.h"
#include "tests/support/one_record.h"
#include "tools/quote-server/market_data_generator.h"

namespace kline_test {

using qen::test::item_values;
using qen::test::one_record;

// A record set over `items` with one record per row, the values in the order of the items;
// date and time items take packed dates and times, every other item a number.
inline qen::rs::recordset records(const std::vector<uint16_t>& items, const std::vector<std::vector<double>>& rows)
{
    dm_rec_info info;
    for (const uint16_t item : items)
        info.append(item);
    qen::rs::recordset rs(info.fieldinfo_count(), info.get_fieldinfo(), static_cast<uint32_t>(rows.size()));
    rs.set_reccount(static_cast<uint32_t>(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        rs.set_record_blank(row);
        for (size_t i = 0; i < items.size() && i < rows[r].size(); ++i) {
            qen::rs::field f = rs.get_field(row, rs.get_fieldinfo_pos(items[i]));
            if (f.get_type() == qen::rs::RS_TIME)
                f.set(qen::xtime(static_cast<uint32_t>(rows[r][i])));
            else if (f.get_type() == qen::rs::RS_DATE)
                f.set(qen::xdate(static_cast<uint32_t>(rows[r][i])));
            else
                f.set(rows[r][i]);
        }
    }
    return rs;
}

// The trading days before a date, oldest first (as the loopback server's histories have them:
// weekdays but the exchanges' holidays).
inline std::vector<uint32_t> weekdays_before(uint32_t date, int count)
{
    std::vector<uint32_t> days;
    for (const qen::xdate& d : quote_server::trading_days_before(qen::xdate(date), count))
        days.push_back(d.get_date());
    return days;
}

// The client with the loopback server's markets and no network: answers are handed to it as if
// they came on a quote connection.
class local_world : public dmc_test::client_world {
protected:
    void SetUp() override
    {
        client_world::SetUp();
        dmc_net::get_mutable_instance().quote_group().add(
            std::make_shared<dmc_conn_t>(dmc_conn_t{quote_conn, {0x85, "q", 1, 1, {1, 2, 3, 4}}}));
    }

    void deliver(qen::net::pkt::npktbase& packet)
    {
        qen::binbuffer body;
        ASSERT_TRUE(packet.combine(body));
        ASSERT_TRUE(dmc_net::get_mutable_instance().dispatch_packet({quote_conn, {packet.info.id, 7, 0}, body}));
    }

    // The market trades on `date` (its status as a server answers it).
    void trading_on(uint8_t market, uint32_t date, uint32_t time = 100000)
    {
        market_status_response_pkt2 status;
        status.market = market;
        status.date = qen::xdate(date);
        status.time = qen::xtime(time);
        status.status = 1;
        deliver(status);
    }

    // The symbol's snapshot as a server answers a request for it.
    void snapshot_of(const symbol_info& symbol, const item_values& values)
    {
        act_memory_response_pkt2 answer;
        answer.sym = symbol;
        answer.rs = one_record(values);
        deliver(answer);
    }

    const qen::net::conninfo_t quote_conn{901, 0};
};

template <class T>
std::vector<T> column(const T* values, int count)
{
    return values ? std::vector<T>(values, values + count) : std::vector<T>();
}

}  // namespace kline_test
