// A quote installation for the history tests: the fixture's stock market (09:30-11:30 and
// 13:00-15:00, 240 minutes a day), and builders of history bars with prices that tell their
// day and minute apart, written straight into a symbol's history files.
#pragma once

#include <string>
#include <vector>

#include "base/recordset.h"
#include "base/xdate.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_dividen.h"
#include "quote/series/q_hisfile.h"
#include "quote/series/q_history.h"
#include "tests/quote/module/quote_test_support.h"

namespace history_world {

constexpr uint8_t stock = 0x01;
constexpr const char* code = "000001";

// A module (client unless `server`) over a fresh tree with the three fixture markets.
struct world {
    explicit world(bool server = false, quote_fixture::installation inst = quote_fixture::three_markets())
        : module(server)
    {
        load_installation(module, tree, inst);
    }
    std::shared_ptr<q_symbol> symbol(const std::string& c = code) const { return module.symbol(stock, c); }
    // The file object of a stored type, made now.
    std::shared_ptr<q_hisfile> file(uint16_t type, const std::string& c = code) const
    {
        std::shared_ptr<q_hisfile> f;
        symbol(c)->get_history(true)->get_hisfile(type, f);
        return f;
    }

    quote_tree tree;
    recording_module module;
};

// Weekdays from `first` on, `count` of them.
std::vector<qen::xdate> trading_days(const qen::xdate& first, int count);

// Bars over a field list, one per date (day, week, month files): bar k opens at 10 + k,
// closes at 10.5 + k, high 11 + k, low 9.5 + k, volume 100 + k, amount 1000 + k.
qen::rs::recordset day_bars(const dm_rec_info& list, const std::vector<qen::xdate>& dates);
// Intraday bars: `per_day` bars a day stamped with `times` (cycled), bar i of the whole set
// priced from 100 + i as above.
qen::rs::recordset intraday_bars(const dm_rec_info& list, const std::vector<qen::xdate>& days,
                                 const std::vector<qen::xtime>& times);
// The bar times of the symbol's minute positions (the end of each minute), or of every
// `minutes` minutes.
std::vector<qen::xtime> minute_times(const q_symbol& symbol, int minutes = 1);

// Writes the records as the file of the stored type, as a file written earlier would be.
void write_file(const world& w, uint16_t type, const qen::rs::recordset& records, const std::string& c = code);

float price(const qen::rs::recordset& rs, int row, uint16_t item);
double number(const qen::rs::recordset& rs, int row, uint16_t item);
qen::xdate date_of(const qen::rs::recordset& rs, int row);
qen::xtime time_of(const qen::rs::recordset& rs, int row);
void set_number(qen::rs::recordset& rs, int row, uint16_t item, double v);
void set_date(qen::rs::recordset& rs, int row, uint16_t item, const qen::xdate& d);

// An empty record set over a list.
qen::rs::recordset empty_over(const dm_rec_info& list, uint32_t capacity = 0);
std::string file_bytes(const std::string& path);

}  // namespace history_world
