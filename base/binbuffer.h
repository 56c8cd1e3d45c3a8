#pragma once
// A reference-counted byte block shared by copying: record-set images, packet bodies
// and file contents travel between libraries in it.
#include <cstdint>
#include <string>

namespace qen {

class binbuffer {
public:
    binbuffer() = default;
    // A block of `size` zero bytes; an empty buffer when the memory cannot be had.
    explicit binbuffer(uint32_t size);
    binbuffer(const binbuffer& other);
    binbuffer(binbuffer&& other) noexcept;
    binbuffer& operator=(const binbuffer& other);
    binbuffer& operator=(binbuffer&& other) noexcept;
    ~binbuffer();

    // A new block of n bytes holding the old bytes as far as they fit; other holders keep
    // the old block. False (buffer unchanged) when the memory cannot be had.
    bool resize(uint32_t n);
    uint32_t size() const;
    // The shared bytes: writes are seen by every holder of the block.
    unsigned char* data() const;
    std::string to_string() const;

private:
    struct block;
    void release();

    block* m_block = nullptr;
};

}  // namespace qen
