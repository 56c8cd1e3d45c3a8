// The login until the login dialog joins the program: it logs in to the first server of Net.xml
// with the saved user (or "velmor"), walks the session through the net manager, the server list,
// the data servers and the markets 1 and 2 (status, sections, symbols, snapshots), and answers
// LoginOnline once every market's snapshot arrived; LoginFailed when a step fails or 60 seconds
// pass. It runs its own loop, keeping the user interface alive, as a modal dialog does.
#include "app/config/config.h"
#include "app/shell/event_man.h"
#include "app/shell/frame/shell_dialogs.h"
#include "app/shell/frame/startup_services.h"
#include "base/clock.h"
#include "base/common/xpath.h"
#include "dmc/DmcApi.h"
#include "dmc/NetApi.h"
#include "dmc/QuoApi.h"
#include "dmc/dmc_events.h"
#include "platform/winui/application.h"

#include <boost/serialization/singleton.hpp>

#include <chrono>
#include <set>
#include <thread>

namespace velmor {

namespace {

// The connection kind whose login starts the market requests; a successful login of another kind
// is passed over.
constexpr uint8_t kQuoteServerKind = 0x85;
constexpr int kTimeoutMs = 60000;

// A chain of requests in which each answer, taken in handle, sends the next one. LoginCancelled in
// m_result means the walk is still going, so run loops until handle sets another value.
class login_walk {
public:
    login_walk() : m_receiver(nullptr) {}

    LoginResult run()
    {
        CConfig& config = boost::serialization::singleton<CConfig>::get_mutable_instance();
        const CNetConfig& net = config.GetNetConfig();
        const std::string host = net.GetServerAddr(0);
        const int port = net.GetServerPort(0);
        if (host.empty() || port <= 0) return LoginFailed;
        std::string user = config.GetUserInfo().GetUserName();
        if (user.empty()) user = "velmor";

        // Subscribed and registered before Start, so that no answer can come ahead of the
        // receiver.
        for (const int kind : {101, 102, 103, 104, 105, 1101, 1103, 1104, 1105}) m_receiver.Subscribe(kind);
        auto& dispatcher = boost::serialization::singleton<CEventMan>::get_mutable_instance();
        dispatcher.AddReceiver(&m_receiver);
        // Takes the receiver out of the dispatcher on each return below, before m_receiver is
        // destroyed with the walk.
        struct unregister {
            CEventMan& d;
            CEventReceiver& r;
            ~unregister() { d.RemoveReceiver(&r); }
        } guard{dispatcher, m_receiver};

        NetApi::SetUserInfo(user, config.GetUserInfo().GetPassword());
        if (!NetApi::Start() || !NetApi::ConnectNM(host, port)) return LoginFailed;
        // The limit covers the whole walk from here on, not each step.
        const auto until = qen::clock::mono_now() + std::chrono::milliseconds(kTimeoutMs);
        while (m_result == LoginCancelled) {
            qen::winui::ProcessPendingEvents();
            std::shared_ptr<qen::evt::evtbase> evt;
            // The limit is tested only when no event is waiting, so answers already queued are
            // still handled. The short sleep keeps an idle loop from using up a processor.
            if (!m_receiver.PopEvent(evt)) {
                if (qen::clock::mono_now() > until) return LoginFailed;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            handle(*evt);
        }
        return m_result;
    }

private:
    void fail() { m_result = LoginFailed; }

    void handle(qen::evt::evtbase& evt)
    {
        if (auto* e = dynamic_cast<dm_evt_tcp_client*>(&evt)) {
            // Other connection states are ignored: the walk moves on with the login answer, not
            // with the connection.
            if (e->state == dmc_conn_state::error) fail();
        } else if (auto* e = dynamic_cast<dm_evt_login_NM_recovery*>(&evt)) {
            // The steps run left to right and stop at the first failure, so the version check is
            // not requested unless QuoApi was initialized.
            if (e->result != 0 || !QuoApi::Initialize(XPath::GetMainPath()) || !NetApi::RequestVersionCheck()) fail();
        } else if (dynamic_cast<dm_evt_version_check_recovery*>(&evt)) {
            if (!NetApi::RequestServerList()) fail();
        } else if (dynamic_cast<dm_evt_svr_info_list_recovery*>(&evt)) {
            // The net manager has done its part once the server list is in, so it is let go before
            // the data servers are connected.
            NetApi::DisconnectNM();
            if (!NetApi::ConnectSvr()) fail();
        } else if (auto* e = dynamic_cast<dm_evt_login_svr_recovery*>(&evt)) {
            if (e->flag != 0) return fail();
            // A filled m_markets means the requests are already out, so a second login of this
            // kind does not send them again.
            if (e->conn_kind != kQuoteServerKind || !m_markets.empty()) return;
            for (const uint8_t market : {uint8_t{1}, uint8_t{2}}) {
                QuoApi::AddMarket(market);
                m_markets.insert(market);
                NetApi::RequestMarketStatus(market);
            }
        } else if (auto* e = dynamic_cast<dm_evt_market_status*>(&evt)) {
            if (e->source == 1) NetApi::RequestSectionTable(e->market);
        } else if (auto* e = dynamic_cast<dm_evt_section_table*>(&evt)) {
            // insert tells whether the market is new, so a repeated table does not request the
            // symbols twice.
            if (m_tables.insert(e->market).second) {
                NetApi::RequestMarketSectionStatus(e->market);
                NetApi::RequestSymbolTable(e->market);
            }
        } else if (auto* e = dynamic_cast<dm_evt_symbol_table*>(&evt)) {
            // Only the answer to RequestStaMemory finishes the market; the walk does not wait for
            // the other two.
            NetApi::RequestLatelyDays(e->market);
            NetApi::RequestXdrFile(e->market);
            NetApi::RequestStaMemory(e->market);
        } else if (auto* e = dynamic_cast<dm_evt_sta_memory_recovery*>(&evt)) {
            m_finished.insert(e->market);
            // With markets 1 and 2 requested, one finished market gives 1 >= 2 and the walk goes
            // on; the second ends it. As a set, m_finished does not count a repeated answer twice.
            if (!m_markets.empty() && m_finished.size() >= m_markets.size()) m_result = LoginOnline;
        }
    }

    CEventReceiver m_receiver;
    LoginResult m_result = LoginCancelled;
    std::set<uint8_t> m_markets, m_tables, m_finished;
};

}  // namespace

LoginOutcome RunLoginStandIn(bool)
{
    LoginOutcome outcome;
    outcome.result = login_walk().run();
    // Set to 1 whatever happened, so only result tells success from failure; the user data is
    // loaded after an online login alone.
    outcome.dialogResult = 1;
    if (outcome.result == LoginOnline) LoadUserData();
    return outcome;
}

}  // namespace velmor
