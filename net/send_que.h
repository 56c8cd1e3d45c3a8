// The buffers a connection has queued for sending, and the one send it may have in flight.
// Buffers go out in batches of at most 16384 bytes copied into one buffer; a single buffer
// larger than a batch goes out alone.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "base/binbuffer.h"
#include "base/lock.h"

namespace qen::net {

class send_que {
public:
    static constexpr std::uint32_t kBatchBytes = 16384;

    // How a posted send went: not posted; posted, its completion to come; or gone out whole
    // at once, with no completion to come.
    enum class post_result { failed, pending, finished };
    // Posts a send of buffer from offset. With may_finish, a send that goes out whole at once
    // may come back finished; without it, it always comes back as a completion.
    using post_fn = std::function<post_result(const binbuffer& buffer, std::uint32_t offset, bool may_finish)>;

    send_que() = default;
    send_que(const send_que&) = delete;
    send_que& operator=(const send_que&) = delete;

    // Empty buffers are skipped.
    void push(const binbuffer& buffer);
    void push(const std::vector<binbuffer>& buffers);
    // Takes the next batch from the head: buffers in order while the total stays within
    // kBatchBytes, or one larger buffer alone. Empty when nothing is queued.
    binbuffer pop_batch();
    // Empties the queue and forgets a send in flight.
    void clear();
    bool empty();
    // Whether a send is in flight: its completion goes on with the queue.
    bool in_flight() const { return m_idle.load() == 0; }

    // Posts the next batch unless a send is in flight. A full batch (kBatchBytes or more) that
    // goes out at once is followed by the next batch on this thread; a smaller one waits for
    // its completion, so that small buffers queued meanwhile join into the next batch. True
    // when nothing needed posting; false when a post failed (the batch is lost and the caller
    // closes the connection).
    bool send_if_sendable(const post_fn& post);
    // A send of buffer from offset has moved bytes: posts its rest, or the next batch once
    // it is done. False when a post failed.
    bool sent(const binbuffer& buffer, std::uint32_t offset, std::uint32_t bytes, const post_fn& post);

private:
    lock::spin_lock m_lock;
    std::deque<binbuffer> m_buffers;
    std::atomic<std::int32_t> m_idle{1};  // 1: no send in flight
};

}  // namespace qen::net
