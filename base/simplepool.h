// A free-list pool of reusable heap objects, keeping at most a given number of them.
#pragma once

#include <cstdlib>
#include <new>

#include "base/lock.h"

namespace qen {

template <class Lock, class T>
class simplepool {
public:
    // max_kept of 0 or less keeps every object put back.
    explicit simplepool(int max_kept = 0) : m_max_kept(max_kept) {}
    simplepool(const simplepool&) = delete;
    simplepool& operator=(const simplepool&) = delete;
    virtual ~simplepool() {
        while (m_head) {
            node* n = m_head;
            m_head = n->next;
            delete n->object;
            std::free(n);
        }
    }

    // A pooled object, or a new one when the pool is empty (none when it cannot be made).
    T* get() {
        {
            qen::lock::scoped_lock hold(m_lock);
            if (node* n = m_head) {
                m_head = n->next;
                --m_length;
                T* object = n->object;
                std::free(n);
                return object;
            }
        }
        return new (std::nothrow) T();
    }

    // Keeps the object for a later get, or deletes it when the pool is full.
    void put(T* object) {
        if (!object) return;
        {
            qen::lock::scoped_lock hold(m_lock);
            if (m_max_kept <= 0 || m_length < m_max_kept) {
                if (auto* n = static_cast<node*>(std::malloc(sizeof(node)))) {
                    n->object = object;
                    n->next = m_head;
                    m_head = n;
                    ++m_length;
                    return;
                }
            }
        }
        delete object;
    }

    int size() {
        qen::lock::scoped_lock hold(m_lock);
        return m_length;
    }

    // Holds one object taken from the pool and puts it back when it goes.
    class holder {
    public:
        explicit holder(simplepool& pool) : m_pool(pool), m_object(pool.get()) {}
        ~holder() { m_pool.put(m_object); }
        holder(const holder&) = delete;
        holder& operator=(const holder&) = delete;
        T* get() const { return m_object; }
        T* operator->() const { return m_object; }

    private:
        simplepool& m_pool;
        T* m_object;
    };

private:
    struct node {
        T* object;
        node* next;
    };

    Lock m_lock;
    node* m_head = nullptr;
    int m_max_kept;
    int m_length = 0;
};

}  // namespace qen
