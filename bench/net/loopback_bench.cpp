// Loopback throughput: messages from a client to a listener through the whole transport
// (framing, send batches, completion port, reassembly), against a plain TCP socket pair
// carrying the same payload bytes. The payloads do not compress, so both move as many bytes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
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

std::uint16_t free_port() {
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const std::uint16_t port = bound_port(s);
    ::close(s);
    return port;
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

void BM_LoopbackTransport(benchmark::State& state) {
    const auto payload_size = static_cast<std::size_t>(state.range(0));
    const std::size_t messages = kTotalBytes / payload_size;
    const qen::binbuffer payload = noise(payload_size);
    qen::net::wsock_comm_manager manager;
    const std::uint16_t port = free_port();
    auto listener = std::make_shared<counting_listener>(&manager);
    listener->set_address("127.0.0.1", port);
    auto client = std::make_shared<qen::net::wsock_client>(&manager);
    client->set_connect("127.0.0.1", port, false, 0);
    std::shared_ptr<qen::net::comm_service> a = listener, b = client;
    manager.add_service(a);
    manager.add_service(b);
    manager.start_all();
    for (int i = 0; i < 500 && !client->is_connected(0); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!client->is_connected(0)) {
        state.SkipWithError("no connection");
        return;
    }
    for (auto _ : state) {
        listener->expect(messages * payload_size);
        for (std::size_t m = 0; m < messages; ++m) {
            client->send_packet(0, {0x00020201, static_cast<std::uint32_t>(m), 0}, payload, true);
        }
        if (!listener->wait()) state.SkipWithError("messages lost");
    }
    manager.stop_all();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * messages * payload_size));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * messages));
}

void BM_LoopbackRawSocket(benchmark::State& state) {
    const auto block_size = static_cast<std::size_t>(state.range(0));
    const qen::binbuffer block = noise(block_size);
    const int server = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(server, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(server, 1);
    a.sin_port = htons(bound_port(server));
    const int writer = ::socket(AF_INET, SOCK_STREAM, 0);
    ::connect(writer, reinterpret_cast<sockaddr*>(&a), sizeof a);
    const int reader = ::accept(server, nullptr, nullptr);
    const std::size_t total = kTotalBytes / block_size * block_size;
    for (auto _ : state) {
        std::thread reading([&] {
            std::vector<char> in(16384);
            for (std::size_t got = 0; got < total;) {
                const ssize_t n = ::recv(reader, in.data(), in.size(), 0);
                if (n <= 0) break;
                got += static_cast<std::size_t>(n);
            }
        });
        for (std::size_t sent = 0; sent < total; sent += block_size) {
            for (std::size_t at = 0; at < block_size;) {
                const ssize_t n = ::send(writer, block.data() + at, block_size - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
        }
        reading.join();
    }
    ::close(writer);
    ::close(reader);
    ::close(server);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * total));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * (total / block_size)));
}

}  // namespace

BENCHMARK(BM_LoopbackTransport)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoopbackRawSocket)->Arg(1024)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
