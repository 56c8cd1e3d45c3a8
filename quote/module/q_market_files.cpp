// The market data files kept beside the tables (ex-rights, share structure, shareholders,
// quarterly financials, static and active snapshots, recent trade days). Each family fills in
// its part with its store; until then the market loads its tables without them.
#include "base/recordset.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/series/q_market_data.h"

q_market_data& q_market::data_files()
{
    qen::lock::scoped_lock guard(m_data_files_lock);
    if (!m_data_files)
        m_data_files = std::make_shared<q_market_data>(this);
    return *m_data_files;
}

void q_market::load_symbol_files()
{
    // Analysis-history marks are the configuration's part of the files hung on the symbols.
    load_ta_his_symbols();
    q_market_data& files = data_files();
    files.load_dividen_info();
    files.load_shr_stru();
    files.load_shareholder();
    files.load_qua_fin();
    qen::rs::recordset statics;
    if (files.read_static_memory(statics) == q_result::done)
        files.apply_static_memory(statics);
    files.load_active_memory();
    files.load_active_index_memory();
    files.load_lately_days();
}

void q_market::save_active_memory_files()
{
    data_files().save_active_memory();
}

void q_market::save_shr_stru()
{
    data_files().save_shr_stru();
}

void q_market::make_lately_days()
{
    data_files().make_lately_days();
}
