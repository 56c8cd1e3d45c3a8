// Locked FIFO queues that feed worker threads. worker_que and lock_que are one queue under
// two names that tell the use; items are copied in and out so no reference escapes the lock.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "base/lock.h"

namespace qen {

template <class T>
class worker_que {
public:
    explicit worker_que(std::uint32_t max_count = 1000000) : m_max(max_count) {}
    worker_que(const worker_que&) = delete;
    worker_que& operator=(const worker_que&) = delete;
    virtual ~worker_que() = default;

    // Refused only when more than the maximum are queued already, so the queue holds up to
    // the maximum plus one.
    bool push(const T& item) {
        qen::lock::scoped_lock hold(m_lock);
        if (m_items.size() > m_max) return false;
        m_items.push_back(item);
        return true;
    }

    bool pop(T& item) {
        qen::lock::scoped_lock hold(m_lock);
        if (m_items.empty()) return false;
        item = std::move(m_items.front());
        m_items.pop_front();
        return true;
    }

    // Moves up to n items from the front, in order; true when any came.
    bool pop(std::vector<T>& items, int n) {
        items.clear();
        qen::lock::scoped_lock hold(m_lock);
        while (!m_items.empty() && static_cast<int>(items.size()) < n) {
            items.push_back(std::move(m_items.front()));
            m_items.pop_front();
        }
        return !items.empty();
    }

    // A copy of the front item; false when the queue is empty.
    bool front(T& item) {
        qen::lock::scoped_lock hold(m_lock);
        if (m_items.empty()) return false;
        item = m_items.front();
        return true;
    }

    std::size_t size() {
        qen::lock::scoped_lock hold(m_lock);
        return m_items.size();
    }

    void clear() {
        std::deque<T> gone;
        qen::lock::scoped_lock hold(m_lock);
        gone.swap(m_items);
    }

private:
    qen::lock::spin_lock m_lock;
    std::deque<T> m_items;
    std::uint32_t m_max;
};

template <class T>
using lock_que = worker_que<T>;

}  // namespace qen
