// The locks of the system, all behind one small interface so that containers and queues can
// take any of them: a recursive lock that spins briefly before it sleeps, a reader-writer
// lock with time-outs and writer preference, and a lock that does nothing.
#pragma once

#include <memory>

namespace qen::lock {

// A time-out that never expires.
constexpr unsigned long infinite = 0xFFFFFFFFul;

class lockbase {
public:
    lockbase() = default;
    // Each object has its own lock: copying one copies nothing.
    lockbase(const lockbase&) {}
    lockbase& operator=(const lockbase&) { return *this; }
    virtual ~lockbase() = default;

    virtual void lock() = 0;
    virtual bool trylock() = 0;
    virtual void unlock() = 0;
};

class fake_lock final : public lockbase {
public:
    void lock() override {}
    bool trylock() override { return true; }
    void unlock() override {}
};

// Recursive: the holder may take it again and it is free after as many unlocks as locks.
class spin_lock final : public lockbase {
public:
    class _impl;

    spin_lock();
    spin_lock(const spin_lock&);
    spin_lock& operator=(const spin_lock&) { return *this; }
    ~spin_lock() override;

    void lock() override;
    bool trylock() override;
    void unlock() override;

private:
    std::unique_ptr<_impl> m_impl;
};

class rwlock;

// The read side of a rwlock behind the lock interface.
class rwlock_r final : public lockbase {
public:
    explicit rwlock_r(rwlock& rw) : m_rw(&rw) {}
    void lock() override;
    bool trylock() override;
    void unlock() override;

private:
    rwlock* m_rw;
};

// The write side of a rwlock behind the lock interface.
class rwlock_w final : public lockbase {
public:
    explicit rwlock_w(rwlock& rw) : m_rw(&rw) {}
    void lock() override;
    bool trylock() override;
    void unlock() override;

private:
    rwlock* m_rw;
};

// Many readers or one writer. A waiting writer holds the entry gate, so readers that come
// after it queue behind it. Not recursive for writers. Each of the two waits of a call is
// bounded by its time-out, so a call can take up to twice the time-out.
class rwlock {
public:
    class _impl;

    rwlock();
    rwlock(const rwlock&);
    rwlock& operator=(const rwlock&) { return *this; }
    ~rwlock();

    bool readlock(unsigned long timeout_ms);
    bool writelock(unsigned long timeout_ms);
    // Releases one reader or the writer; false only when the lock could not be made.
    bool unlockrw();

    rwlock_r& rlocker() { return m_r; }
    rwlock_w& wlocker() { return m_w; }

private:
    std::unique_ptr<_impl> m_impl;
    rwlock_r m_r{*this};
    rwlock_w m_w{*this};
};

// Holds a lock for the length of a block.
class scoped_lock {
public:
    explicit scoped_lock(lockbase& l) : m_lock(l) { m_lock.lock(); }
    ~scoped_lock() { m_lock.unlock(); }
    scoped_lock(const scoped_lock&) = delete;
    scoped_lock& operator=(const scoped_lock&) = delete;

private:
    lockbase& m_lock;
};

}  // namespace qen::lock
