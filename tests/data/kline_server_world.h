// The client against the loopback server as the analysis data tests drive it: history fetched
// through a read, and a symbol trading with a pushed snapshot.
#pragma once

#include <map>
#include <optional>

#include "data/xtadata.h"
#include "dmc/SymbolRegister.h"
#include "tests/data/kline_fixture.h"
#include "tests/dmc/server_world.h"

namespace kline_test {

class kline_server_world : public dmc_test::server_world {
protected:
    // Starts the loopback server again over histories of the given lengths (no pushes of its own),
    // for tests that need longer or shorter series than the small data's.
    void restart_server(int day_history_days, std::optional<int> minute_history_days = std::nullopt)
    {
        quote_server::data_options data = dmc_test::small_data();
        data.day_history_days = day_history_days;
        if (minute_history_days) data.minute_history_days = *minute_history_days;
        restart_server(data);
    }
    // ... over data of the given options.
    void restart_server(const quote_server::data_options& data)
    {
        server->stop();
        quote_server::server_options options;
        options.data_folder = server_tree.path();
        options.log_folder = server_tree / "Log";
        options.push_interval_ms = 0;
        options.data = data;
        server = std::make_unique<quote_server::quote_server>(options);
        ASSERT_TRUE(server->start());
    }

    // Asks through a read in mode 1 and waits for the server's history of the object's period.
    void fetch_history(XTAData& data, int count)
    {
        forget_events();
        data.ReadHistoryData(count, 1);
        ASSERT_TRUE(wait_for<dm_evt_history_recovery>([&](const auto& e) {
            return e.symbol == data.m_symbol && e.type == data.m_nType;
        })) << "the read asked the server";
    }

    // Registered (the server holds the registration, and the client the snapshot it asked for,
    // before anything is pushed), trading as the server's market status says, with a pushed
    // snapshot.
    void trading_with_snapshot(const symbol_info& symbol)
    {
        forget_events();
        ASSERT_TRUE(view.RequestRegisterSymbol({symbol}));
        ASSERT_TRUE(eventually([&] {
            for (const uint32_t c : server->connections(quote_server::role::quote))
                for (const symbol_info& held : server->registered_symbols(c))
                    if (held == symbol)
                        return true;
            return false;
        }));
        ASSERT_TRUE(wait_for<dm_evt_memory_recovery>([&](const auto& e) { return e.symbol == symbol; }));
        ASSERT_TRUE(NetApi::RequestMarketStatus(symbol.market));
        ASSERT_TRUE(wait_for<dm_evt_market_status>([&](const auto& e) { return e.market == symbol.market; }));
        forget_events();
        server->push_now();
        ASSERT_TRUE(wait_for<dm_evt_new_memory>([&](const auto& e) { return e.symbol == symbol; }));
    }

    // The values of the symbol's snapshot as the client holds it.
    static std::map<uint16_t, double> snapshot(const symbol_info& symbol)
    {
        const std::vector<uint16_t> items = {103, 104, 106, 107, 108, 211, 214, 320};
        qen::rs::recordset rs;
        EXPECT_LT(QuoApi::GetMemoryRecordsetByItemno(rs, symbol, items), 100);
        std::map<uint16_t, double> values;
        for (const uint16_t item : items) {
            double v = 0;
            rs.get_field(0, rs.get_fieldinfo_pos(item)).get(v);
            values[item] = v;
        }
        return values;
    }

    static XTAData* made(XTAData* data, const symbol_info& symbol, uint16_t type, DividenMode mode = {})
    {
        data->m_symbol = symbol;
        data->m_nType = type;
        data->m_divMode = mode;
        data->ReadSymbolInfo();
        return data;
    }

    SymbolRegister view;
    const qen::xdate today{20240315u};
};

}  // namespace kline_test
