// A client quote module holding the day history of 5,000 stocks (1,000 bars each), imported as
// the client stores answers, without a network; and the formula store with MA, MACD and KDJ.
#pragma once

#include "base/symbol_info.h"
#include "bench/support/bench_run.h"

#include <string>
#include <vector>

namespace formula_bench {

// A smoke run holds a few hundred stocks.
inline const int kSymbols = bench_support::smoke_run() ? 300 : 5000;
constexpr int kBars = 1000;

struct BenchMarket {
    bool ready = false;
    std::vector<symbol_info> symbols;
    std::string folder;  // the client's data folder
};

// Built once per process, on first use.
BenchMarket& Market();
// Stops the client and removes the market; the program's main calls it before the process exits.
void CloseMarket();
// Takes every event the client queued.
void DrainEvents();
// Gives `symbol` a day history of `count` bars ending before the market's trade date, the walk
// of the market's symbol `index`; false when the client refuses it.
bool GiveDayBars(const symbol_info& symbol, int index, int count);
// Resident memory of the process in MiB.
double ResidentMiB();

}  // namespace formula_bench
