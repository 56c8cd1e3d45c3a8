// The market data files kept beside the tables (ex-rights, share structure, shareholders,
// quarterly financials, static and active snapshots, recent trade days). Each family fills in
// its part with its store; until then the market loads its tables without them.
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"

void q_market::load_symbol_files()
{
    // Analysis-history marks are the configuration's part of the files hung on the symbols.
    load_ta_his_symbols();
}

void q_market::save_active_memory_files() {}

void q_market::save_shr_stru() {}

void q_market::make_lately_days() {}
