// The communication manager over one completion port: a pool of workers waits on the port
// and dispatches every finished receive, send and accept to the service and connection that
// posted it, and every work item to its service. It also holds the proxy settings that
// client connects use.
#pragma once

#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <string>

#include "base/iocp_pool.h"
#include "base/lock.h"
#include "net/comm_manager.h"
#include "net/send_que.h"

namespace qen::net {

enum proxytype_t : std::int32_t {
    proxy_none = 0,
    proxy_socks4 = 1,
    proxy_socks4a = 2,
    proxy_socks5 = 3,
    proxy_http = 4,
};

struct proxy_config_t {
    std::int32_t type = proxy_none;
    std::string address;  // host:port
    std::string user;
    std::string password;  // used only inside the handshake
};

class wsock_comm_manager : public comm_manager {
public:
    // Work item: a connect thread of the service has connected.
    static constexpr std::uint32_t kConnectedItem = 101;
    static constexpr std::uint32_t kReceiveBytes = 65536;
    static constexpr int kWorkers = 4;

    wsock_comm_manager();
    ~wsock_comm_manager() override;

    // Starts the worker pool, then every service not started yet; false when started
    // already, when the pool cannot start, or at the first service that fails (which is
    // stopped again; the manager stays started).
    bool start_all() override;
    // Stops every service, then the pool.
    void stop_all() override;
    bool start_one(std::uint32_t svid) override;

    virtual std::string get_local_addr(std::uint32_t svid, std::uint32_t cnid);
    virtual std::string get_remote_addr(std::uint32_t svid, std::uint32_t cnid);
    // False before start_all.
    virtual bool AssociateSocket(int socket);
    // Posts a work item for a service; false before start_all.
    virtual bool ExecuteWorker(std::uint32_t code, std::uint32_t svid);

    // False for an unknown type, or (for a proxy) an address that does not resolve to a
    // non-zero host and port; the settings then stay as they were.
    bool set_proxy(proxytype_t type, const std::string& address, const std::string& user,
                   const std::string& password);
    // A copy, taken under the lock, so that a connect never reads settings being rewritten.
    proxy_config_t get_proxy_config() const;

    // Overlapped operations on an associated socket; each comes back to the service's
    // Process...IOCP. False (nothing posted) without a socket or a running pool.
    // A receive fills `into` (a block of kReceiveBytes at least) when the owner gives one: a
    // connection keeps one block for its one outstanding receive instead of one per receive.
    bool post_recv(int socket, std::uint32_t svid, std::uint32_t cnid, const binbuffer& into = binbuffer());
    bool post_send(const binbuffer& buffer, int socket, std::uint32_t offset, std::uint32_t svid, std::uint32_t cnid);
    // post_send for a connection's send queue; with may_finish, a send that goes out whole at
    // once is reported as finished and comes back as no completion, so that the queue goes on
    // on this thread.
    send_que::post_result start_send(const binbuffer& buffer, int socket, std::uint32_t offset, std::uint32_t svid,
                                     std::uint32_t cnid, bool may_finish);
    bool post_accept(int listen_socket, std::uint32_t svid);
    // Closes a socket, failing the operations still pending on it.
    void close_socket(int socket);

    // Dispatch of finished operations to their service (nothing for an unknown one).
    void ProcessAcceptIOCP(std::uint32_t svid, std::uint32_t error, const iocp::accepted& result);
    void ProcessRecvIOCP(std::uint32_t svid, std::uint32_t cnid, std::uint32_t error, const binbuffer& buffer,
                         std::uint32_t bytes);
    void ProcessSendIOCP(std::uint32_t svid, std::uint32_t cnid, std::uint32_t error, const binbuffer& buffer,
                         std::uint32_t offset, std::uint32_t bytes);

    // Called by the pool's workers for each work item.
    void on_work_item(std::uintptr_t key);

private:
    std::shared_ptr<wsock_comm_service> find(std::uint32_t svid);
    template <class Post>
    bool post_on_port(Post post);

    std::mutex m_run_mutex;  // one start_all or stop_all at a time
    bool m_started = false;
    mutable lock::spin_lock m_proxy_lock;
    proxy_config_t m_proxy;
    thread::thread_pool<wsock_comm_manager> m_pool;
    // The pool's port while it runs; taken exclusively only to set or clear it, so posts
    // from workers never wait for a stopping pool.
    std::shared_mutex m_port_lock;
    iocp::port* m_port = nullptr;
};

}  // namespace qen::net
