/*
 * Ties the quote module to the client's event queue and to share-structure downloads. A received
 * symbol table fills m_shr_stru_queue, and the service thread drains it through dmc_net, so a
 * large table does not set off all its requests at once.
 */
#include "dmc/dmc_QM.h"

#include <algorithm>

#include "dmc/dmc_evtque.h"
#include "dmc/dmc_net.h"
#include "platform/codec/pkt/packets.h"

dmc_QM& dmc_QM::get_mutable_instance()
{
    static dmc_QM instance;
    return instance;
}

// The event queue is made first so that it outlives the module at unload.
dmc_QM::dmc_QM()
{
    // Function-local statics are destroyed in the reverse of the order in which their construction
    // finished; this call makes the queue finish first.
    dmc_evtque::get_mutable_instance();
}

// The service thread calls process_serv_thread: it must end before the members it uses go.
dmc_QM::~dmc_QM()
{
    stop();
}

bool dmc_QM::push_event(const std::shared_ptr<qen::evt::evtbase>& event)
{
    dmc_evtque::get_mutable_instance().push(event);
    return true;
}

bool dmc_QM::pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int max_count)
{
    return dmc_evtque::get_mutable_instance().pop(events, max_count);
}

bool dmc_QM::pop_event(std::shared_ptr<qen::evt::evtbase>& event)
{
    return dmc_evtque::get_mutable_instance().pop(event);
}

dmresult_t dmc_QM::recv_symbol_table_recovery(const symbol_table_response_pkt2& resp)
{
    const dmresult_t result = q_module::recv_symbol_table_recovery(resp);
    // A result of 100 or more is handed back with nothing queued; 99 or less goes on to the
    // queueing.
    if (result >= 100)
        return result;
    std::vector<symbol_info> symbols;
    get_market_symbol_vector(symbols, resp.market, 15);
    for (const auto& symbol : symbols) {
        const uint16_t secid = get_symbol_secid(symbol);
        if (std::find(std::begin(shr_stru_sections), std::end(shr_stru_sections), secid) != std::end(shr_stru_sections))
            m_shr_stru_queue.push(symbol);
    }
    return result;
}

void dmc_QM::process_serv_thread()
{
    q_module::process_serv_thread();
    symbol_info symbol;
    // An empty queue ends the step here, and dmc_net's instance is asked for only after alive()
    // holds.
    if (m_shr_stru_queue.pop(symbol) && dmc_net::alive())
        dmc_net::get_mutable_instance().request_shr_stru(symbol, dmc_conn_kind::history);
}
