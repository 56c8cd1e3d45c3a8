/*
 * Backs the notification module with the process-wide event queue: its push and both of its pops
 * forward to dmc_evtque, so these events share one order and one capacity with the quote module's.
 */
#include "dmc/dmc_NM.h"

#include "dmc/dmc_evtque.h"

dmc_NM& dmc_NM::get_mutable_instance()
{
    static dmc_NM instance;
    return instance;
}

bool dmc_NM::push_event(const std::shared_ptr<qen::evt::evtbase>& evt)
{
    dmc_evtque::get_mutable_instance().push(evt);
    return true;
}

bool dmc_NM::pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int count)
{
    return dmc_evtque::get_mutable_instance().pop(events, count);
}

bool dmc_NM::pop_event(std::shared_ptr<qen::evt::evtbase>& evt)
{
    return dmc_evtque::get_mutable_instance().pop(evt);
}
