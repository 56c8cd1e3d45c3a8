// Heartbeat, speed test, logins, version check, server list, logout, symbol registration and
// whole files.
#include <optional>

#include <algorithm>
#include <filesystem>

#include "base/binbuffer.h"
#include "base/crc.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_market.h"
#include "quote/series/q_market_data.h"
#include "quote/series/q_whole_file.h"
#include "base/replace_file.h"
#include "tools/quote-server/server_impl.h"

namespace quote_server {

namespace {

constexpr uint32_t alive_id = 0x00000001;
constexpr uint32_t speed_id = 0x00000002;
constexpr uint32_t alive_answer_id = 0x80000001;

constexpr uint8_t refused = 1;
constexpr uint8_t copy_current = 1;
constexpr uint8_t no_file = 17;
constexpr uint8_t compare_copy = 3;

constexpr uint16_t user_file_kind = 3;
constexpr uint16_t block_file_kind = 259;
constexpr uint16_t holiday_file_kind = 260;
constexpr uint16_t private_block_file_kind = 266;

// Requests a connection may send before its login was accepted.
bool open_before_login(uint32_t id)
{
    // Both logins have to be listed here: answer() drops whatever is not listed until the
    // connection is logged in, so without them no connection could ever get that far.
    return id == alive_id || id == speed_id || id == login_NM_request_pkt1::ID ||
           id == login_svr_request_pkt1::ID || id == version_check_request_pkt1::ID;
}

// Requests of the session itself, answered after any accepted login; every other request asks
// for data and is answered only on a data connection whose server login was accepted.
bool session_request(uint32_t id) { return id == svr_list_request_pkt1::ID || id == logout_request_pkt1::ID; }

// The connection kinds a server login may ask for. A net-manager login is recorded as 0x81, which
// fails this test, so it opens the server list and logout but no data.
bool server_kind(uint8_t kind) { return kind == 0x85 || kind == 0x86 || kind == 0x87; }

// A user or file name from a client names a path below the server's folder only when it is
// one plain name: not empty, no separator or control character, not "." or "..", and short
// enough for a file name (a user file is written through "<name>.tmp", so 251 bytes at most).
constexpr size_t max_user_name = 255;
constexpr size_t max_user_file_name = 251;

bool plain_name(const std::string& name, size_t max_length)
{
    if (name.empty() || name.size() > max_length || name == "." || name == "..")
        return false;
    // The cast matters where char is signed: the bytes of a UTF-8 name from 0x80 up would be
    // negative, count as less than 0x20 and make the name look as if it held control characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
}

// Whether a user's file may be kept under the two names.
bool user_file_names_ok(const std::string& user, const std::string& file)
{
    // Login does not restrict the characters of a user name, and without a configured user list it
    // takes any name that is not empty, so the user is checked here as well as the file before
    // either goes into a path.
    return plain_name(user, max_user_name) && plain_name(file, max_user_file_name);
}

// The whole-file answer over a file of the server: content, copy current or none.
void fill_file_answer(const download_file_request_pkt1& req, const std::string& path,
                      download_file_response_pkt1& resp)
{
    // The request's kind, market and name are copied before the first early return, so the answer
    // carries them whatever the result is.
    resp.kind = req.kind;
    resp.market = req.market;
    resp.name = req.name;
    qen::binbuffer content;
    // An empty file is answered like one that cannot be read, so a client never gets result 0 with
    // no content.
    if (!q_read_whole_file(path, content) || content.size() == 0) {
        resp.result = no_file;
        return;
    }
    // The sizes are compared first, so the checksum is computed only when they agree. A request in
    // mode 3 with size 1200 and the matching checksum of a 1200-byte file gets copy_current and no
    // content; if the file has grown to 1201 bytes, it gets result 0 and the whole file.
    if (req.mode == compare_copy && req.size == content.size() &&
        req.crc == qen::crc64(0, content.data(), content.size())) {
        resp.result = copy_current;
        return;
    }
    resp.result = 0;
    resp.content = content;
}

}  // namespace

bool quote_server::impl::accepts(const std::string& user, const std::string& password) const
{
    // Without configured users every name except the empty one is accepted, whatever the password.
    // With them, the first entry of that name decides and an unknown name is refused.
    if (options.users.empty())
        return !user.empty();
    for (const auto& [name, word] : options.users)
        if (name == user)
            return word == password;
    return false;
}

void quote_server::impl::answer(uint32_t connection, const qen::net::packetinfo_t& info, const qen::binbuffer& body)
{
    // The heartbeat is answered ahead of the login check and without taking order_mutex, so it
    // does not wait here for a push round or a long answer to finish.
    if (info.id == alive_id) {
        qen::net::pkt::npktbase reply{qen::net::packetinfo_t{alive_answer_id, info.seq, 0}};
        send(connection, reply, info.seq);
        return;
    }
    if (!open_before_login(info.id)) {
        // A copy of the session, so both checks below judge the same state even if the
        // connection's session changes meanwhile.
        const client_session session = sessions.get(connection);
        if (!session.logged_in) {
            log_event("request %08x of connection %u before login: not answered", info.id, connection);
            return;
        }
        // Being logged in is not enough for data: a connection of kind 0x81 gets its server list,
        // but a symbol registration sent on it is logged and dropped.
        if (!session_request(info.id) && !server_kind(session.kind)) {
            log_event("data request %08x of connection %u without a server login: not answered", info.id,
                      connection);
            return;
        }
    }
    const auto it = handlers.find(info.id);
    if (it == handlers.end()) {
        log_event("request %08x of connection %u has no answer", info.id, connection);
        return;
    }
    // Declared before the lock guard on purpose: locals are destroyed in reverse order, so the
    // marker covers the wait for order_mutex and the whole answer, and ends only after the mutex
    // is released. It stays empty while there is no pushes object.
    std::optional<day_states::answer_under_way> under_way;
    if (pushes)
        under_way.emplace(pushes->days());
    std::lock_guard guard(order_mutex);
    // The handler runs with order_mutex held. A std::mutex cannot be locked twice by one thread,
    // so a handler must not take it again or call answer() for another request that would.
    it->second(connection, info, body);
}

// Fills the handler table by packet id. The handlers capture this, so they must not be called
// after the object is gone. A client first gets a key from the net-manager login, may then ask for
// the server list, and presents the key in a server login on its data connection. Each handler
// sends its own answer with the request's sequence number; a request that cannot be decoded is
// only logged and gets no answer.
void quote_server::impl::add_session_handlers()
{
    handlers[speed_id] = [this](uint32_t c, const qen::net::packetinfo_t& info, const qen::binbuffer&) {
        qen::net::pkt::test_network_speed_response reply;
        send(c, reply, info.seq);
    };
    handlers[login_NM_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                 const qen::binbuffer& body) {
        decoded<login_NM_request_pkt1>(info, body, [&](const login_NM_request_pkt1& req) {
            login_NM_response_pkt1 resp;
            const bool accepted = accepts(req.user, req.password);
            // Key 0 stands for no key. It comes from a refused password, but also from issue()
            // when no random number could be had, so a user with the right password can still be
            // refused, with a message of its own.
            const uint64_t key = accepted ? keys.issue(req.user) : 0;
            // A failed save does not fail the login: the key is held in memory and works for as
            // long as the server runs, but will not be in the file when the keys are next read.
            if (key != 0 && !keys.save())
                log_error("cannot keep the session keys in %s", server_files::sessions(options.data_folder).c_str());
            const bool ok = key != 0;
            resp.result = ok ? 0 : refused;
            resp.session_key = key;
            resp.message = ok ? "login accepted" : accepted ? "no session key to hand out" : "user or password refused";
            // Called for a refused login too, with ok false. The session is updated before the
            // answer goes out, so a client that sends its next request as soon as it reads the
            // answer is already known.
            sessions.log_in(c, 0x81, req.user, ok);
            log_event("net-manager login of connection %u: %s", c, ok ? "accepted" : "refused");
            send(c, resp, info.seq);
        });
    };
    handlers[login_svr_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                  const qen::binbuffer& body) {
        decoded<login_svr_request_pkt1>(info, body, [&](const login_svr_request_pkt1& req) {
            login_svr_response_pkt1 resp;
            const bool kind_ok = server_kind(req.conn_kind);
            // The key must have been issued to this very user: a key handed to "ann" is refused
            // when "bob" presents it. The kind is tested first and kept apart so that the message
            // can tell the two refusals from each other.
            const bool ok = kind_ok && keys.issued(req.session_key, req.user);
            resp.result = ok ? 0 : refused;
            resp.message = ok ? "login accepted" : (kind_ok ? "session key refused" : "unknown connection kind");
            sessions.log_in(c, req.conn_kind, req.user, ok);
            log_event("server login of connection %u as %02x: %s", c, req.conn_kind, ok ? "accepted" : "refused");
            send(c, resp, info.seq);
        });
    };
    handlers[version_check_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                      const qen::binbuffer& body) {
        decoded<version_check_request_pkt1>(info, body, [&](const version_check_request_pkt1& req) {
            version_check_response_pkt1 resp;
            // The client's version is not compared with anything; the option alone decides, and
            // the version is only repeated in the message.
            resp.result = options.ask_update ? 1 : 0;
            resp.message = "version " + req.app_version + (options.ask_update ? " is old" : " is current");
            send(c, resp, info.seq);
        });
    };
    handlers[svr_list_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                 const qen::binbuffer& body) {
        decoded<svr_list_request_pkt1>(info, body, [&](const svr_list_request_pkt1&) {
            // Every server kind is this listener, serving the levels whose markets it holds: a
            // client that opened a market nobody serves would wait for its tables for ever.
            static const std::pair<uint16_t, std::vector<uint8_t>> level_markets[] = {
                {1, {1, 2, 10}}, {2, {3, 4}}, {3, {5, 6, 7, 8, 9, 11}}, {4, {16}}};
            std::vector<uint8_t> held;
            module.get_all_markets(held);
            std::vector<uint16_t> levels;
            // A level is offered only when all its markets are held. With markets 1, 2, 3 and 4
            // held, level 1 is left out for want of market 10 and the list is just level 2.
            for (const auto& [level, markets] : level_markets)
                if (std::all_of(markets.begin(), markets.end(), [&](uint8_t m) {
                        return std::find(held.begin(), held.end(), m) != held.end();
                    }))
                    levels.push_back(level);
            svr_list_response_pkt1 resp;
            for (const uint16_t kind : {0x85, 0x86, 0x87})
                resp.servers.push_back(svr_info_t{kind, options.host, bound_port.load(), 1.0f, levels});
            send(c, resp, info.seq);
        });
    };
    handlers[logout_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                               const qen::binbuffer& body) {
        decoded<logout_request_pkt1>(info, body, [&](const logout_request_pkt1&) {
            sessions.log_out(c);
            logout_response_pkt1 resp;
            send(c, resp, info.seq);
        });
    };
    handlers[register_symbol_request_pkt2::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                        const qen::binbuffer& body) {
        decoded<register_symbol_request_pkt2>(info, body, [&](const register_symbol_request_pkt2& req) {
            std::vector<symbol_info> known;
            // Symbols the module does not know are left out, and the answer repeats the remaining
            // list, so the client can tell which of its symbols were taken.
            for (const auto& s : req.syms)
                if (module.find_symbol(s))
                    known.push_back(s);
            // The symbols are added before the answer is sent, but order_mutex is held throughout,
            // so no push round can slip in between and the client gets its answer ahead of the
            // first push for them.
            sessions.add_symbols(c, known);
            register_symbol_response_pkt2 resp;
            resp.syms = known;
            send(c, resp, info.seq);
        });
    };
    handlers[unregister_symbol_request_pkt2::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                          const qen::binbuffer& body) {
        decoded<unregister_symbol_request_pkt2>(info, body, [&](const unregister_symbol_request_pkt2& req) {
            // Every symbol asked for is removed, even one the module does not know. The answer
            // names the known ones, whether or not they had been registered.
            sessions.remove_symbols(c, req.syms);
            unregister_symbol_response_pkt2 resp;
            for (const auto& s : req.syms)
                if (module.find_symbol(s))
                    resp.syms.push_back(s);
            send(c, resp, info.seq);
        });
    };
    handlers[download_file_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                      const qen::binbuffer& body) {
        decoded<download_file_request_pkt1>(info, body, [&](const download_file_request_pkt1& req) {
            download_file_response_pkt1 resp;
            // The user comes from the session and not from the request, so a client can name only
            // files in the folder of the user it logged in as.
            const std::string user = sessions.get(c).user;
            const std::string root = options.data_folder;
            switch (req.kind) {
            case user_file_kind:
                if (user_file_names_ok(user, req.name)) {
                    fill_file_answer(req, user_folder(user) + "/" + req.name, resp);
                } else {
                    log_event("user file name refused from connection %u", c);
                    // No path is built for a refused name, so the answer is filled in here. Its
                    // result is the same as for a file that does not exist.
                    resp.kind = req.kind;
                    resp.market = req.market;
                    resp.result = no_file;
                }
                break;
            // For this kind and the two other fixed ones below, the path comes from the server's
            // settings alone; the name in the request is echoed but does not choose the file.
            case block_file_kind: fill_file_answer(req, server_files::blocks(root), resp); break;
            case holiday_file_kind: fill_file_answer(req, module.get_sys_path() + "/Holiday.xml", resp); break;
            case private_block_file_kind: fill_file_answer(req, server_files::private_blocks(root), resp); break;
            default: {
                // Market files: the quote module's own server answer. A kind it does not know
                // or a market not held is answered too, so that no client waits for nothing.
                if (with_market_files(req.market, [&](q_market_data& files) {
                        return files.recv_download_file_request(req, resp);
                    }) >= 100) {
                    log_event("download of file kind %u market %u: no such file", req.kind, req.market);
                    // Starts again from an empty answer, as the failed call may already have
                    // filled part of this one.
                    resp = download_file_response_pkt1{};
                    resp.kind = req.kind;
                    resp.market = req.market;
                    resp.name = req.name;
                    resp.result = no_file;
                }
            }
            }
            send(c, resp, info.seq);
        });
    };
    handlers[upload_file_request_pkt1::ID] = [this](uint32_t c, const qen::net::packetinfo_t& info,
                                                    const qen::binbuffer& body) {
        decoded<upload_file_request_pkt1>(info, body, [&](const upload_file_request_pkt1& req) {
            upload_file_response_pkt1 resp;
            resp.kind = req.kind;
            resp.name = req.name;
            const std::string user = sessions.get(c).user;
            std::string path;
            // The path stays empty for any other kind and for a refused name. That alone carries
            // the refusal through the steps below: no folder is made, nothing is written and the
            // result is refused.
            if (req.kind == user_file_kind && user_file_names_ok(user, req.name))
                path = user_folder(user) + "/" + req.name;
            std::error_code ec;
            // The folder has to exist before the file can be written. The error code keeps this
            // call from throwing and is not looked at, since a missing folder shows up when the
            // write fails.
            if (!path.empty())
                std::filesystem::create_directories(user_folder(user), ec);
            // Built with an explicit length, so zero bytes in the content are kept.
            const std::string bytes(reinterpret_cast<const char*>(req.content.data()), req.content.size());
            resp.result = !path.empty() && qen::replace_file(path, bytes) ? 0 : refused;
            send(c, resp, info.seq);
        });
    };
}

}  // namespace quote_server
