#pragma once
// Little-endian binary streams: fixed-width numbers, length-prefixed texts and blocks,
// packed dates and times, with no alignment or padding. Callers write fixed-width types
// (int32_t, not long) so that the encoding never depends on the platform.
#include <cstdint>
#include <string>

#include "base/binbuffer.h"
#include "base/xdate.h"

namespace qen {

class binwriter {
public:
    static const uint32_t npos;

    explicit binwriter(uint32_t capacity = 0);
    virtual ~binwriter();
    binwriter(const binwriter&) = delete;
    binwriter& operator=(const binwriter&) = delete;

    bool write(char v) { return put(&v, 1); }
    bool write(signed char v) { return put(&v, 1); }
    bool write(unsigned char v) { return put(&v, 1); }
    bool write(int16_t v) { return put(&v, 2); }
    bool write(uint16_t v) { return put(&v, 2); }
    bool write(int32_t v) { return put(&v, 4); }
    bool write(uint32_t v) { return put(&v, 4); }
    bool write(int64_t v) { return put(&v, 8); }
    bool write(uint64_t v) { return put(&v, 8); }
    bool write(float v) { return put(&v, 4); }
    bool write(double v) { return put(&v, 8); }
    bool write(bool) = delete;  // no encoding of its own
    // A text: one length byte up to 254, else 255 and a 32-bit length; then the characters.
    // A null pointer is the single byte 0; a std::string stops at its first zero byte.
    bool write(const char* text);
    bool write(const std::string& text) { return write(text.c_str()); }
    // A raw block: the bytes alone.
    bool write(const void* bytes, uint32_t len) { return put(bytes, len); }
    bool write(const binbuffer& buffer);
    bool write(const xdate& v) { return write(v.get_date()); }
    bool write(const xtime& v) { return write(v.get_time()); }
    bool write(const xdatetime& v) { return write(v.get_date()) && write(v.get_time()); }

    uint32_t len() const { return m_len; }
    const unsigned char* buffer() const { return m_bytes; }
    void clear() { m_len = 0; }
    binbuffer to_binbuffer() const;

protected:
    bool _ensure_capacity(uint64_t needed);

private:
    bool put(const void* bytes, uint64_t n);

    unsigned char* m_bytes = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_len = 0;
};

// Reads what binwriter writes. Every read checks what is left before it moves, so a
// length from outside can never carry the position past the end; the first failed read
// marks the reader overflowed and every later read fails too.
class binreader {
public:
    static const uint32_t npos;

    binreader(const void* bytes, uint32_t len) { reset(bytes, len); }
    binreader(const binreader& other) = default;
    binreader& operator=(const binreader& other) = default;
    virtual ~binreader() = default;

    void reset(const void* bytes, uint32_t len);

    bool read(char& v) { return take(&v, 1); }
    bool read(signed char& v) { return take(&v, 1); }
    bool read(unsigned char& v) { return take(&v, 1); }
    bool read(int16_t& v) { return take(&v, 2); }
    bool read(uint16_t& v) { return take(&v, 2); }
    bool read(int32_t& v) { return take(&v, 4); }
    bool read(uint32_t& v) { return take(&v, 4); }
    bool read(int64_t& v) { return take(&v, 8); }
    bool read(uint64_t& v) { return take(&v, 8); }
    bool read(float& v) { return take(&v, 4); }
    bool read(double& v) { return take(&v, 8); }
    bool read(bool&) = delete;
    bool read(std::string& text);
    bool read(binbuffer& buffer);
    bool read(void* dest, uint32_t len);
    bool read(xdate& v);
    bool read(xtime& v);
    bool read(xdatetime& v);
    // Points at the next n bytes and moves past them; null when they are not all there
    // (and for n = 0, without moving).
    const unsigned char* read_buffer(uint32_t n);

    bool overflow() const { return m_overflow; }
    uint32_t unread_size() const { return m_overflow ? 0 : m_len - m_pos; }
    uint32_t get_pos() const { return m_pos; }
    const unsigned char* buffer() const { return m_bytes; }

private:
    const unsigned char* advance(uint32_t n);
    bool take(void* dest, uint32_t n);

    const unsigned char* m_bytes = nullptr;
    uint32_t m_len = 0;
    uint32_t m_pos = 0;
    bool m_overflow = false;
};

}  // namespace qen
