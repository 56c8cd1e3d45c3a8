// The formula engines against the loopback server: the client logged in over a server with 500
// trading days of history, the history of the symbols a test calculates fetched into the client,
// and the formula store pointed at a folder of the test's own.
#pragma once

#include "app/formulas/calc/asyn_calc.h"
#include "data/xtadata.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_server_world.h"

#include <boost/make_shared.hpp>

namespace formula_test {

class CalcWorld : public kline_test::kline_server_world {
protected:
    static constexpr int kDays = 500;

    void SetUp() override
    {
        kline_server_world::SetUp();
        installation();
        fresh_store(store_folder.path());
        restart_server(kDays, 2);
        log_in();
    }
    void TearDown() override
    {
        fresh_store(store_folder.path());
        kline_server_world::TearDown();
    }

    // The symbol's bars of the period as the client holds them after asking the server.
    boost::shared_ptr<XTAData> Bars(const symbol_info& symbol, uint16_t period, int count)
    {
        auto data = boost::make_shared<XTAData>();
        made(data.get(), symbol, period);
        fetch_history(*data, count);
        EXPECT_TRUE(data->ReadHistoryData(count, 0));
        return data;
    }

    static TAF_CalcRequest Request(const symbol_info& symbol, const std::string& formula, int32_t kind,
                                   uint16_t period = 101, std::vector<double> params = {})
    {
        TAF_CalcRequest r;
        r.symbol = symbol;
        r.formula = formula;
        r.kind = kind;
        r.period = period;
        r.params = std::move(params);
        return r;
    }

    const symbol_info stock_symbol{stock, "000001"};
    temp_folder store_folder;
};

}  // namespace formula_test
