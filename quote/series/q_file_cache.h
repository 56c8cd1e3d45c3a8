// A market's in-memory copy of one of its files, with the CRC-64 that tells a requester
// whether its own copy is current.
#pragma once

#include <cstdint>
#include <string>

#include "base/binbuffer.h"
#include "base/lock.h"

class q_file_cache {
public:
    // False (no change) without data.
    bool set(uint32_t length, const void* data);
    // False when the file cannot be read or is empty.
    bool load(const std::string& path);
    void clear();
    bool is_empty() const;
    qen::binbuffer get_content() const;
    uint64_t get_crc() const;

private:
    mutable qen::lock::rwlock m_lock;
    qen::binbuffer m_content;
    uint64_t m_crc = 0;
};
