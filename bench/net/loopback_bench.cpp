// Loopback throughput: messages from a client to a listener through the whole transport
// (framing, send batches, completion port, reassembly), against a plain TCP socket pair
// carrying the same payload bytes, each alone and side by side in one iteration. The payloads
// do not compress, so both move as many bytes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "net/wsock_listener.h"

namespace {

constexpr std::size_t kTotalBytes = 64u << 20;

qen::binbuffer noise(std::size_t size) {
    std::mt19937 random(3);
    qen::binbuffer b(static_cast<std::uint32_t>(size));
    for (std::size_t i = 0; i < size; ++i) b.data()[i] = static_cast<unsigned char>(random());
    return b;
}

std::uint16_t bound_port(int s) {
    sockaddr_in a{};
    socklen_t n = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n);
    return ntohs(a.sin_port);
}

class counting_listener : public qen::net::wsock_listener {
public:
    using wsock_listener::wsock_listener;
    ~counting_listener() override { stop(); }
    void process_request(std::uint32_t, const qen::net::packetinfo_t&, const qen::binbuffer& payload) override {
        std::lock_guard lock(m_mutex);
        m_bytes += payload.size();
        if (m_bytes >= m_target) m_done.notify_all();
    }
    void expect(std::size_t bytes) {
        std::lock_guard lock(m_mutex);
        m_bytes = 0;
        m_target = bytes;
    }
    bool wait() {
        std::unique_lock lock(m_mutex);
        return m_done.wait_for(lock, std::chrono::seconds(60), [&] { return m_bytes >= m_target; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::size_t m_bytes = 0;
    std::size_t m_target = 0;
};

// A client and a listener of the transport on one loopback connection.
class transport_pair {
public:
    transport_pair() {
        // Port 0: the listener takes the port the system gives it, and the client that port.
        listener = std::make_shared<counting_listener>(&manager);
        listener->set_address("127.0.0.1", 0);
        std::shared_ptr<qen::net::comm_service> a = listener;
        manager.add_service(a);
        manager.start_all();
        client = std::make_shared<qen::net::wsock_client>(&manager);
        client->set_connect("127.0.0.1", listener->get_port(), false, 0);
        std::shared_ptr<qen::net::comm_service> b = client;
        manager.add_service(b);
        manager.start_one(b->svid());
        for (int i = 0; i < 500 && !client->is_connected(0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    ~transport_pair() { manager.stop_all(); }
    bool connected() { return client->is_connected(0); }

    // Sends `total` bytes as messages of the payload's size; false when they do not all arrive.
    bool move(const qen::binbuffer& payload, std::size_t total) {
        const std::size_t messages = total / payload.size();
        listener->expect(messages * payload.size());
        for (std::size_t m = 0; m < messages; ++m) {
            client->send_packet(0, {0x00020201, static_cast<std::uint32_t>(m), 0}, payload, true);
        }
        return listener->wait();
    }

private:
    qen::net::wsock_comm_manager manager;
    std::shared_ptr<counting_listener> listener;
    std::shared_ptr<qen::net::wsock_client> client;
};

// Two plain sockets on one loopback connection, the same bytes written in blocks of the
// payload's size by one thread and read by another.
class raw_pair {
public:
    raw_pair() {
        server = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(server, 1);
        a.sin_port = htons(bound_port(server));
        writer = ::socket(AF_INET, SOCK_STREAM, 0);
        ::connect(writer, reinterpret_cast<sockaddr*>(&a), sizeof a);
        reader = ::accept(server, nullptr, nullptr);
    }
    ~raw_pair() {
        ::close(writer);
        ::close(reader);
        ::close(server);
    }

    void move(const qen::binbuffer& block, std::size_t total) {
        std::thread reading([&] {
            std::vector<char> in(16384);
            for (std::size_t got = 0; got < total;) {
                const ssize_t n = ::recv(reader, in.data(), in.size(), 0);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
        });
        for (std::size_t sent = 0; sent < total; sent += block.size()) {
            for (std::size_t at = 0; at < block.size();) {
                const ssize_t n = ::send(writer, block.data() + at, block.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
        }
        reading.join();
    }

private:
    int server = -1, writer = -1, reader = -1;
};

double seconds_of(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LoopbackTransport(benchmark::State& state) {
    const qen::binbuffer payload = noise(static_cast<std::size_t>(state.range(0)));
    const std::size_t total = kTotalBytes / payload.size() * payload.size();
    transport_pair pair;
    if (!pair.connected()) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        if (!pair.move(payload, total)) state.SkipWithError("messages lost");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (total / payload.size())));
}

void BM_LoopbackRawSocket(benchmark::State& state) {
    const qen::binbuffer block = noise(static_cast<std::size_t>(state.range(0)));
    const std::size_t total = kTotalBytes / block.size() * block.size();
    raw_pair pair;
    for (auto _ : state) pair.move(block, total);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (total / block.size())));
}

// The two side by side: each iteration moves the same bytes through a raw socket pair, then
// through the transport, so that both meet the same load; "ratio" is the transport's time over
// the raw sockets' (the iteration time is the transport's).
void BM_LoopbackTransportAgainstRaw(benchmark::State& state) {
    const qen::binbuffer payload = noise(static_cast<std::size_t>(state.range(0)));
    const std::size_t total = kTotalBytes / payload.size() * payload.size();
    transport_pair transport;
    raw_pair raw;
    if (!transport.connected()) {
        state.SkipWithError("no connection");
        return;
    }
    double raw_seconds = 0, transport_seconds = 0;
    for (auto _ : state) {
        const double r = seconds_of([&] { raw.move(payload, total); });
        bool arrived = true;
        const double t = seconds_of([&] { arrived = transport.move(payload, total); });
        if (!arrived) state.SkipWithError("messages lost");
        state.SetIterationTime(t);
        raw_seconds += r;
        transport_seconds += t;
    }
    state.counters["raw_ms"] = benchmark::Counter(raw_seconds * 1000, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = raw_seconds > 0 ? transport_seconds / raw_seconds : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
}

}  // namespace

BENCHMARK(BM_LoopbackTransport)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackRawSocket)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackTransportAgainstRaw)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseManualTime();
