// Requests the server-mode quote module answers from its data: tables, status, snapshots,
// ticks, minutes, bars, history, share structure, analysis data and company information.
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_symbol.h"
#include "quote/series/q_market_data.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/parallel_jobs.h"
#include "tools/quote-server/present_snapshot.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {

// Binds a module answer `(module, req, resp) -> dmresult_t` to a request class; a result of
// 100 or more (no data for the request) is logged and leaves the request unanswered.
template <class Req, class Resp, class Call>
quote_server::impl::handler module_answer(quote_server::impl& d, Call call)
{
    return answer_with<Req, Resp>(d, [&d, call](Req& req, Resp& resp) {
        const dmresult_t r = call(d.module, req, resp);
        if (r >= 100)
            d.log_event("request %08x not answered: %u", Req::ID, static_cast<unsigned>(r));
        return r < 100;
    });
}

#define QS_MODULE_ANSWER(req, resp, member)                                                          \
    handlers[req::ID] = module_answer<req, resp>(*this, [](server_module& m, req& q, resp& a) { \
        return m.member(q, a);                                                                   \
    })

// Today's data of one symbol: its session so far is in the stores before the module answers.
#define QS_INTRADAY_ANSWER(req, resp, member)                                                           \
    handlers[req::ID] = module_answer<req, resp>(*this, [this](server_module& m, req& q, resp& a) { \
        pushes->catch_up(q.sym);                                                                    \
        return m.member(q, a);                                                                      \
    })

// The analysis snapshots of one symbol: its states of the clock's day are stored before the
// module answers.
#define QS_ANALYSIS_ANSWER(req, resp, member)                                                           \
    handlers[req::ID] = module_answer<req, resp>(*this, [this](server_module& m, req& q, resp& a) { \
        store_ta_memory(q.sym);                                                                     \
        return m.member(q, a);                                                                      \
    })

// A history of one symbol: the file that answers it is written first when they are made on
// demand (`analysis`: the analysis history's).
#define QS_HISTORY_ANSWER(req, resp, member, analysis)                                                  \
    handlers[req::ID] = module_answer<req, resp>(*this, [this](server_module& m, req& q, resp& a) { \
        ensure_histories(q.sym, q.type, analysis);                                                  \
        return m.member(q, a);                                                                      \
    })

}  // namespace

void quote_server::impl::ensure_histories(const symbol_info& symbol, uint16_t type, bool analysis)
{
    if (const auto part = history_part_of(type); !analysis && (!part || *part == history_part::day))
        add_closed_day(symbol);
    if (!options.data.histories_on_demand || !model)
        return;
    // A day-bar download needs the day file alone: the next day's download of every stock would
    // otherwise write all five files of each.
    std::vector<history_part> parts;
    if (analysis)
        parts = {history_part::analysis};
    else if (const auto part = history_part_of(type))
        parts = {*part};
    else
        parts = {history_part::day, history_part::week, history_part::month, history_part::minutes,
                 history_part::analysis};
    std::lock_guard guard(history_locks[std::hash<std::string>()(symbol.code) % history_locks.size()]);
    for (const history_part part : parts) {
        if (history_pending(module, options.data, symbol, part)) {
            if (!write_symbol_history(module, options.data, *model, symbol, part))
                log_error("cannot write the histories of %s", symbol.code.c_str());
            if (part == history_part::day) {
                std::lock_guard made(minutes_made_mutex);
                days_brought_up.insert(symbol);
            }
        } else if (part == history_part::day && day_files_kept(options.data)) {
            // A day file the day before's tree left: the days since are added once a run.
            {
                std::lock_guard made(minutes_made_mutex);
                if (!days_brought_up.insert(symbol).second)
                    continue;
            }
            if (!extend_day_history(module, options.data, *model, symbol))
                log_error("cannot bring the day history of %s up to date", symbol.code.c_str());
        }
    }
}

void quote_server::impl::add_closed_day(const symbol_info& symbol)
{
    const auto found = model && pushes ? module.find_symbol(symbol) : nullptr;
    if (!found)
        return;
    const auto closed = model->closed_day_before(symbol, trading_clock_of(*found->get_market()).day);
    if (!closed)
        return;
    std::lock_guard guard(history_locks[std::hash<std::string>()(symbol.code) % history_locks.size()]);
    const day_states::day_before before = pushes->days().before_of(symbol, *found);
    if (!append_day_bar(module, symbol, *closed, before.bar, before.settlement, before.open_interest))
        log_error("cannot add the day just closed to the history of %s", symbol.code.c_str());
}

void quote_server::impl::ensure_past_minutes(const symbol_info& symbol)
{
    if (!options.data.histories_on_demand || !model)
        return;
    ensure_histories(symbol, 1);
    std::lock_guard guard(history_locks[std::hash<std::string>()(symbol.code) % history_locks.size()]);
    {
        std::lock_guard made(minutes_made_mutex);
        if (!minutes_made.insert(symbol).second)
            return;
    }
    // The past days' minute files, which answer requests for those days' minutes: made on the
    // first such request of a run (twenty files a stock, too many to make for every download).
    const auto days = trading_days_before(generated_day, options.data.minute_history_days);
    if (const auto found = module.find_symbol(symbol); found && !days.empty())
        found->convert_min_from_history(days.front());
}

void quote_server::impl::fill_present_rows(const std::vector<symbol_info>& symbols, qen::rs::recordset& rows)
{
    // The states side by side (a whole market's first answer makes thousands of days), the
    // rows one after the other.
    std::vector<std::optional<present_state>> states(symbols.size());
    for_each_in_parallel(symbols.size(), [&](size_t i) {
        states[i] = pushes->present(symbols[i]);
        return true;
    });
    for (size_t i = 0; i < symbols.size(); ++i)
        if (const auto found = module.find_symbol(symbols[i]))
            present_snapshot(*found, states[i] ? *states[i] : present_state()).fill(rows, static_cast<int>(i));
}

void quote_server::impl::add_data_handlers()
{
    // The market's phase at the trading clock, which the module's own status (always trading,
    // for its stores) does not tell.
    handlers[market_status_request_pkt2::ID] = answer_with<market_status_request_pkt2, market_status_response_pkt2>(
        *this, [this](auto& req, auto& resp) {
            for (const auto& status : pushes->market_statuses())
                if (status.market == req.market) {
                    resp.market = status.market;
                    resp.date = status.date;
                    resp.time = status.time;
                    resp.status = status.status;
                    return true;
                }
            log_event("request %08x not answered: unknown market %u", market_status_request_pkt2::ID, req.market);
            return false;
        });
    QS_MODULE_ANSWER(section_table_request_pkt2, section_table_response_pkt2, recv_section_table_request);
    QS_MODULE_ANSWER(symbol_table_request_pkt2, symbol_table_response_pkt2, recv_symbol_table_request);
    handlers[sta_memory_request_pkt2::ID] = module_answer<sta_memory_request_pkt2, sta_memory_response_pkt2>(
        *this, [this](server_module&, auto& req, auto& resp) {
            return with_market_files(req.market, [&](q_market_data& f) { return f.recv_static_memory_request(req, resp); });
        });
    handlers[lately_days_request_pkt2::ID] = module_answer<lately_days_request_pkt2, lately_days_response_pkt2>(
        *this, [this](server_module&, auto& req, auto& resp) {
            return with_market_files(req.market, [&](q_market_data& f) { return f.recv_lately_days_request(req, resp); });
        });
    // A section with sessions of its own has its phase; any other one its market's.
    handlers[section_status_request_pkt2::ID] = answer_with<section_status_request_pkt2, section_status_response_pkt2>(
        *this, [this](auto& req, auto& resp) {
            section_status_response_pkt2 known;
            if (module.recv_section_status_request(req, known) >= 100) {
                log_event("request %08x not answered: unknown section %04x", section_status_request_pkt2::ID, req.secid);
                return false;
            }
            resp.secid = req.secid;
            for (const auto& status : pushes->market_statuses())
                if (status.market == req.secid >> 8) {
                    resp.date = status.date;
                    resp.time = status.time;
                    resp.status = status.status;
                }
            for (const auto& status : pushes->section_statuses())
                if (status.secid == req.secid)
                    resp.status = status.status;
            return true;
        });
    // A snapshot is the symbol's at the trading clock, whether its pushes went on or not; many
    // symbols at once (a whole list sorted by a column) each as its own answer would be.
    handlers[act_memory_request_pkt2::ID] = module_answer<act_memory_request_pkt2, act_memory_response_pkt2>(
        *this, [this](server_module& m, auto& req, auto& resp) {
            pushes->catch_up(req.sym);
            const dmresult_t r = m.recv_active_memory_request(req, resp);
            if (r < 100)
                fill_present_rows({req.sym}, resp.rs);
            return r;
        });
    handlers[act_item_memory_request_pkt2::ID] =
        module_answer<act_item_memory_request_pkt2, act_item_memory_response_pkt2>(
            *this, [this](server_module& m, auto& req, auto& resp) {
                const dmresult_t r = m.recv_active_item_memory_request(req, resp);
                if (r < 100)
                    fill_present_rows(resp.syms, resp.rs);
                return r;
            });
    QS_INTRADAY_ANSWER(tick_request_pkt2, tick_response_pkt2, recv_tick_request);
    // A past day's minutes come from the symbol's minute history.
    handlers[min_request_pkt2::ID] = module_answer<min_request_pkt2, min_response_pkt2>(
        *this, [this](server_module& m, auto& q, auto& a) {
            ensure_past_minutes(q.sym);
            pushes->catch_up(q.sym);
            return m.recv_min_request(q, a);
        });
    QS_INTRADAY_ANSWER(tmk_request_pkt2, tmk_response_pkt2, recv_tmk_request);
    QS_INTRADAY_ANSWER(tmk5s_request_pkt2, tmk5s_response_pkt2, recv_tmk5s_request);
    QS_INTRADAY_ANSWER(auc_request_pkt2, auc_response_pkt2, recv_auc_request);
    QS_HISTORY_ANSWER(history_request_pkt2, history_response_pkt2, recv_history_request, false);
    QS_HISTORY_ANSWER(download_history_request_pkt2, download_history_response_pkt2, recv_download_history_request,
                      false);
    QS_MODULE_ANSWER(shr_stru_request_pkt2, shr_stru_response_pkt2, recv_shr_stru_request);
    QS_ANALYSIS_ANSWER(ta_memory_request_pkt2, ta_memory_response_pkt2, recv_ta_memory_request);
    handlers[ta_item_memory_request_pkt2::ID] = module_answer<ta_item_memory_request_pkt2, ta_item_memory_response_pkt2>(
        *this, [this](server_module& m, auto& req, auto& resp) {
            for (const auto& symbol : req.syms)
                store_ta_memory(symbol);
            return m.recv_ta_item_memory_request(req, resp);
        });
    QS_MODULE_ANSWER(ta_tmk_request_pkt2, ta_tmk_response_pkt2, recv_ta_tmk_request);
    QS_HISTORY_ANSWER(ta_history_request_pkt2, ta_history_response_pkt2, recv_ta_history_request, true);
    QS_HISTORY_ANSWER(ta_download_history_request_pkt2, ta_download_history_response_pkt2,
                      recv_download_ta_history_request, true);
    handlers[ta_signal_request_pkt2::ID] = module_answer<ta_signal_request_pkt2, ta_signal_response_pkt2>(
        *this, [this](server_module& m, auto& req, auto& resp) {
            const auto result = m.recv_ta_signal_request(req, resp);
            constexpr int32_t stuck_remaining = 5000;
            if (signal_remaining_stuck) resp.pos = stuck_remaining;
            return result;
        });
    QS_MODULE_ANSWER(F10_request_pkt2, F10_response_pkt2, recv_F10file_request);
    QS_MODULE_ANSWER(F10_qua_fin_request_pkt2, F10_qua_fin_response_pkt2, recv_F10_qua_fin_request);
    QS_MODULE_ANSWER(F10_shareholder_request_pkt2, F10_shareholder_response_pkt2, recv_F10_shareholder_request);
}

}  // namespace quote_server
