#include "net/io_context.h"

#include <unistd.h>

#include "net/wsock_comm_manager.h"

namespace qen::net {

void recv_context::complete(wsock_comm_manager* manager, std::uint32_t error, std::uint32_t bytes) {
    manager->ProcessRecvIOCP(svid, cnid, error, buffer, bytes);
}

void send_context::complete(wsock_comm_manager* manager, std::uint32_t error, std::uint32_t bytes) {
    manager->ProcessSendIOCP(svid, cnid, error, buffer, offset, bytes);
}

void accept_context::complete(wsock_comm_manager* manager, std::uint32_t error, std::uint32_t bytes) {
    const iocp::accepted handed = result;
    result.socket = -1;  // the service owns it now
    manager->ProcessAcceptIOCP(svid, error, handed);
}

accept_context::~accept_context() {
    // An accept that finished after its service went away.
    if (result.socket >= 0) ::close(result.socket);
}

}  // namespace qen::net
