/*
 * Implements a byte buffer whose copies share one counted block. Copying adds a reference, moving
 * hands it over, and release frees the block with its last holder. Resizing goes to a fresh block,
 * while shrinking works in place and therefore needs a sole holder. A size of zero is held as a
 * null block.
 */
#include "base/binbuffer.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace qen {

binbuffer::block* binbuffer::block::make(uint32_t size, bool zeroed)
{
    void* memory = zeroed ? std::calloc(1, sizeof(block) + size) : std::malloc(sizeof(block) + size);
    if (!memory)
        return nullptr;
    block* b = new (memory) block;
    b->refs.store(1, std::memory_order_relaxed);
    b->size = size;
    return b;
}

binbuffer::binbuffer(uint32_t size)
{
    if (size != 0)
        m_block = block::make(size, true);
}

binbuffer binbuffer::uninitialized(uint32_t size)
{
    binbuffer out;
    if (size != 0)
        out.m_block = block::make(size, false);
    return out;
}

binbuffer::binbuffer(const binbuffer& other) : m_block(other.m_block)
{
    if (m_block)
        m_block->refs.fetch_add(1, std::memory_order_relaxed);
}

binbuffer::binbuffer(binbuffer&& other) noexcept : m_block(other.m_block)
{
    other.m_block = nullptr;
}

binbuffer& binbuffer::operator=(const binbuffer& other)
{
    // Buffers that already share a block, self-assignment included, need no change. Otherwise the
    // new reference is taken before the old one is dropped.
    if (m_block != other.m_block) {
        if (other.m_block)
            other.m_block->refs.fetch_add(1, std::memory_order_relaxed);
        release();
        m_block = other.m_block;
    }
    return *this;
}

binbuffer& binbuffer::operator=(binbuffer&& other) noexcept
{
    if (this != &other) {
        release();
        m_block = other.m_block;
        other.m_block = nullptr;
    }
    return *this;
}

binbuffer::~binbuffer()
{
    release();
}

void binbuffer::release()
{
    // The old count 1 marks the last holder. The block was built by placement new in malloc or
    // calloc memory, so it is destroyed and freed in two steps.
    if (m_block && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        m_block->~block();
        std::free(m_block);
    }
    m_block = nullptr;
}

bool binbuffer::resize(uint32_t n)
{
    if (n == size())
        return true;
    if (n == 0) {
        release();
        return true;
    }
    block* fresh = block::make(n, true);
    if (!fresh)
        return false;
    // Growing from 4 to 6 bytes copies 4 and leaves two zeros; cutting 6 to 4 copies the first 4.
    // The old block must stay until this is done.
    if (m_block)
        std::memcpy(fresh->bytes(), m_block->bytes(), n < m_block->size ? n : m_block->size);
    release();
    m_block = fresh;
    return true;
}

bool binbuffer::shrink(uint32_t n)
{
    // realloc may move the block, which would leave other holders pointing at freed memory, hence
    // the count of 1.
    if (!m_block || n == 0 || n >= m_block->size || m_block->refs.load(std::memory_order_acquire) != 1)
        return false;
    // Shrinking keeps the bytes in place; a block allocator that moves them anyway keeps them too.
    void* kept = std::realloc(m_block, sizeof(block) + n);
    if (!kept)
        return false;
    m_block = static_cast<block*>(kept);
    m_block->size = n;
    return true;
}

std::string binbuffer::to_string() const
{
    // The length is passed along, so zero bytes inside the block do not end the string.
    return m_block ? std::string(reinterpret_cast<const char*>(m_block->bytes()), m_block->size) : std::string();
}

}  // namespace qen
