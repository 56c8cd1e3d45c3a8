#include "net/tcp_packet.h"

#include <snappy-c.h>

#include <algorithm>
#include <cstring>
#include <functional>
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

namespace {

// The payload as the frames carry it: compressed when longer than 128 bytes and the
// compression succeeds, else as given; the flags with bit 0 saying which.
struct wire_payload {
    const unsigned char* bytes = nullptr;
    std::size_t size = 0;
    std::uint16_t flags = 0;
};

wire_payload prepare_payload(const packetinfo_t& info, const void* data, unsigned size) {
    wire_payload out;
    out.bytes = static_cast<const unsigned char*>(data);
    out.size = out.bytes ? size : 0;
    bool compressed = false;
    if (out.size > tcp_packet::kCompressAbove) {
        std::size_t packed_size = snappy_max_compressed_length(out.size);
        char* packed = compose_scratch(packed_size);
        if (packed && snappy_compress(reinterpret_cast<const char*>(out.bytes), out.size, packed, &packed_size) ==
                          SNAPPY_OK) {
            out.bytes = reinterpret_cast<const unsigned char*>(packed);
            out.size = packed_size;
            compressed = true;
        }
    }
    out.flags = static_cast<std::uint16_t>((info.flags & ~tcp_packet::kCompressedFlag) |
                                           (compressed ? tcp_packet::kCompressedFlag : 0));
    return out;
}

void write_header(unsigned char* f, const packetinfo_t& info, std::uint16_t flags, std::uint8_t index,
                  std::uint32_t piece, bool last) {
    f[0] = kMagic0;
    f[1] = kMagic1;
    put16(f + 2, static_cast<std::uint16_t>(piece + tcp_packet::kHeaderSize));
    put32(f + 4, info.id);
    put32(f + 8, info.seq);
    f[12] = static_cast<unsigned char>(index | (last ? tcp_packet::kLastFragment : 0));
    put16(f + 13, flags);
}

// Frames of a payload: at least one, an empty payload included.
std::size_t frame_count(std::size_t payload) {
    return payload == 0 ? 1 : (payload + tcp_packet::kMaxFramePayload - 1) / tcp_packet::kMaxFramePayload;
}

// Writes the frames of the payload back to back from `out`, which has room for them all.
void write_frames(const packetinfo_t& info, const wire_payload& payload, unsigned char* out,
                  const std::function<unsigned char*(std::uint32_t frame_bytes)>& next_frame) {
    const unsigned char* source = payload.bytes;
    std::size_t left = payload.size;
    std::uint8_t index = 1;
    unsigned char* f = out;
    do {
        const auto len = static_cast<std::uint32_t>(std::min<std::size_t>(left, tcp_packet::kMaxFramePayload));
        if (next_frame) f = next_frame(len + tcp_packet::kHeaderSize);
        if (!f) return;
        write_header(f, info, payload.flags, index, len, len == left);
        copy_in_chunks(f + tcp_packet::kHeaderSize, source, len);
        f += tcp_packet::kHeaderSize + len;
        index = next_index(index);
        source += len;
        left -= len;
    } while (left > 0);
}

// Writes the headers of a message whose frames lie back to back at `out` with their pieces
// already in place.
void write_headers(const packetinfo_t& info, const wire_payload& payload, unsigned char* out) {
    std::size_t left = payload.size;
    std::uint8_t index = 1;
    unsigned char* f = out;
    do {
        const auto len = static_cast<std::uint32_t>(std::min<std::size_t>(left, tcp_packet::kMaxFramePayload));
        write_header(f, info, payload.flags, index, len, len == left);
        f += tcp_packet::kHeaderSize + len;
        index = next_index(index);
        left -= len;
    } while (left > 0);
}

}  // namespace

void tcp_packet::compose(const packetinfo_t& info, const void* data, unsigned size, std::vector<binbuffer>& frames) {
    frames.clear();
    const wire_payload payload = prepare_payload(info, data, size);
    frames.reserve(frame_count(payload.size));
    bool failed = false;
    write_frames(info, payload, nullptr, [&](std::uint32_t frame_bytes) -> unsigned char* {
        binbuffer frame = binbuffer::uninitialized(frame_bytes);  // header and body are all written
        failed = failed || !frame.data();
        if (failed) return nullptr;
        frames.push_back(std::move(frame));
        return frames.back().data();
    });
    if (failed) frames.clear();
}

binbuffer tcp_packet::compose_message(const packetinfo_t& info, const void* data, unsigned size) {
    const auto* source = static_cast<const unsigned char*>(data);
    const std::size_t length = source ? size : 0;
    if (length > kCompressAbove) {
        // Compressed straight into the message, behind room for the first header; the pieces
        // after the first then move up to make room for theirs. The bytes are those compose()
        // gives.
        const std::size_t bound = snappy_max_compressed_length(length);
        const std::uint64_t room = bound + std::uint64_t{kHeaderSize} * frame_count(bound);
        binbuffer message = room <= UINT32_MAX ? binbuffer::uninitialized(static_cast<std::uint32_t>(room)) : binbuffer();
        std::size_t packed = bound;
        if (message.data() &&
            snappy_compress(reinterpret_cast<const char*>(source), length,
                            reinterpret_cast<char*>(message.data() + kHeaderSize), &packed) == SNAPPY_OK) {
            const std::size_t frames = frame_count(packed);
            unsigned char* m = message.data();
            for (std::size_t i = frames - 1; i > 0; --i) {
                const std::size_t piece = std::min<std::size_t>(kMaxFramePayload, packed - i * kMaxFramePayload);
                std::memmove(m + i * kMaxFrame + kHeaderSize, m + kHeaderSize + i * kMaxFramePayload, piece);
            }
            wire_payload placed;
            placed.size = packed;
            placed.flags = static_cast<std::uint16_t>(info.flags | kCompressedFlag);
            write_headers(info, placed, m);
            const std::uint32_t used = static_cast<std::uint32_t>(packed + kHeaderSize * frames);
            if (used < message.size()) message.shrink(used);
            return message;
        }
    }
    const wire_payload payload = prepare_payload(info, data, size);
    const std::uint64_t total = payload.size + std::uint64_t{kHeaderSize} * frame_count(payload.size);
    if (total > UINT32_MAX) return binbuffer();
    binbuffer message = binbuffer::uninitialized(static_cast<std::uint32_t>(total));  // every byte is written
    if (message.data()) write_frames(info, payload, message.data(), nullptr);
    return message;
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

// How many of the next received bytes complete the frame the cache begins with: up to its
// header while that is not whole, then up to its end; 0 when the cache holds no frame start.
std::size_t tcp_packet::bytes_to_complete_frame() const {
    const std::size_t held = m_cache->unread();
    const unsigned char* bytes = m_cache->unread_data();
    if (held == 0) return 0;
    if (bytes[0] != kMagic0 || (held > 1 && bytes[1] != kMagic1)) return 0;
    if (held < kHeaderSize) return kHeaderSize - held;
    const std::uint16_t length = get16(bytes + 2);
    return length >= kHeaderSize && length <= kMaxFrame && length > held ? length - held : 0;
}

void tcp_packet::receive(const void* data, unsigned long len,
                         const std::function<bool(const packetinfo_t& info, const binbuffer& payload)>& deliver) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t left = bytes ? len : 0;
    binbuffer payload;
    packetinfo_t info;
    for (;;) {
        bool lent = false;
        {
            lock::scoped_lock hold(m_lock);
            lent = m_cache->lend(bytes, left);
            if (!lent) {
                // The cache holds the start of a frame from an earlier block: only the bytes that
                // complete it are copied, and the block's frames after it are read in place.
                const std::size_t take = std::min(left, bytes_to_complete_frame());
                const std::size_t copied = take ? take : left;
                push(bytes, copied);
                bytes += copied;
                left -= copied;
            }
        }
        bool delivering = true;
        while (delivering && pop(payload, info)) delivering = deliver(info, payload);
        lock::scoped_lock hold(m_lock);
        if (lent) {
            std::size_t rest = 0;
            const unsigned char* unread = m_cache->unlend(rest);
            if (rest) push(unread, rest);
            return;
        }
        if (!delivering || left == 0) {
            if (left) push(bytes, left);
            return;
        }
    }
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
