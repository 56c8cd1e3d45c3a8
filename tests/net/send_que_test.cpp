/*
 * Drives the send queue without sockets: the tests push buffers, take the place of the socket with
 * a post callback and report completions by hand through sent(). They check how buffers are joined
 * into batches, that one send is in flight at a time, and when the next batch follows, either on a
 * completion or within the same call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/send_que.h"
#include "net_fixture.h"

using namespace net_test;
using qen::net::send_que;

namespace {

// Each buffer gets its own letter, so a wrong order shows in the text. The letters restart at 'a'
// on every call: sizes 100 and 200 give 100 times 'a', then 200 times 'b'.
std::vector<qen::binbuffer> buffers_of(const std::vector<std::size_t>& sizes) {
    std::vector<qen::binbuffer> out;
    char fill = 'a';
    for (const std::size_t n : sizes) out.push_back(buffer_of(std::string(n, fill++)));
    return out;
}

// Records the posts; a post is taken, to complete later, unless told otherwise.
struct post_log {
    std::vector<std::pair<std::string, std::uint32_t>> posts;  // buffer text, offset
    // The callback's third argument for each post: whether it may report the send as finished at
    // once.
    std::vector<bool> may_finish;
    send_que::post_result result = send_que::post_result::pending;
    send_que::post_fn fn() {
        // Holds a pointer to this log, so the log must outlive the function.
        return [this](const qen::binbuffer& b, std::uint32_t offset, bool finish) {
            posts.emplace_back(text(b), offset);
            may_finish.push_back(finish);
            // A finished result is given just where the queue allows it and becomes pending
            // otherwise; pending and failed pass through unchanged.
            return finish || result != send_que::post_result::finished ? result : send_que::post_result::pending;
        };
    }
};

}  // namespace

TEST(SendQueue, BatchesStayWithin16384BytesAndALargerBufferGoesAlone) {
    struct Case {
        const char* name;
        std::vector<std::size_t> queued;
        std::vector<std::size_t> batches;
    } cases[] = {
        {"three of 10000 go one by one", {10000, 10000, 10000}, {10000, 10000, 10000}},
        {"8000 and 8384 fill one batch", {8000, 8384}, {16384}},
        {"8000 and 8385 do not", {8000, 8385}, {8000, 8385}},
        {"small buffers are joined", {100, 200, 300}, {600}},
        {"a buffer over a batch goes alone, not blocking the queue", {100, 40000, 100, 100}, {100, 40000, 200}},
        {"empty buffers are skipped", {0, 5, 0}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        send_que queue;
        const auto buffers = buffers_of(c.queued);
        std::string all;
        for (const auto& b : buffers) all += text(b);
        queue.push(buffers);
        std::string batched;
        std::vector<std::size_t> sizes;
        // An empty batch means that the queue has run dry, which is why empty buffers must be
        // skipped: one handed out as a batch would end this loop early.
        for (qen::binbuffer b = queue.pop_batch(); b.size(); b = queue.pop_batch()) {
            sizes.push_back(b.size());
            batched += text(b);
        }
        EXPECT_EQ(sizes, c.batches);
        EXPECT_EQ(batched, all) << "in order, every byte once";
        EXPECT_TRUE(queue.empty());
    }
}

TEST(SendQueue, OneSendInFlightItsRestAndTheNextBatchFollowTheCompletion) {
    send_que queue;
    post_log log;
    // Together 20000 bytes, over the 16384 of a batch, so they go as two sends.
    queue.push(buffers_of({10000, 10000}));
    EXPECT_TRUE(queue.send_if_sendable(log.fn()));
    EXPECT_TRUE(queue.send_if_sendable(log.fn())) << "in flight: nothing more is posted";
    ASSERT_EQ(log.posts.size(), 1u);
    const qen::binbuffer first = buffer_of(log.posts[0].first);

    // 4000 of 10000 bytes went out, so the same buffer is posted again from offset 4000. The next
    // completion brings it to 4000 + 6000 = 10000 and the second buffer follows.
    EXPECT_TRUE(queue.sent(first, 0, 4000, log.fn())) << "a partial send posts its rest";
    ASSERT_EQ(log.posts.size(), 2u);
    EXPECT_EQ(log.posts[1].second, 4000u);
    EXPECT_TRUE(queue.sent(first, 4000, 6000, log.fn())) << "done: the next batch goes";
    ASSERT_EQ(log.posts.size(), 3u);
    EXPECT_EQ(log.posts[2], std::make_pair(std::string(10000, 'b'), 0u));

    // A post that fails reports it and frees the queue for the owner's next try.
    log.result = send_que::post_result::failed;
    queue.push(buffers_of({10}));
    EXPECT_FALSE(queue.sent(buffer_of(log.posts[2].first), 0, 10000, log.fn()));
    log.result = send_que::post_result::pending;
    queue.push(buffers_of({20}));
    EXPECT_TRUE(queue.send_if_sendable(log.fn()));
    // 20 bytes and not 30: the 10-byte buffer whose post failed is not queued again.
    EXPECT_EQ(log.posts.back().first, std::string(20, 'a'));

    queue.clear();
    EXPECT_TRUE(queue.empty());
    queue.push(buffers_of({30}));
    const std::size_t before = log.posts.size();
    EXPECT_TRUE(queue.send_if_sendable(log.fn())) << "a clear forgets the send in flight";
    // The count is needed because send_if_sendable also returns true when it posts nothing behind
    // a send in flight.
    EXPECT_EQ(log.posts.size(), before + 1);
}

TEST(SendQueue, FullBatchesThatGoOutAtOnceAreFollowedOnTheSendingThread) {
    // A full batch that the socket takes at once needs no completion: the next batch follows
    // in the same call. A smaller batch always waits for its completion, so that small buffers
    // queued meanwhile join the next batch.
    send_que queue;
    post_log log;
    log.result = send_que::post_result::finished;
    queue.push(buffers_of({20000, 16384, 100, 200}));
    EXPECT_TRUE(queue.send_if_sendable(log.fn()));
    ASSERT_EQ(log.posts.size(), 3u);
    // 20000 goes alone and 16384 fills a batch, so both may finish at once; 100 + 200 = 300 is
    // below a full batch and has to wait for its completion.
    EXPECT_EQ(log.may_finish, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(log.posts[2].first, std::string(100, 'c') + std::string(200, 'd'));
    EXPECT_TRUE(queue.in_flight()) << "the small batch's completion is to come";
    queue.push(buffers_of({5}));
    EXPECT_TRUE(queue.send_if_sendable(log.fn()));
    EXPECT_EQ(log.posts.size(), 3u) << "queued behind the send in flight";
    EXPECT_TRUE(queue.sent(buffer_of(log.posts[2].first), 0, 300, log.fn()));
    EXPECT_EQ(log.posts.size(), 4u);
    EXPECT_EQ(log.posts[3].first, std::string(5, 'a'));
}

TEST(SendQueue, ABufferQueuedAsTheLastSendEndsIsNotLeftForTheWatchStep) {
    // The sender that frees the queue looks again: a buffer that came after its last pop, and
    // saw the send in flight, goes out at once.
    send_que queue;
    bool pushed = false;
    std::vector<std::string> posted;
    const send_que::post_fn post = [&](const qen::binbuffer& b, std::uint32_t, bool) {
        posted.push_back(text(b));
        // Pushes once; otherwise every post would queue another buffer and the outer call would
        // not end.
        if (!pushed) {
            pushed = true;
            queue.push(buffers_of({16384}));  // arrives while this send is in flight
            // Called from inside a post, so the queue must accept push and send_if_sendable there.
            // It returns true without posting, and the outer call picks the new buffer up.
            EXPECT_TRUE(queue.send_if_sendable([](const qen::binbuffer&, std::uint32_t, bool) {
                ADD_FAILURE() << "a second sender while one is in flight";
                return send_que::post_result::failed;
            }));
        }
        return send_que::post_result::finished;
    };
    queue.push(buffers_of({16384}));
    EXPECT_TRUE(queue.send_if_sendable(post));
    EXPECT_EQ(posted.size(), 2u);
    // Both posts finished at once, so no completion is awaited.
    EXPECT_FALSE(queue.in_flight());
    EXPECT_TRUE(queue.empty());
}
