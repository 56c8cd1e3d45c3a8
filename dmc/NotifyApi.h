// The notification facade: the notifications that the client's notification module holds.
#pragma once

#include "base/dmresult.h"
#include "modules/notify/n_notify.h"

class NotifyApi {
public:
    NotifyApi() = delete;

    static int GetNotifyCount();
    static dmresult_t GetNotifyList(notify_list& notifies);
    static dmresult_t GetNotifyList(notify_list& notifies, int start, int count);
};
