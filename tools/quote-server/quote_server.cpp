/*
 * Runs the server's life cycle and joins its network and timer threads to the shared impl. start
 * prepares the data, the module, the model and the pushes before it opens the listener, and starts
 * the timer last; stop takes the timer down first. Packets come from the listener through
 * on_packet, where the fault plan has them answered, held or dropped, and on_tick answers the held
 * ones and runs the push rounds. The public methods that send or close something do nothing unless
 * the server is started.
 */
#include "tools/quote-server/quote_server.h"
#include "tools/quote-server/signal_catalogue.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/clock.h"
#include "base/threadbase.h"
#include "net/wsock_comm_manager.h"
#include "net/wsock_listener.h"
#include "platform/codec/pkt/packets.h"
#include "quote/series/q_market_data.h"
#include "tools/quote-server/local_clock.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {

constexpr long idle_seconds = 180;  // three missed heartbeat periods of the client
// The timer's period, and so the granularity at which held answers and push rounds fall due.
constexpr uint32_t tick_ms = 5;

}  // namespace

class server_listener : public qen::net::wsock_listener {
public:
    server_listener(qen::net::wsock_comm_manager* manager, quote_server::impl& owner)
        : wsock_listener(manager), m_owner(owner)
    {
    }
    // Stopped here rather than left to the base destructor: by then the overrides and m_owner are
    // gone, and a late callback could no longer reach them.
    ~server_listener() override { stop(); }

    void on_accept(uint32_t cnid) override { m_owner.on_open(cnid); }
    void on_conn_close(uint32_t cnid) override { m_owner.on_close(cnid); }
    void on_conn_error(uint32_t cnid, unsigned long code) override
    {
        m_owner.log_event("connection %u error %lu", cnid, code);
    }
    void process_request(uint32_t cnid, const qen::net::packetinfo_t& info, const qen::binbuffer& payload) override
    {
        m_owner.on_packet(cnid, info, payload);
    }

private:
    quote_server::impl& m_owner;
};

class server_timer : public qen::thread::threadbase {
public:
    explicit server_timer(quote_server::impl& owner) : threadbase(tick_ms), m_owner(owner) {}
    // As with the listener, the thread has to end while on_timeout is still this class's own.
    ~server_timer() override { stop(); }

protected:
    void on_timeout(bool&) override { m_owner.on_tick(); }

private:
    quote_server::impl& m_owner;
};

quote_server::impl::impl(server_options o) : options(std::move(o))
{
    // The handlers are added at construction, before start opens the listener.
    add_session_handlers();
    add_data_handlers();
    add_cloud_handlers();
    add_ranking_handlers();
}

quote_server::impl::~impl() = default;

void quote_server::impl::on_open(uint32_t connection)
{
    sessions.open(connection);
    log_event("connection %u accepted from %s", connection, listener->get_remote_addr(connection).c_str());
}

void quote_server::impl::on_close(uint32_t connection)
{
    sessions.close(connection);
    faults.forget(connection);
    log_event("connection %u closed", connection);
}

void quote_server::impl::on_packet(uint32_t connection, const qen::net::packetinfo_t& info,
                                   const qen::binbuffer& body)
{
    {
        // The lock covers the count alone, so requests_seen need not wait while an answer is being
        // made.
        std::lock_guard guard(seen_mutex);
        ++seen_requests[info.id];
    }
    switch (faults.judge(connection, info, body)) {
    case fault_plan::verdict::answer: answer(connection, info, body); break;
    // Nothing more happens here: the request comes back from the fault plan through take_due, and
    // on_tick answers it.
    case fault_plan::verdict::hold: log_event("request %08x of connection %u held", info.id, connection); break;
    case fault_plan::verdict::drop: log_event("request %08x of connection %u dropped", info.id, connection); break;
    }
}

void quote_server::impl::on_tick()
{
    // Goes straight to answer and not through on_packet, which would count the request again and
    // judge it a second time.
    for (const held_request& r : faults.take_due(qen::clock::mono_ms()))
        answer(r.connection, r.info, r.body);
    const int64_t now = qen::clock::mono_ms();
    // The interval runs from the last round's actual time, and late time is not made up: with 300
    // ms, a round at 1303 puts the next one at 1603 or later, not 1600. An interval of 0 turns the
    // timed rounds off.
    if (options.push_interval_ms > 0 && now - last_push_ms >= static_cast<int64_t>(options.push_interval_ms)) {
        last_push_ms = now;
        push_round();
    }
}

// Encodes the packet anew for each connection. The result is false when the encoding fails, when
// there is no listener, or when the listener does not take the packet. Pushes pass 0 as the
// sequence number.
bool quote_server::impl::send(uint32_t connection, qen::net::pkt::npktbase& packet, uint32_t seq)
{
    qen::binbuffer body;
    if (!packet.combine(body)) {
        log_error("cannot encode packet %08x", packet.info.id);
        return false;
    }
    return listener && listener->send_packet(connection, {packet.info.id, seq, 0}, body, true);
}

namespace {

// The session of the day is replayed from the seed at every start, and with it the snapshots,
// which no file keeps. The ticks, minutes and bars a previous run of the same day saved would
// stop that replay (it never adds to a session already held), so they go first.
void forget_todays_session(const q_module& module, const qen::xdate& today)
{
    const std::string day = std::to_string(today.get_date());
    // With an error code, a root that cannot be opened gives an empty walk instead of an
    // exception, and a market without a folder for the day is no error.
    std::error_code ec;
    for (const std::string& root : {module.get_tick_path(), module.get_min_path(), module.get_tmk_path()})
        for (const auto& market : std::filesystem::directory_iterator(root, ec))
            std::filesystem::remove_all(market.path() / day, ec);
}

}  // namespace

std::string quote_server::impl::user_folder(const std::string& user) const
{
    return server_files::user_files(options.data_folder) + "/" + user;
}

quote_server::quote_server(server_options options) : m_impl(std::make_unique<impl>(std::move(options))) {}

// Defined here, where impl is a complete type, as the unique_ptr needs to delete it.
quote_server::~quote_server() { stop(); }

bool quote_server::start()
{
    impl& d = *m_impl;
    if (d.started)
        return true;
    const server_options& o = d.options;
    if (o.data_folder.empty())
        return false;
    std::error_code ec;
    // The comma expression makes the folder and then tests the name again, because
    // create_directories also returns false for a folder that already exists.
    if (!o.log_folder.empty() && std::filesystem::create_directories(o.log_folder, ec), !o.log_folder.empty())
        d.log = std::make_unique<qen::log::logfile>("quote-server", qen::log::log_event, o.log_folder + "/", 0, 7);
    // Read once and used for the generation, the clean-up, the model and the signals, so a start
    // that runs over midnight does not mix two days.
    const qen::xdate today = local_date();
    if (!generated_already(o.data_folder, o.data, today)) {
        d.log_event("generating data in %s", o.data_folder.c_str());
        if (!generate_market_data(o.data_folder, o.data, today)) {
            d.log_error("cannot generate data in %s", o.data_folder.c_str());
            return false;
        }
    }
    d.module.set_main_path(o.data_folder);
    d.keys.open(server_files::sessions(o.data_folder));
    // Comes after set_main_path, since the folders to clear are asked of the module.
    forget_todays_session(d.module, today);
    const quote_fixture::installation installation = server_installation(o.data);
    for (const auto& market : installation.markets)
        d.module.add_market(market.id);
    {
        std::lock_guard guard(d.market_files_mutex);
        d.market_files.clear();
        std::vector<uint8_t> markets;
        d.module.get_all_markets(markets);
        // Each market made its recent trade days file as it was added; the answers read it.
        for (const uint8_t id : markets)
            d.market_files[id] = std::make_unique<q_market_data>(d.module.find_market(id).get());
    }
    // The old pushes were built on the old model, so on a second start they go before it is
    // replaced.
    d.pushes.reset();
    d.model = model_of(o.data, installation, today);
    // The newest bars the generation kept; walking every history again only when they are gone.
    if (!d.model->load_last_bars(server_files::last_bars(o.data_folder)) &&
        !d.model->save_last_bars(server_files::last_bars(o.data_folder)))
        d.log_error("cannot keep the last bars in %s", o.data_folder.c_str());
    d.generated_day = today;
    d.pushes = std::make_unique<market_pushes>(d.module, *d.model, o.data.seed);
    // Emptied first so that a second start does not list the notes twice; a file that cannot be
    // opened simply gives no lines.
    d.notifications.clear();
    std::ifstream notes(server_files::notifications(o.data_folder));
    for (std::string line; std::getline(notes, line);)
        if (!line.empty())
            d.notifications.push_back(line);
    for (const auto& status : d.pushes->market_statuses())
        d.module.recv_new_market_status(for_own_stores(status));
    // The day's signal lists start long enough for a client to read them page by page.
    std::vector<symbol_info> served;
    for (const auto& market : installation.markets) {
        std::vector<symbol_info> symbols;
        for (const auto& spec : market.symbols)
            symbols.push_back(symbol_info{market.id, spec.code});
        served.insert(served.end(), symbols.begin(), symbols.end());
        for (const auto& signal : opening_signals(symbols, today, o.opening_signals))
            d.module.recv_new_ta_signal(signal);
        // Every symbol's analysis states are there from the start: the screening selects over all.
        for (const auto& symbol : symbols)
            d.store_ta_memory(symbol);
    }
    d.pushes->prepare(std::move(served));

    // Port 0 lets the system choose a free port as it binds: nobody can take it in between.
    d.manager = std::make_unique<qen::net::wsock_comm_manager>();
    // The listener is given a plain pointer to the manager, so the manager has to exist first.
    d.listener = std::make_shared<server_listener>(d.manager.get(), d);
    d.listener->set_address(o.host, o.port);
    d.listener->set_timeoutsec(idle_seconds);
    std::shared_ptr<qen::net::comm_service> service = d.listener;
    if (!d.manager->add_service(service) || !d.manager->start_all() || !d.listener->is_started()) {
        d.log_error("cannot listen on %s:%u", o.host.c_str(), o.port);
        // started is still false, so stop would return at once; the clean-up has to happen here,
        // and start can then be tried again.
        d.manager->stop_all();
        d.manager.reset();
        d.listener.reset();
        return false;
    }
    const auto port = static_cast<uint16_t>(d.listener->get_port());
    d.bound_port = port;
    // Set before the timer starts, so the first round comes one interval later and not on the
    // first tick.
    d.last_push_ms = qen::clock::mono_ms();
    d.timer = std::make_unique<server_timer>(d);
    d.timer->start();
    // Set only now, because the public methods take it as the sign that the listener and the
    // manager exist.
    d.started = true;
    d.log_event("listening on %s:%u", o.host.c_str(), port);
    return true;
}

void quote_server::stop()
{
    impl& d = *m_impl;
    // The exchange lets just one caller through, so the destructor's stop after an explicit one
    // does nothing.
    if (!d.started.exchange(false))
        return;
    // The timer goes first, so that no tick answers or pushes through the listener while it is
    // being taken down.
    d.timer.reset();
    d.manager->stop_all();
    d.manager->remove_all();
    d.listener.reset();
    d.manager.reset();
    // The listener closed its connections without hooks.
    d.sessions.clear();
    d.log_event("stopped");
}

bool quote_server::is_started() const { return m_impl->started; }

uint16_t quote_server::port() const { return m_impl->bound_port; }

std::vector<uint32_t> quote_server::connections(role which) const
{
    return m_impl->sessions.connections(static_cast<uint8_t>(which));
}

std::vector<symbol_info> quote_server::registered_symbols(uint32_t connection) const
{
    // Kept in a local so that begin and end belong to the same set.
    const auto set = m_impl->sessions.get(connection).registered;
    return {set.begin(), set.end()};
}

uint64_t quote_server::requests_seen(uint32_t packet_id) const
{
    std::lock_guard guard(m_impl->seen_mutex);
    // find leaves the map unchanged for an id that has not been seen, which counts as 0.
    const auto it = m_impl->seen_requests.find(packet_id);
    return it == m_impl->seen_requests.end() ? 0 : it->second;
}

void quote_server::push_now()
{
    // Works with a push interval of 0 too; order_mutex in push_round keeps this round apart from
    // one on the timer thread.
    if (m_impl->started)
        m_impl->push_round(true);
}

bool quote_server::push_market_action(uint8_t market, uint8_t action)
{
    return m_impl->started && m_impl->push_market_action(market, action);
}

bool quote_server::ask_logout(uint32_t connection, uint8_t reason)
{
    logout_request_pkt1 pkt;
    pkt.user = m_impl->sessions.get(connection).user;
    pkt.reason = reason;
    return m_impl->started && m_impl->send(connection, pkt, 0);
}

void quote_server::drop_connection(uint32_t connection)
{
    if (!m_impl->started)
        return;
    m_impl->log_event("fault: connection %u dropped", connection);
    m_impl->listener->close_connection(connection);
}

void quote_server::drop_connections(role which)
{
    // connections returns a list of its own, so closing sessions during the loop does not disturb
    // it.
    for (const uint32_t id : connections(which))
        drop_connection(id);
}

void quote_server::delay_answer(uint32_t packet_id, std::chrono::milliseconds delay)
{
    m_impl->faults.delay(packet_id, delay.count());
}

void quote_server::never_answer(uint32_t packet_id) { m_impl->faults.never(packet_id); }

void quote_server::clear_faults()
{
    m_impl->faults.clear();
    // This flag lives outside the fault plan, so clearing the plan does not reset it.
    m_impl->signal_remaining_stuck = false;
}

void quote_server::stick_signal_remaining(bool on) { m_impl->signal_remaining_stuck = on; }

bool quote_server::send_garbage(uint32_t connection, const std::string& bytes)
{
    if (!m_impl->started || bytes.empty())
        return false;
    qen::binbuffer raw(static_cast<uint32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), raw.data());
    m_impl->log_event("fault: %zu garbage bytes to connection %u", bytes.size(), connection);
    // Uses send and not send_packet, so no packet id or sequence number goes with the bytes.
    return m_impl->listener->send(connection, raw, true);
}

}  // namespace quote_server
