// A cache that collects a received byte stream and cuts whole packets out of it. Where a
// packet starts and how long it is are told by two hooks of the owner's packet layout.
// The cache has no lock: its owner guards it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace qen {

template <class T>
class packbase {
public:
    packbase() = default;
    packbase(const packbase&) = delete;
    packbase& operator=(const packbase&) = delete;
    virtual ~packbase() { std::free(m_buffer); }

    // Appends received bytes. When the buffer cannot grow, the cache is emptied and the new
    // bytes are lost.
    void append(const T* data, std::size_t count) {
        if (!data) return;
        if (m_lent) {
            std::size_t rest = 0;
            const T* lent = unlend(rest);
            append(lent, rest);
        }
        if (m_offset != 0) {
            if (m_unread) std::memmove(m_buffer, m_buffer + m_offset, m_unread * sizeof(T));
            m_offset = 0;
        }
        if (count == 0) return;
        // Grown in steps of 4096 with at least 2048 spare, so small appends rarely move data.
        const std::uint64_t needed = std::uint64_t{m_unread} + count;
        if (m_capacity < needed + kHeadroom) {
            const std::uint64_t capacity = ((needed - 1) / kStep + 2) * kStep;
            T* grown = capacity <= SIZE_MAX / sizeof(T)
                           ? static_cast<T*>(std::realloc(m_buffer, static_cast<std::size_t>(capacity) * sizeof(T)))
                           : nullptr;
            if (!grown) {
                m_unread = 0;
                m_drops = 0;
                return;
            }
            m_buffer = grown;
            m_capacity = static_cast<std::size_t>(capacity);
        }
        std::memcpy(m_buffer + m_unread, data, count * sizeof(T));
        m_unread += count;
    }

    // Reads the caller's bytes in place when the cache holds nothing from before (true), so
    // that packets are cut straight out of a received block; false, with nothing done, when
    // the cache holds bytes (the caller appends). Before the lent bytes go, unlend() gives
    // back what is unread of them, for the caller to append.
    bool lend(const T* data, std::size_t count) {
        if (!data || m_unread != 0 || m_lent) return false;
        m_lent = data;
        m_offset = 0;
        m_unread = count;
        return true;
    }
    // Forgets the lent bytes; returns the unread rest of them (count 0 when none are lent).
    const T* unlend(std::size_t& count) {
        const T* rest = m_lent ? m_lent + m_offset : nullptr;
        count = m_lent ? m_unread : 0;
        if (m_lent) {
            m_lent = nullptr;
            m_offset = 0;
            m_unread = 0;
        }
        return rest;
    }

    // The next whole packet, pointing into the cache (or the lent bytes) until the next append
    // or unlend, or none. length is the packet's size; with none it is 0 when more bytes are
    // needed, and -1 when an unusable run was dropped and bytes remain to be scanned again.
    T* next(std::int64_t& length) {
        length = 0;
        if (m_unread == 0) return nullptr;
        // Lent bytes are only read, never written, through the pointer handed out.
        T* data = (m_lent ? const_cast<T*>(m_lent) : m_buffer) + m_offset;
        std::size_t start = 0;
        if (!find_header(data, m_unread, start)) {
            consume(std::min(start, m_unread));
            return nullptr;
        }
        start = std::min(start, m_unread);
        std::size_t size = 0;
        const bool whole = check_frame(data + start, m_unread - start, size);
        if (whole) {
            if (size == 0 || size > m_unread - start) return nullptr;  // not whole after all
            consume(start + size);
            length = static_cast<std::int64_t>(size);
            return data + start;
        }
        if (size == 0) return nullptr;  // the packet is not all here yet
        consume(std::min(start + size, m_unread));
        ++m_drops;
        length = m_unread ? -1 : 0;
        return nullptr;
    }

    std::size_t unread() const { return m_unread; }
    // The unread bytes (unread() of them).
    const T* unread_data() const { return (m_lent ? m_lent : m_buffer) + m_offset; }
    // How many unusable runs were dropped.
    std::uint64_t drop_count() const { return m_drops; }

protected:
    // Looks for the start of a packet among count bytes: true with its offset, or false with
    // the number of leading bytes that can be skipped.
    virtual bool find_header(const T* data, std::size_t count, std::size_t& offset) = 0;
    // Whether a whole packet starts at data, among count bytes: true with its length; or
    // false with 0 when more bytes are needed, or with the number of bytes to drop when no
    // packet can start there.
    virtual bool check_frame(const T* data, std::size_t count, std::size_t& length) = 0;

private:
    static constexpr std::uint64_t kStep = 4096;
    static constexpr std::uint64_t kHeadroom = 2048;

    void consume(std::size_t n) {
        m_offset += n;
        m_unread -= n;
    }

    T* m_buffer = nullptr;
    const T* m_lent = nullptr;  // the caller's bytes read in place, when set
    std::size_t m_capacity = 0;
    std::size_t m_offset = 0;
    std::size_t m_unread = 0;
    std::uint64_t m_drops = 0;
};

}  // namespace qen
