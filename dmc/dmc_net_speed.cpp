/*
 * Measures how long a server takes to connect and answer. test_speed opens a separate connection
 * and lists it with its start time; once connected, start_speed_exchange sends a request, and the
 * outcome is raised by on_speed_answer with the elapsed milliseconds or by end_speed_test with -1.
 * Both queue the connection with retire, and release_retired later lets it go on the processing
 * thread.
 */
#include <algorithm>
#include <limits>
#include <memory>

#include "base/clock.h"
#include "base/logfile.h"
#include "base/strutil.h"
#include "dmc/DmcApi.h"
#include "dmc/dmc_events.h"
#include "dmc/dmc_evtque.h"
#include "dmc/dmc_net.h"
#include "dmc/dmc_tcpclient.h"
#include "net/wsock_comm_manager.h"
#include "platform/codec/pkt/packets.h"

namespace {

void raise_speed(const speed_test_t& test, int64_t elapsed_ms)
{
    auto evt = std::make_shared<dm_evt_test_webwork_speed>();
    evt->host = test.host;
    evt->port = test.port;
    // -1 passes through as the mark of a failed test; a time too long for the field, such as
    // 3000000000 ms, is reported as 2147483647.
    evt->elapsed_ms = static_cast<int32_t>(std::clamp<int64_t>(elapsed_ms, -1, std::numeric_limits<int32_t>::max()));
    dmc_evtque::get_mutable_instance().push(evt);
}

}  // namespace

bool dmc_net::test_speed(const std::string& host, int port)
{
    if (host.empty() || port == 0) {
        DmcApi::Log().Error("Test web work connect address error");
        return false;
    }
    std::shared_ptr<qen::net::comm_service> service = new_client(host, port, false, 0);
    if (!m_manager->add_service(service)) {
        DmcApi::Log().Event("add Test web work service error");
        return false;
    }
    const qen::net::conninfo_t conn{service->svid(), 0};
    DmcApi::Log().Event("connect Test web work server on %s:%d", host.c_str(), port);
    {
        // Listed before the start, because the hooks recognise a test connection by finding its
        // svid here; an unlisted one would be treated as an ordinary connection.
        qen::lock::scoped_lock hold(m_speed_lock);
        m_speed_tests.push_back({host, port, conn, qen::clock::mono_ms()});
    }
    if (!m_manager->start_one(conn.svid)) {
        qen_printf("net manager start Test web work failed\n");
        speed_test_t test;
        // Called only to take the test off the list again; the copy is not used.
        find_speed_test(conn, test, true);
        m_manager->remove_service(conn.svid);
        return false;
    }
    DmcApi::Log().Event("connect Test web work started %s:%d", host.c_str(), port);
    return true;
}

void dmc_net::clear_speed_tests()
{
    qen::lock::scoped_lock hold(m_speed_lock);
    m_speed_tests.clear();
}

// Copies the test out under the lock. With take set it also removes it, so when an answer and an
// error compete, only one of them gets the test and reports it.
bool dmc_net::find_speed_test(const qen::net::conninfo_t& conn, speed_test_t& test, bool take)
{
    qen::lock::scoped_lock hold(m_speed_lock);
    const auto at = std::find_if(m_speed_tests.begin(), m_speed_tests.end(),
                                 [&](const speed_test_t& t) { return t.conn.svid == conn.svid; });
    if (at == m_speed_tests.end())
        return false;
    test = *at;
    if (take)
        m_speed_tests.erase(at);
    return true;
}

// Leaves the test listed, since the answer still needs its start time. True tells
// on_conn_connected to skip the login.
bool dmc_net::start_speed_exchange(const qen::net::conninfo_t& conn)
{
    speed_test_t test;
    if (!find_speed_test(conn, test, false))
        return false;
    qen::net::pkt::test_network_speed_request request;
    send_on(request, conn);
    DmcApi::Log().Debug("send speed request to %s:%d", test.host.c_str(), test.port);
    return true;
}

bool dmc_net::end_speed_test(const qen::net::conninfo_t& conn)
{
    speed_test_t test;
    if (!find_speed_test(conn, test, true))
        return false;
    raise_speed(test, -1);
    retire(conn.svid);
    return true;
}

void dmc_net::on_speed_answer(const qen::net::conninfo_t& conn, const qen::net::packetinfo_t& info,
                              const qen::binbuffer& body)
{
    qen::net::pkt::test_network_speed_response answer(info);
    if (!answer.parse(body.data(), body.size())) {
        DmcApi::Log().Error("parse test web work speed response package error");
        return;
    }
    DmcApi::Log().Debug("recv speed resopinse package");
    speed_test_t test;
    // The time runs from before the connect, so it covers connecting as well as the exchange:
    // started at 1000 and answered at 1250 gives 250 ms.
    if (find_speed_test(conn, test, true))
        raise_speed(test, qen::clock::mono_ms() - test.started_ms);
    retire(conn.svid);
}

// A connection cannot be stopped from its own hooks (they run under its lock, some on its
// connect thread): the processing thread releases it.
void dmc_net::retire(uint32_t svid)
{
    qen::lock::scoped_lock hold(m_retired_lock);
    m_retired.push_back(svid);
}

void dmc_net::release_retired()
{
    std::vector<uint32_t> retired;
    {
        qen::lock::scoped_lock hold(m_retired_lock);
        // Swapped out so that the lock is free during the releases and a hook calling retire
        // meanwhile does not wait for them.
        retired.swap(m_retired);
    }
    for (const uint32_t svid : retired)
        release_service(svid);
}
