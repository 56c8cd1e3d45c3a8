#include "net/tcp_packet.h"

#include <snappy-c.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "net/chunked_copy.h"

namespace qen::net {

namespace {

constexpr unsigned char kMagic0 = 0x4C;  // 'L'
constexpr unsigned char kMagic1 = 0x43;  // 'C'
// A reassembly buffer larger than this is given back after its message.
constexpr std::size_t kKeptPayloadCapacity = 1u << 20;

void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

std::uint32_t get32(const unsigned char* p) {
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 | std::uint32_t{p[3]} << 24;
}

void append_in_pieces(std::vector<unsigned char>& to, const unsigned char* from, std::size_t n) {
    for (std::size_t at = 0; at < n; at += kCopyChunk) {
        to.insert(to.end(), from + at, from + std::min(n, at + kCopyChunk));
    }
}

std::uint8_t next_index(std::uint8_t index) { return index == 127 ? 0 : static_cast<std::uint8_t>(index + 1); }

// Header fields.
std::uint32_t frame_sequence(const unsigned char* f) { return get32(f + 8); }
std::uint8_t frame_index(const unsigned char* f) { return f[12] & 0x7F; }
bool frame_is_last(const unsigned char* f) { return (f[12] & tcp_packet::kLastFragment) != 0; }

packetinfo_t frame_info(const unsigned char* f) {
    packetinfo_t info;
    info.id = get32(f + 4);
    info.seq = frame_sequence(f);
    info.flags = get16(f + 13);
    return info;
}

binbuffer copy_bytes(const unsigned char* data, std::size_t size) {
    if (size == 0) return binbuffer();
    binbuffer out = binbuffer::uninitialized(static_cast<std::uint32_t>(size));
    if (out.data()) copy_in_chunks(out.data(), data, size);
    return out;
}

// The compression buffer of the calling thread, kept between messages; a buffer grown for
// a very large message is not kept.
char* compose_scratch(std::size_t size) {
    constexpr std::size_t kKept = 4u << 20;
    thread_local std::unique_ptr<char[]> scratch;
    thread_local std::size_t capacity = 0;
    if (capacity < size || capacity > std::max(size, kKept)) {
        scratch.reset(new (std::nothrow) char[size]);
        capacity = scratch ? size : 0;
    }
    return scratch.get();
}

}  // namespace

void tcp_packet::compose(const packetinfo_t& info, const void* data, unsigned size, std::vector<binbuffer>& frames) {
    frames.clear();
    const auto* source = static_cast<const unsigned char*>(data);
    std::size_t left = source ? size : 0;
    bool compressed = false;
    if (left > kCompressAbove) {
        std::size_t packed_size = snappy_max_compressed_length(left);
        char* packed = compose_scratch(packed_size);
        if (packed && snappy_compress(reinterpret_cast<const char*>(source), left, packed, &packed_size) == SNAPPY_OK) {
            source = reinterpret_cast<const unsigned char*>(packed);
            left = packed_size;
            compressed = true;
        }
    }
    const auto flags = static_cast<std::uint16_t>((info.flags & ~kCompressedFlag) | (compressed ? kCompressedFlag : 0));
    frames.reserve(left / kMaxFramePayload + 1);
    std::uint8_t index = 1;
    do {
        const auto len = static_cast<std::uint32_t>(std::min<std::size_t>(left, kMaxFramePayload));
        binbuffer frame = binbuffer::uninitialized(len + kHeaderSize);  // header and body are all written
        unsigned char* f = frame.data();
        if (!f) {
            frames.clear();
            return;
        }
        f[0] = kMagic0;
        f[1] = kMagic1;
        put16(f + 2, static_cast<std::uint16_t>(len + kHeaderSize));
        put32(f + 4, info.id);
        put32(f + 8, info.seq);
        f[12] = static_cast<unsigned char>(index | (len == left ? kLastFragment : 0));
        put16(f + 13, flags);
        copy_in_chunks(f + kHeaderSize, source, len);
        frames.push_back(std::move(frame));
        index = next_index(index);
        source += len;
        left -= len;
    } while (left > 0);
}

tcp_packet::tcp_packet(std::uint32_t max_message) : m_max_message(max_message) {}

void tcp_packet::push(const void* data, unsigned long len) {
    lock::scoped_lock hold(m_lock);
    // In 2 KB chunks, so that the cache copies each with the fast loop (see chunked_copy.h).
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t left = bytes ? len : 0;
    do {
        const std::size_t n = std::min(left, kCopyChunk);
        const std::size_t expected = m_cache->unread() + n;
        m_cache->append(bytes, n);
        if (m_cache->unread() != expected) return;  // it could not grow and was emptied: the rest goes too
        bytes += n;
        left -= n;
    } while (left > 0);
}

void tcp_packet::clear() {
    lock::scoped_lock hold(m_lock);
    m_cache = std::make_unique<_cache_t>();
    reset_message();
}

bool tcp_packet::pop(binbuffer& payload, packetinfo_t& info) {
    lock::scoped_lock hold(m_lock);
    payload = binbuffer();
    for (;;) {
        std::int64_t length = 0;
        const unsigned char* frame = m_cache->next(length);
        if (!frame) {
            if (length == -1) continue;
            return false;
        }
        const auto size = static_cast<std::uint32_t>(length);
        // A message that cannot be decompressed is lost; the frames behind it are not.
        if (accept_fragment(frame, size) && finish_message(frame, size, payload, info)) return true;
    }
}

void tcp_packet::reset_message() {
    m_in_progress = false;
    m_discarding = false;
    m_key = 0;
    m_expected = 0xFF;
    m_fragments = 0;
    m_payload.clear();
    if (m_payload.capacity() > kKeptPayloadCapacity) std::vector<unsigned char>().swap(m_payload);
}

bool tcp_packet::accept_fragment(const unsigned char* frame, std::uint32_t length) {
    const std::uint32_t sequence = frame_sequence(frame);
    if (!m_in_progress || sequence != m_key) {
        reset_message();
        m_in_progress = true;
        m_key = sequence;
    }
    if (m_discarding) {
        if (frame_is_last(frame)) reset_message();
        return false;
    }
    const std::uint8_t index = frame_index(frame);
    if (m_expected == 0xFF) {
        if (index != 1) return false;
        m_expected = 1;
    }
    if (index != m_expected) {
        reset_message();
        return false;
    }
    const std::uint32_t piece = length - kHeaderSize;
    if (std::uint64_t{m_payload.size()} + piece > m_max_message) {
        // Too large to take (or a last fragment that never comes): drop the message whole.
        const bool last = frame_is_last(frame);
        reset_message();
        if (!last) {
            m_in_progress = true;
            m_key = sequence;
            m_discarding = true;
        }
        return false;
    }
    if (m_fragments++ == 0) m_first = frame_info(frame);
    m_expected = next_index(m_expected);
    if (frame_is_last(frame) && m_fragments == 1) return true;  // taken straight from the frame
    append_in_pieces(m_payload, frame + kHeaderSize, piece);
    return frame_is_last(frame);
}

bool tcp_packet::finish_message(const unsigned char* last_frame, std::uint32_t last_length, binbuffer& payload,
                                 packetinfo_t& info) {
    const bool single = m_fragments == 1;
    const unsigned char* bytes = single ? last_frame + kHeaderSize : m_payload.data();
    const std::size_t size = single ? last_length - kHeaderSize : m_payload.size();
    info = m_first;
    bool ok = true;
    if (info.flags & kCompressedFlag) {
        std::size_t plain = 0;
        const char* packed = reinterpret_cast<const char*>(bytes);
        if (snappy_uncompressed_length(packed, size, &plain) != SNAPPY_OK || plain > m_max_message) {
            ok = false;
        } else if (plain == 0) {
            ok = snappy_validate_compressed_buffer(packed, size) == SNAPPY_OK;
        } else {
            payload = binbuffer::uninitialized(static_cast<std::uint32_t>(plain));  // filled whole or dropped
            ok = payload.data() &&
                 snappy_uncompress(packed, size, reinterpret_cast<char*>(payload.data()), &plain) == SNAPPY_OK &&
                 plain == payload.size();
        }
    } else {
        payload = copy_bytes(bytes, size);
        ok = size == 0 || payload.data();
    }
    reset_message();
    if (!ok) payload = binbuffer();
    return ok;
}

bool tcp_packet::_cache_t::find_header(const unsigned char* data, std::size_t count, std::size_t& offset) {
    offset = 0;
    if (count < kHeaderSize) return false;
    const std::size_t last_start = count - kHeaderSize;
    for (std::size_t p = 0; p <= last_start; ++p) {
        const void* hit = std::memchr(data + p, kMagic0, last_start - p + 1);
        if (!hit) break;
        p = static_cast<std::size_t>(static_cast<const unsigned char*>(hit) - data);
        if (data[p + 1] == kMagic1) {
            offset = p;
            return true;
        }
    }
    offset = count - (kHeaderSize - 1);  // a header may begin in the last 14 bytes
    return false;
}

bool tcp_packet::_cache_t::check_frame(const unsigned char* data, std::size_t count, std::size_t& length) {
    length = 0;
    if (count < kHeaderSize) return false;
    const std::uint16_t size = get16(data + 2);
    if (size < kHeaderSize || size > kMaxFrame) {
        length = 2;  // not a header: skip its magic and scan on
        return false;
    }
    if (count < size) return false;
    length = size;
    return true;
}

}  // namespace qen::net
