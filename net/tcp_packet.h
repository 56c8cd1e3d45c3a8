// The frame of the market-data protocol. A message (packet identity and payload) travels as
// one or more frames of at most 16384 bytes: a 15-byte little-endian header (magic "LC",
// frame length, packet id, sequence, fragment byte, flags) and the next piece of the payload,
// which is snappy-compressed when longer than 128 bytes. The receive side finds frames in
// whatever bytes arrive, skips garbage, reassembles fragments in order and decompresses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/binbuffer.h"
#include "base/lock.h"
#include "base/pktcache.h"
#include "platform/codec/pkt/npktbase.h"

namespace qen::net {

class tcp_packet {
public:
    static constexpr std::uint32_t kHeaderSize = 15;
    static constexpr std::uint32_t kMaxFrame = 16384;
    static constexpr std::uint32_t kMaxFramePayload = kMaxFrame - kHeaderSize;
    // Payloads up to this size travel uncompressed.
    static constexpr std::uint32_t kCompressAbove = 128;
    static constexpr std::uint16_t kCompressedFlag = 0x0001;
    static constexpr std::uint8_t kLastFragment = 0x80;
    // The largest message accepted from a peer, reassembled or decompressed: a peer cannot
    // make the receiver allocate more.
    static constexpr std::uint32_t kMaxMessageBytes = 64u << 20;

    // The frames of one message, in sending order (frames is emptied first; it stays empty
    // when memory for them cannot be had).
    static void compose(const packetinfo_t& info, const void* data, unsigned size, std::vector<binbuffer>& frames);
    // The same frames back to back in one buffer, the form a connection queues: one
    // allocation and one send per message (empty when memory for it cannot be had).
    static binbuffer compose_message(const packetinfo_t& info, const void* data, unsigned size);

    explicit tcp_packet(std::uint32_t max_message = kMaxMessageBytes);
    tcp_packet(const tcp_packet&) = delete;
    tcp_packet& operator=(const tcp_packet&) = delete;

    // Appends received bytes.
    void push(const void* data, unsigned long len);
    // Push, then deliver(info, payload) for each message popped while it answers true: messages
    // are cut straight out of the received block where the cache holds nothing from before, and
    // only the block's incomplete rest is copied.
    void receive(const void* data, unsigned long len,
                 const std::function<bool(const packetinfo_t& info, const binbuffer& payload)>& deliver);
    // The next complete message, its payload decompressed; false when the bytes at hand
    // complete none. A message that fails to decompress is skipped.
    bool pop(binbuffer& payload, packetinfo_t& info);
    // Forgets unread bytes and any partial message (a new connection starts clean).
    void clear();

private:
    class _cache_t final : public packbase<unsigned char> {
    protected:
        bool find_header(const unsigned char* data, std::size_t count, std::size_t& offset) override;
        bool check_frame(const unsigned char* data, std::size_t count, std::size_t& length) override;
    };

    std::size_t bytes_to_complete_frame() const;
    // Takes one frame; true when it completes a message.
    bool accept_fragment(const unsigned char* frame, std::uint32_t length);
    // Builds the completed message; false when it cannot be decompressed.
    bool finish_message(const unsigned char* last_frame, std::uint32_t last_length, binbuffer& payload,
                        packetinfo_t& info);
    void reset_message();

    lock::spin_lock m_lock;
    // Recreated by clear(): the cache keeps no way to forget its bytes.
    std::unique_ptr<_cache_t> m_cache = std::make_unique<_cache_t>();
    std::uint32_t m_max_message;

    // The message being reassembled.
    bool m_in_progress = false;
    bool m_discarding = false;  // over the size limit: its frames are dropped up to its last
    std::uint32_t m_key = 0;    // its sequence
    std::uint8_t m_expected = 0xFF;  // next fragment index; 0xFF before the first
    packetinfo_t m_first;            // identity from its first fragment
    std::uint32_t m_fragments = 0;
    std::vector<unsigned char> m_payload;  // payload pieces of a message of several fragments
};

}  // namespace qen::net
