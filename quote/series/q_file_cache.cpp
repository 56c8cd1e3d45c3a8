/*
 * Holds one file's bytes together with their CRC-64, replaced as a pair under a write lock. The
 * copy and the CRC are made before the lock is taken, so readers wait only for the swap.
 */
#include "quote/series/q_file_cache.h"

#include <cstring>

#include "base/crc.h"
#include "quote/series/q_whole_file.h"

bool q_file_cache::set(uint32_t length, const void* data)
{
    if (!data || length == 0)
        return false;
    qen::binbuffer copy(length);
    // A buffer of another size means the allocation failed; the old content then stays.
    if (copy.size() != length)
        return false;
    std::memcpy(copy.data(), data, length);
    const uint64_t crc = qen::crc64(0, copy.data(), length);
    qen::lock::scoped_lock guard(m_lock.wlocker());
    m_content = copy;
    m_crc = crc;
    return true;
}

bool q_file_cache::load(const std::string& path)
{
    qen::binbuffer bytes;
    // An empty file fails in set, so the previous content survives it.
    return q_read_whole_file(path, bytes) && set(bytes.size(), bytes.data());
}

void q_file_cache::clear()
{
    qen::lock::scoped_lock guard(m_lock.wlocker());
    m_content = qen::binbuffer();
    m_crc = 0;
}

bool q_file_cache::is_empty() const
{
    qen::lock::scoped_lock guard(m_lock.rlocker());
    // A CRC of 0 stands for no content, as clear leaves it.
    return m_crc == 0 || m_content.size() == 0;
}

qen::binbuffer q_file_cache::get_content() const
{
    qen::lock::scoped_lock guard(m_lock.rlocker());
    return m_content;
}

uint64_t q_file_cache::get_crc() const
{
    qen::lock::scoped_lock guard(m_lock.rlocker());
    return m_crc;
}
