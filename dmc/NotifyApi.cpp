/*
 * Reads the notifications held by the one dmc_NM instance, which is fetched for each call and
 * whose answer is passed back unchanged.
 */
#include "dmc/NotifyApi.h"

#include "dmc/dmc_NM.h"

int NotifyApi::GetNotifyCount()
{
    return dmc_NM::get_mutable_instance().get_notify_count();
}

dmresult_t NotifyApi::GetNotifyList(notify_list& notifies)
{
    return dmc_NM::get_mutable_instance().get_notify_list(notifies);
}

dmresult_t NotifyApi::GetNotifyList(notify_list& notifies, int start, int count)
{
    return dmc_NM::get_mutable_instance().get_notify_list(notifies, start, count);
}
