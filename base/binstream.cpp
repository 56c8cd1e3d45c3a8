/*
 * Encodes values into one growing byte array and decodes them from memory that the reader neither
 * copies nor frees. Writes end in put, which gets its room from _ensure_capacity before it copies;
 * reads move the position through advance, which checks the bytes left. Both sides must agree on
 * length prefixes and field order, so a changed write needs the same change in its read.
 */
#include "base/binstream.h"

#include <bit>
#include <cstdlib>
#include <cstring>

static_assert(std::endian::native == std::endian::little, "streams copy little-endian values as they lie");

namespace qen {

const uint32_t binwriter::npos = 0xFFFFFFFFu;
const uint32_t binreader::npos = 0xFFFFFFFFu;

namespace {
constexpr uint64_t k_big_step = 262144;

// Up to 262144 the next step of the ladder is taken, beyond it the next multiple of 262144: 5000
// gives 16384, 300000 gives 524288.
uint64_t grown_capacity(uint64_t needed)
{
    for (uint64_t step : {1024u, 4096u, 16384u, 65536u, 262144u})
        if (step >= needed)
            return step;
    return (needed + k_big_step - 1) / k_big_step * k_big_step;
}
}  // namespace

// ---- binwriter ----

binwriter::binwriter(uint32_t capacity)
{
    if (capacity != 0) {
        m_bytes = static_cast<unsigned char*>(std::malloc(capacity));
        if (m_bytes)
            m_capacity = capacity;
    }
}

binwriter::~binwriter()
{
    std::free(m_bytes);
}

bool binwriter::_ensure_capacity(uint64_t needed)
{
    if (needed <= m_capacity)
        return true;
    const uint64_t capacity = grown_capacity(needed);
    // Rounding can pass 32 bits although the need does not, so the largest capacity granted is
    // 4294705152.
    if (capacity > UINT32_MAX)
        return false;
    void* grown = std::realloc(m_bytes, capacity);
    if (!grown)
        return false;
    m_bytes = static_cast<unsigned char*>(grown);
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
}

bool binwriter::put(const void* bytes, uint64_t n)
{
    if (n == 0)
        return true;
    if (!bytes || !_ensure_capacity(m_len + n))
        return false;
    std::memcpy(m_bytes + m_len, bytes, n);
    m_len += static_cast<uint32_t>(n);
    return true;
}

bool binwriter::write(const char* text)
{
    if (!text)
        return write(static_cast<unsigned char>(0));
    const size_t n = std::strlen(text);
    if (n > UINT32_MAX)
        return false;
    // Room for the prefix and the characters is secured first, so a short text that fails adds
    // nothing. 254 characters take 255 bytes, 255 take 260.
    if (n <= 254) {
        if (!_ensure_capacity(uint64_t{m_len} + 1 + n))
            return false;
        write(static_cast<unsigned char>(n));
    } else if (!write(static_cast<unsigned char>(255)) || !write(static_cast<uint32_t>(n))) {
        return false;
    }
    return put(text, n);
}

bool binwriter::write(const binbuffer& buffer)
{
    // One reservation covers the 4-byte length and the block, so a failure here leaves no length
    // without its bytes.
    if (!_ensure_capacity(uint64_t{m_len} + 4 + buffer.size()))
        return false;
    return write(buffer.size()) && put(buffer.data(), buffer.size());
}

binbuffer binwriter::to_binbuffer() const
{
    binbuffer out(m_len);
    if (m_len != 0 && out.size() == m_len)
        std::memcpy(out.data(), m_bytes, m_len);
    return out;
}

// ---- binreader ----

void binreader::reset(const void* bytes, uint32_t len)
{
    m_bytes = static_cast<const unsigned char*>(bytes);
    m_len = bytes ? len : 0;
    m_pos = 0;
    m_overflow = false;
}

const unsigned char* binreader::advance(uint32_t n)
{
    // m_pos never passes m_len, so this subtraction cannot wrap as m_pos + n could. With 10 bytes
    // and m_pos at 8, n = 3 fails and the position stays at 8.
    if (m_overflow || n > m_len - m_pos) {
        m_overflow = true;
        return nullptr;
    }
    const unsigned char* at = m_bytes + m_pos;
    m_pos += n;
    return at;
}

bool binreader::take(void* dest, uint32_t n)
{
    const unsigned char* at = advance(n);
    if (!at)
        return false;
    std::memcpy(dest, at, n);
    return true;
}

bool binreader::read(std::string& text)
{
    unsigned char short_len = 0;
    if (!read(short_len))
        return false;
    uint32_t n = short_len;
    if (short_len == 255 && !read(n))
        return false;
    if (n == 0) {
        text.clear();
        return true;
    }
    const unsigned char* at = advance(n);
    if (!at)
        return false;
    text.assign(reinterpret_cast<const char*>(at), n);
    return true;
}

bool binreader::read(binbuffer& buffer)
{
    uint32_t n = 0;
    if (!read(n))
        return false;
    if (n == 0) {
        buffer = binbuffer();
        return true;
    }
    // The length is tested before the allocation, so a huge one in a short input costs no memory,
    // and the advance below cannot return null.
    if (m_overflow || n > m_len - m_pos) {
        m_overflow = true;
        return false;
    }
    binbuffer fresh(n);
    if (fresh.size() != n)
        return false;
    std::memcpy(fresh.data(), advance(n), n);
    buffer = fresh;
    return true;
}

bool binreader::read(void* dest, uint32_t len)
{
    if (len == 0)
        return true;
    return dest && take(dest, len);
}

bool binreader::read(xdate& v)
{
    uint32_t packed = 0;
    if (!read(packed))
        return false;
    v.set_date(packed);
    return true;
}

bool binreader::read(xtime& v)
{
    uint32_t packed = 0;
    if (!read(packed))
        return false;
    v.set_time(packed);
    return true;
}

bool binreader::read(xdatetime& v)
{
    xdate date;
    xtime time;
    if (!read(date) || !read(time))
        return false;
    v = xdatetime(date, time);
    return true;
}

// The pointer aims into the memory given to reset, with no copy, so it holds only as long as that
// memory does.
const unsigned char* binreader::read_buffer(uint32_t n)
{
    return n == 0 ? nullptr : advance(n);
}

}  // namespace qen
