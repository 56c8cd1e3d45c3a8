// The contexts of the overlapped operations that the manager posts: each lives from its post
// to the end of its completion and carries the service and connection it belongs to.
#pragma once

#include <cstdint>

#include "base/binbuffer.h"
#include "base/iocp_pool.h"
#include "platform/iocp/completion_port.h"

namespace qen::net {

class wsock_comm_manager;

class io_context : public thread::io_context<wsock_comm_manager> {
public:
    io_context(std::uint32_t svid, std::uint32_t cnid) : svid(svid), cnid(cnid) {}
    const std::uint32_t svid;
    const std::uint32_t cnid;
};

class recv_context final : public io_context {
public:
    recv_context(std::uint32_t svid, std::uint32_t cnid, std::uint32_t size)
        : io_context(svid, cnid), buffer(binbuffer::uninitialized(size)) {}
    // Receives into the owner's block, shared.
    recv_context(std::uint32_t svid, std::uint32_t cnid, const binbuffer& into) : io_context(svid, cnid), buffer(into) {}
    void complete(wsock_comm_manager* manager, std::uint32_t error, std::uint32_t bytes) override;
    binbuffer buffer;  // only the bytes the receive reports are ever read
};

class send_context final : public io_context {
public:
    send_context(std::uint32_t svid, std::uint32_t cnid, const binbuffer& buffer, std::uint32_t offset)
        : io_context(svid, cnid), buffer(buffer), offset(offset) {}
    void complete(wsock_comm_manager* manager, std::uint32_t error, std::uint32_t bytes) override;
    binbuffer buffer;  // shared with the sender
    std::uint32_t offset;
};

class accept_context final : public io_context {
public:
    explicit accept_context(std::uint32_t svid) : io_context(svid, 0) {}
    ~accept_context() override;
    void complete(wsock_comm_manager* manager, std::uint32_t error, std::uint32_t bytes) override;
    iocp::accepted result;
};

}  // namespace qen::net
