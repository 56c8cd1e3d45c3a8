// The client's connect attempts. Each attempt works on its own duplicate of the client's
// socket and carries a cancel signal and a generation: the client can close its socket and
// begin a newer attempt at any time, the older attempt's blocking steps end at once, and its
// outcome is dropped.
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "base/threadbase.h"
#include "net/socket_wait.h"
#include "net/wsock.h"
#include "net/wsock_client.h"
#include "net/wsock_comm_manager.h"
#include "net/wsock_proxy.h"

namespace qen::net {

struct wsock_client::connect_attempt {
    std::uint32_t generation = 0;
    int socket = -1;  // the attempt's own descriptor of the client's socket
    std::string target;
    proxy_config_t proxy;
    cancel_signal cancel;
    bool connected = false;

    void release_socket() {
        if (socket >= 0) ::close(socket);
        socket = -1;
    }
    ~connect_attempt() { release_socket(); }
};

class wsock_client::connect_thread final : public thread::threadbase {
public:
    explicit connect_thread(wsock_client& client) : threadbase(thread::infinite), m_client(client) {}
    ~connect_thread() override { stop(); }

protected:
    int run() override {
        m_client.ConnectThreadProc();
        return 0;
    }

private:
    wsock_client& m_client;
};

wsock_client::wsock_client(wsock_comm_manager* manager)
    : wsock_comm_service(manager), m_connect_thread(std::make_unique<connect_thread>(*this)) {}

wsock_client::~wsock_client() {
    stop();
    m_connect_thread.reset();
}

void wsock_client::stop() {
    {
        lock::scoped_lock hold(m_lock);
        if (!m_started) return;
        m_state = state_stopped;
        m_pending.reset();
        if (m_attempt) m_attempt->cancel.raise();
    }
    // The attempt was cancelled, so its thread ends without waiting on the network.
    m_connect_thread->stop();
    lock::scoped_lock hold(m_lock);
    m_thread_busy = false;
    CloseSocket();
    m_queue.clear();
    m_started = false;
}

void wsock_client::CloseSocket() {
    m_pending.reset();
    if (m_attempt) {
        m_attempt->cancel.raise();  // its thread lets go of the socket at once
        m_attempt.reset();
    }
    if (m_socket < 0) return;
    m_manager->close_socket(m_socket);
    m_socket = -1;
    on_close();
}

bool wsock_client::InitiateConnect() {
    auto attempt = std::make_shared<connect_attempt>();
    attempt->generation = ++m_generation;
    attempt->socket = ::fcntl(m_socket, F_DUPFD_CLOEXEC, 0);
    if (attempt->socket < 0 || attempt->cancel.fd() < 0) return false;
    attempt->target = m_address + ":" + std::to_string(m_port);
    attempt->proxy = m_manager->get_proxy_config();
    m_attempt = attempt;
    m_pending = attempt;
    if (!m_thread_busy) {
        // A thread that took its last attempt is ending by itself: wait for it, start anew.
        m_connect_thread->stop();
        if (!m_connect_thread->start()) {
            m_attempt.reset();
            m_pending.reset();
            return false;
        }
        m_thread_busy = true;
    }
    return true;
}

void wsock_client::ConnectThreadProc() {
    for (;;) {
        std::shared_ptr<connect_attempt> attempt;
        {
            lock::scoped_lock hold(m_lock);
            if (!m_pending) {
                m_thread_busy = false;
                return;
            }
            attempt = std::move(m_pending);
        }
        run_attempt(*attempt);
    }
}

void wsock_client::run_attempt(connect_attempt& attempt) {
    bool connected = false;
    if (attempt.proxy.type != proxy_none) {
        wsock_proxy proxy(attempt.proxy.type, attempt.proxy.address, attempt.proxy.user, attempt.proxy.password);
        proxy.set_cancel(&attempt.cancel);
        connected = proxy.connect(attempt.socket, attempt.target.c_str());
    } else {
        sockaddr_in address{};
        int length = sizeof address;
        // A target that does not resolve is reported by the connect time-out.
        if (!wsock_parse_ip_address_string(attempt.target.c_str(), reinterpret_cast<sockaddr*>(&address), &length)) {
            return;
        }
        connected = connect_socket(attempt.socket, reinterpret_cast<sockaddr*>(&address), sizeof address,
                                   &attempt.cancel);
    }
    attempt.release_socket();  // the client's own descriptor keeps the connection
    lock::scoped_lock hold(m_lock);
    if (m_state != state_connecting || m_attempt.get() != &attempt || attempt.generation != m_generation) return;
    if (!connected) {
        fail(kErrorConnect);
        return;
    }
    attempt.connected = true;
    if (!m_manager->ExecuteWorker(wsock_comm_manager::kConnectedItem, svid())) fail(kErrorConnect);
}

void wsock_client::AfterThreadConnect() {
    lock::scoped_lock hold(m_lock);
    if (m_state != state_connecting || !m_attempt || !m_attempt->connected) return;
    const std::uint32_t generation = m_attempt->generation;
    m_attempt.reset();
    if (!m_manager->AssociateSocket(m_socket)) {
        fail(kErrorConnect);
        return;
    }
    socklen_t length = sizeof m_local;
    ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&m_local), &length);
    length = sizeof m_remote;
    ::getpeername(m_socket, reinterpret_cast<sockaddr*>(&m_remote), &length);
    m_io_generation = generation;
    m_packet.clear();  // nothing of an earlier connection carries over
    m_state = state_connected;
    touch();
    on_connected();
    if (m_state == state_connected && m_io_generation == generation && !OverlappedRecv()) fail(kErrorFirstRecv);
}

}  // namespace qen::net
