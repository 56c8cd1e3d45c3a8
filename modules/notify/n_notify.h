// The store of notifications, in strictly ascending order of date and time. Its own lock
// guards the list; queries copy shared pointers to the records, which never change.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/lock.h"
#include "modules/notify/notify_data.h"

using notify_list = std::vector<std::shared_ptr<notify_data>>;

class n_notify {
public:
    n_notify();
    virtual ~n_notify();

    n_notify(const n_notify&) = delete;
    n_notify& operator=(const n_notify&) = delete;

    // Parses one JSON text and stores it; false when the text is refused or is not newer than
    // the newest stored notification.
    bool add_notify(const std::string& json_text);
    // Stores a parsed record under the ordering rule.
    bool add_notify(std::shared_ptr<notify_data> notify);
    // Replaces the whole content in one step with the records, oldest first, dropping any that
    // is not newer than the one before it.
    void replace(const notify_list& sorted);
    void clear();

    int count() const;
    void get_all(notify_list& out) const;
    // Appends from start to the end; a window reaching past the end gives the whole list.
    void get_window(notify_list& out, int start, int count) const;
    // Appends the notifications whose field (title or type) equals the text exactly.
    void get_matching(std::string notify_data::*field, const std::string& text, notify_list& out) const;

private:
    bool append_locked(std::shared_ptr<notify_data> notify);

    mutable qen::lock::spin_lock m_lock;
    notify_list m_notifies;
};

// The order in which notifications are stored: by date, then time.
bool notified_before(const notify_data& a, const notify_data& b);
