// A module over the fixture tree for the analysis, signal and cloud tests: market 0x01 trades
// (status 2) on Friday 2024-01-05 with sessions 09:30-11:30 and 13:00-15:00; symbol "000001"
// is marked for analysis history; helpers build snapshots and analysis records.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "platform/codec/dm_rec_info.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_layout.h"
#include "tests/quote/module/quote_test_support.h"

// The three markets, market 0x01's analysis snapshot carrying its time and the counts that
// the derived percentages read.
inline quote_fixture::installation analysis_installation()
{
    auto inst = quote_fixture::three_markets();
    for (auto* market : {&inst.markets[0], &inst.markets[1]})
        for (auto& [name, items] : market->item_lists)
            if (name == "TA_MEMORY")
                items = "23,101,6000,6001,6002,6003,6004,6008,6009,6010,6011,7000,7001,7010,7011,7020,7006,7008";
    inst.markets[1].ta_his_symbols = {"CU2401"};
    return inst;
}

struct analysis_world {
    explicit analysis_world(bool server = false, quote_fixture::installation inst = analysis_installation())
        : module(server)
    {
        load_installation(module, tree, inst);
        set_clock(100200);
        module.take_events();
    }

    // The market's trade date and time, status 2.
    void set_clock(uint32_t time, uint32_t date = 20240105, uint8_t status = 2)
    {
        module.market(1)->update_market_status(1, qen::xdate(date), qen::xtime(time), status);
    }

    std::shared_ptr<q_symbol> symbol(const std::string& code = "000001") { return module.symbol(1, code); }

    // Gives the symbol's snapshot a last price and an open, and marks it received.
    void set_price(float price, const std::string& code = "000001", uint8_t market = 1)
    {
        auto s = module.symbol(market, code);
        auto info = s->get_active_memory_rec_info();
        qen::rs::recordset rs = q_new_recordset(*info, 1);
        rs.set_reccount(1);
        rs.get_field(0, rs.get_fieldinfo_pos(s->get_price_itemno())).set(price);
        rs.get_field(0, rs.get_fieldinfo_pos(104)).set(price);
        s->set_active_memory(rs, 0);
        s->set_memory_state(2);
    }

    // One analysis record over the symbol's snapshot layout.
    static qen::rs::recordset ta_record(uint32_t time, std::initializer_list<std::pair<uint16_t, int>> values)
    {
        dm_rec_info info;
        info.append(std::vector<unsigned short>{23, 101});
        for (const auto& [item, value] : values)
            info.append(item);
        qen::rs::recordset rs = q_new_recordset(info, 1);
        rs.set_reccount(1);
        rs.get_field(0, rs.get_fieldinfo_pos(101)).set(qen::xtime(time));
        for (const auto& [item, value] : values)
            rs.get_field(0, rs.get_fieldinfo_pos(item)).set(value);
        return rs;
    }

    ta_memory_broadcast_pkt2 ta_push(uint16_t type, uint32_t time, std::initializer_list<std::pair<uint16_t, int>> values,
                                     const std::string& code = "000001", uint8_t market = 1)
    {
        ta_memory_broadcast_pkt2 pkt;
        pkt.sym = {market, code};
        pkt.type = type;
        pkt.rs = ta_record(time, values);
        return pkt;
    }

    quote_tree tree;
    recording_module module;
};
