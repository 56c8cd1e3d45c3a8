#include "net/send_que.h"

#include "net/chunked_copy.h"

namespace qen::net {

void send_que::push(const binbuffer& buffer) {
    if (buffer.size() == 0) return;
    lock::scoped_lock hold(m_lock);
    m_buffers.push_back(buffer);
}

void send_que::push(const std::vector<binbuffer>& buffers) {
    lock::scoped_lock hold(m_lock);
    for (const binbuffer& b : buffers) {
        if (b.size()) m_buffers.push_back(b);
    }
}

binbuffer send_que::pop_batch() {
    lock::scoped_lock hold(m_lock);
    if (m_buffers.empty()) return binbuffer();
    std::size_t count = 0;
    std::uint64_t total = 0;
    while (count < m_buffers.size() && total + m_buffers[count].size() <= kBatchBytes) {
        total += m_buffers[count].size();
        ++count;
    }
    // One buffer alone needs no copy; one larger than a batch is sent alone as well rather
    // than blocking the queue behind it for ever.
    if (count <= 1) {
        binbuffer head = std::move(m_buffers.front());
        m_buffers.pop_front();
        return head;
    }
    binbuffer batch = binbuffer::uninitialized(static_cast<std::uint32_t>(total));
    if (!batch.data()) return binbuffer();  // the buffers stay queued for a later try
    std::uint32_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
        copy_in_chunks(batch.data() + at, m_buffers.front().data(), m_buffers.front().size());
        at += m_buffers.front().size();
        m_buffers.pop_front();
    }
    return batch;
}

void send_que::clear() {
    std::deque<binbuffer> gone;
    lock::scoped_lock hold(m_lock);
    gone.swap(m_buffers);
    m_idle = 1;
}

bool send_que::empty() {
    lock::scoped_lock hold(m_lock);
    return m_buffers.empty();
}

bool send_que::send_if_sendable(const post_fn& post) {
    for (;;) {
        std::int32_t idle = 1;
        if (!m_idle.compare_exchange_strong(idle, 0)) return true;  // the completion goes on with the queue
        // Full batches that go out at once are followed by the next one here, on the sending
        // thread: no round through the port and no other thread woken while the socket takes
        // them.
        for (binbuffer batch = pop_batch(); batch.size() != 0; batch = pop_batch()) {
            switch (post(batch, 0, batch.size() >= kBatchBytes)) {
                case post_result::pending: return true;
                case post_result::failed: m_idle = 1; return false;
                case post_result::finished: break;
            }
        }
        m_idle = 1;
        // A buffer queued after the last pop found the send in flight and left it to this
        // thread: it goes now, not with the next watch step.
        if (empty()) return true;
    }
}

bool send_que::sent(const binbuffer& buffer, std::uint32_t offset, std::uint32_t bytes, const post_fn& post) {
    const std::uint64_t done = std::uint64_t{offset} + bytes;
    if (done < buffer.size()) {
        switch (post(buffer, static_cast<std::uint32_t>(done), buffer.size() - done >= kBatchBytes)) {
            case post_result::pending: return true;
            case post_result::failed: m_idle = 1; return false;
            case post_result::finished: break;
        }
    }
    m_idle = 1;
    return send_if_sendable(post);
}

}  // namespace qen::net
