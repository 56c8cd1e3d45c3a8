// The notification module: keeps the notifications that the servers send, in date-and-time
// order, answers list queries from any thread, and raises 3001 for a stored broadcast and 3002
// after a list response. The data-manager client's subclass supplies the event hooks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/lock.h"
#include "base/xdate.h"
#include "base/dmresult.h"
#include "modules/notify/n_notify.h"
#include "platform/codec/pkt/packets_fwd.h"

namespace qen::evt {
class evtbase;
}

class n_module {
public:
    n_module();
    virtual ~n_module();

    n_module(const n_module&) = delete;
    n_module& operator=(const n_module&) = delete;

    // Event hooks: this class drops the event and answers false.
    virtual bool push_event(const std::shared_ptr<qen::evt::evtbase>& evt);
    virtual bool pop_event(std::vector<std::shared_ptr<qen::evt::evtbase>>& events, int count);
    virtual bool pop_event(std::shared_ptr<qen::evt::evtbase>& evt);

    // A notification broadcast: stored when newer than every stored one.
    virtual dmresult_t recv_new_notify(const notify_broadcast_pkt3& pkt);
    // Asks for the notifications from position 0, at most 10000 of them.
    virtual dmresult_t request_notify_list(notify_list_request_pkt3& pkt);
    // A list response: its notifications replace the store, in date-and-time order whatever
    // order they came in.
    virtual dmresult_t recv_notify_list_recovery(const notify_list_response_pkt3& pkt);

    // The same from the JSON texts the packets carry.
    dmresult_t recv_new_notify(const std::string& json_text);
    dmresult_t recv_notify_list_recovery(const std::vector<std::string>& json_texts);

    bool init();
    // Drops the store; the records go once no caller holds them.
    void clear();

    int get_notify_count() const;
    // Replaces the caller's list with every stored notification.
    dmresult_t get_notify_list(notify_list& notifies) const;
    // Appends the notifications from start on; a window reaching past the end gives them all.
    dmresult_t get_notify_list(notify_list& notifies, int start, int count) const;
    dmresult_t get_notify_list_by_title(const std::string& title, notify_list& notifies) const;
    dmresult_t get_notify_list_by_type(const std::string& type, notify_list& notifies) const;
    // No rule for choosing by date is settled and no caller uses it: appends nothing.
    dmresult_t get_notify_list_by_date(const qen::xdate& date, notify_list& notifies) const;

protected:
    // The store, made first when it is missing and create is set; false when there is none.
    bool get_notify(std::shared_ptr<n_notify>& store, bool create);
    bool get_notify(std::shared_ptr<n_notify>& store) const;

private:
    dmresult_t get_matching(std::string notify_data::*field, const std::string& text,
                            notify_list& notifies) const;

    mutable qen::lock::spin_lock m_lock;
    std::shared_ptr<n_notify> m_store;
};
