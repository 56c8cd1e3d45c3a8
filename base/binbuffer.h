#pragma once
// A reference-counted byte block shared by copying: record-set images, packet bodies
// and file contents travel between libraries in it.
#include <atomic>
#include <cstdint>
#include <string>

namespace qen {

class binbuffer {
public:
    binbuffer() = default;
    // A block of `size` zero bytes; an empty buffer when the memory cannot be had.
    explicit binbuffer(uint32_t size);
    // A block of `size` bytes that are not cleared first, for a caller that writes every byte
    // it will read (a frame, a received block, a decompressed body); empty when the memory
    // cannot be had.
    static binbuffer uninitialized(uint32_t size);
    binbuffer(const binbuffer& other);
    binbuffer(binbuffer&& other) noexcept;
    binbuffer& operator=(const binbuffer& other);
    binbuffer& operator=(binbuffer&& other) noexcept;
    ~binbuffer();

    // A new block of n bytes holding the old bytes as far as they fit; other holders keep
    // the old block. False (buffer unchanged) when the memory cannot be had.
    bool resize(uint32_t n);
    // Cuts the block to its first n bytes in place, giving the rest back to the allocator; for
    // the one holder of a block that was made larger than it turned out to need. False (buffer
    // unchanged) when the block is shared or n is not below the size.
    bool shrink(uint32_t n);
    uint32_t size() const { return m_block ? m_block->size : 0; }
    // The shared bytes: writes are seen by every holder of the block.
    unsigned char* data() const { return m_block ? m_block->bytes() : nullptr; }
    std::string to_string() const;

private:
    // The count and size, then the bytes, in one allocation.
    struct block {
        std::atomic<int32_t> refs;
        uint32_t size;
        unsigned char* bytes() { return reinterpret_cast<unsigned char*>(this + 1); }
        static block* make(uint32_t size, bool zeroed);
    };
    void release();

    block* m_block = nullptr;
};

}  // namespace qen
