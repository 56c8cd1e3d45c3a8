// A symbol's day change, its periodic checks and its closing saves. Each store family adds
// its own steps here with its store; a symbol without stores only logs its day change.
#include "base/logfile.h"
#include "quote/module/q_log.h"
#include "quote/module/q_market.h"
#include "quote/module/q_module.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_history.h"

void q_symbol::clear()
{
    q_logfile().Event("symbol %02X %s clear", m_market->get_id(), m_code.c_str());
    clear_rt_stores();
    if (const auto history = get_history(false))
        history->clear_cache();
    release_F10_pages();
}

void q_symbol::check_rt_data()
{
    check_rt_stores();
    check_ta_tmk_data();
}

dmresult_t q_symbol::close_history()
{
    if (!m_market->get_module()->SVR_MODE())
        return q_result::done;
    if (!m_market->get_module()->get_proc_history_flag())
        return q_result::local_suffices;
    const auto history = get_history(true);
    return history ? history->save_all() : q_result::create_failed;
}

dmresult_t q_symbol::close_ta_history()
{
    if (!m_market->get_module()->SVR_MODE())
        return q_result::done;
    return save_ta_history();
}
