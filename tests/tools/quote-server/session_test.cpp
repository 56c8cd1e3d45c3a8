// The server's session side: heartbeat and speed answers, net-manager and server logins, keys
// that outlive a restart of the server, the server list, and that nothing but a login is
// answered before a login was accepted, and no request for data before a server login.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>

#include "server_harness.h"
#include "tools/quote-server/session_keys.h"

namespace server_test {
namespace {

// Both requests go out on a connection that never logged in, so the test also shows that these two
// answers need no login. An answer is found by its packet id and tied to its request by the
// sequence number that send returned.
TEST_F(server_test, heartbeat_and_speed_test_are_answered_with_their_sequence)
{
    start_server();
    auto c = connect();
    qen::net::pkt::alive_request alive;
    const uint32_t seq = c->send(alive);
    ASSERT_TRUE(eventually([&] { return c->all(0x80000001).size() == 1; }));
    EXPECT_EQ(c->all(0x80000001)[0].info.seq, seq);
    qen::net::pkt::test_network_speed_request speed;
    const uint32_t speed_seq = c->send(speed);
    ASSERT_TRUE(eventually([&] { return c->all(0x80000002).size() == 1; }));
    EXPECT_EQ(c->all(0x80000002)[0].info.seq, speed_seq);
}

TEST_F(server_test, net_manager_login_checks_the_user_table)
{
    options.users = {{"alice", "secret"}};
    start_server();
    struct login_case {
        std::string user, password;
        // Result 0 accepts and 1 refuses. The third case pairs an unknown user with a password
        // that is valid for alice, so a check of the password alone would fail here.
        uint8_t result;
    } cases[] = {{"alice", "secret", 0}, {"alice", "wrong", 1}, {"bob", "secret", 1}, {"", "", 1}};
    std::vector<uint64_t> keys;
    for (const auto& k : cases) {
        auto c = connect();
        login_NM_request_pkt1 req;
        req.form = 1;
        req.user = k.user;
        req.password = k.password;
        const auto resp = c->ask<login_NM_response_pkt1>(req);
        ASSERT_TRUE(resp) << k.user;
        EXPECT_EQ(resp->result, k.result) << k.user << "/" << k.password;
        // Comparing the two conditions covers both directions: an accepted login without a key
        // fails, and so does a refused login that is given one.
        EXPECT_EQ(resp->session_key != 0, k.result == 0) << "a key only for an accepted login";
        EXPECT_FALSE(resp->message.empty());
        if (resp->session_key)
            keys.push_back(resp->session_key);
    }
    // The three refused logins add nothing to keys, so keys.at(0) is alice's first key. Her second
    // login must not be handed the same one.
    auto again = connect();
    EXPECT_NE(log_in_nm(*again, "alice", "secret"), keys.at(0)) << "every login gets a key of its own";
}

TEST_F(server_test, the_server_list_names_this_listener_for_every_kind_and_level)
{
    start_server();
    auto c = connect();
    svr_list_request_pkt1 early;
    // Sent with send and not ask, since no answer is expected. The login below uses the same
    // connection, so the unanswered request must not have cost the client its connection.
    c->send(early);
    EXPECT_TRUE(stays_silent(*c, svr_list_response_pkt1::ID)) << "asked before the login";
    ASSERT_NE(log_in_nm(*c), 0u);
    svr_list_request_pkt1 req;
    req.app_name = "demo";
    const auto resp = c->ask<svr_list_response_pkt1>(req);
    ASSERT_TRUE(resp);
    ASSERT_EQ(resp->servers.size(), 3u);
    std::vector<uint16_t> kinds;
    for (const auto& s : resp->servers) {
        kinds.push_back(s.kind);
        EXPECT_EQ(s.host, "127.0.0.1");
        EXPECT_EQ(s.port, server->port());
        EXPECT_EQ(s.levels, (std::vector<uint16_t>{1, 2, 3, 4}));
    }
    // The comparison is of vectors, so the order counts as well as the values. These three kinds
    // are also the ones a server login accepts as conn_kind in the next test.
    EXPECT_EQ(kinds, (std::vector<uint16_t>{0x85, 0x86, 0x87}));

    version_check_request_pkt1 version;
    version.app_name = "demo";
    version.app_version = "1.0";
    const auto checked = c->ask<version_check_response_pkt1>(version);
    ASSERT_TRUE(checked);
    EXPECT_EQ(checked->result, 0);
}

TEST_F(server_test, a_server_login_needs_a_key_the_net_manager_issued)
{
    start_server();
    auto nm = connect();
    const uint64_t key = log_in_nm(*nm);
    ASSERT_NE(key, 0u);
    auto other_nm = connect();
    // This key is valid, but for another user. Its refusal below therefore comes from the mismatch
    // of key and user, not from the key being unknown.
    const uint64_t others_key = log_in_nm(*other_nm, "mallory");
    ASSERT_NE(others_key, 0u);
    // A key acts only for the user it was issued to.
    struct svr_case {
        uint8_t kind;
        uint64_t key;
        const char* user;
        uint8_t result;
    } cases[] = {{0x85, key, "demo", 0},       {0x86, key, "demo", 0},       {0x87, key, "demo", 0},
                 {0x85, key + 1, "demo", 1},   {0x85, 0, "demo", 1},         {0x81, key, "demo", 1},
                 {0x86, others_key, "demo", 1}, {0x85, key, "mallory", 1},   {0x86, key, "", 1}};
    for (const auto& k : cases) {
        auto c = connect();
        login_svr_request_pkt1 login;
        login.conn_kind = k.kind;
        login.user = k.user;
        login.session_key = k.key;
        const auto resp = c->ask<login_svr_response_pkt1>(login);
        ASSERT_TRUE(resp);
        EXPECT_EQ(resp->result, k.result) << int(k.kind) << " " << k.key << " " << k.user;

        // A refused connection registers nothing and is not answered.
        register_symbol_request_pkt2 reg;
        // The same registration follows accepted and refused logins alike, so the test checks what
        // the login result leads to and not just the number in the answer.
        reg.syms = {{1, "000001"}};
        c->send(reg);
        if (k.result == 0) {
            ASSERT_TRUE(c->wait<register_symbol_response_pkt2>());
        } else {
            EXPECT_TRUE(stays_silent(*c, register_symbol_response_pkt2::ID));
        }
    }
    // The counts follow from the case table. Four rows name 0x85, one accepted and three refused,
    // and three rows name 0x86, one accepted and two refused. A refused connection still counts
    // under the kind it named, so a new row with either kind changes these numbers.
    EXPECT_EQ(server->connections(quote_server::role::quote).size(), 4u) << "every connection that named the kind";
    EXPECT_EQ(server->connections(quote_server::role::history).size(), 3u);
}

TEST_F(server_test, a_server_started_again_on_its_folder_takes_the_keys_issued_before)
{
    // A terminal logs in again with its stored key after every reconnect, also to a server
    // that was restarted meanwhile.
    start_server();
    auto nm = connect();
    const uint64_t key = log_in_nm(*nm);
    ASSERT_NE(key, 0u);
    // Read while the server still exists, then given to both later servers, so that they listen
    // where the first one did.
    const uint16_t port = server->port();
    clients.clear();
    server->stop();
    server.reset();

    temp_folder elsewhere;
    struct restart_case {
        const char* name;
        std::string folder;
        // The second case is the control: the same key is refused on a folder that never held it,
        // so the first case can only pass through what was stored.
        uint8_t result;
    } cases[] = {{"the same folder", data.path(), 0}, {"another folder", elsewhere.path(), 1}};
    for (const auto& k : cases) {
        // A copy, so the changed folder and port do not stay behind in the fixture's options.
        quote_server::server_options again = options;
        again.data_folder = k.folder;
        again.port = port;
        server = std::make_unique<quote_server::quote_server>(again);
        ASSERT_TRUE(server->start()) << k.name;
        auto c = connect();
        login_svr_request_pkt1 login;
        login.conn_kind = 0x85;
        login.user = "demo";
        // No net-manager login takes place on this server, so the key can be known to it only from
        // the folder.
        login.session_key = key;
        const auto resp = c->ask<login_svr_response_pkt1>(login);
        ASSERT_TRUE(resp) << k.name;
        EXPECT_EQ(resp->result, k.result) << k.name;
        clients.clear();
        server->stop();
    }
    // The mask drops the special bits above the nine permission bits. What is left must equal
    // owner read and write exactly, so a single bit for the group or others fails the test.
    const auto kept = std::filesystem::status(quote_server::server_files::sessions(data.path()));
    EXPECT_EQ(kept.permissions() & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)
        << "the keys are for the server's owner alone";
}

// Every login is issued a key, kept in the server's folder: only the newest are kept, in memory
// and in the file, and a longer file (written before the keys were bounded) is cut on opening.
TEST(session_keys_test, only_the_newest_keys_are_kept_and_a_longer_file_is_cut)
{
    using quote_server::session_keys;
    constexpr size_t kept = session_keys::kept_keys;
    temp_folder folder;
    const std::string path = folder / "Sessions.txt";
    // Counts line ends, so a last line without one would not be counted. The checks below rely on
    // one line per key.
    const auto lines_of_file = [&] {
        const std::string text = read_file(path);
        return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    };

    std::vector<uint64_t> keys;
    session_keys first;
    first.open(path);
    // Two logins more than the bound: numbers 0 and 1 drop out, and numbers 2 to kept + 1 remain,
    // which makes exactly kept keys. The cases below sit on both sides of that cut.
    for (size_t login = 0; login < kept + 2; ++login) {
        keys.push_back(first.issue("user" + std::to_string(login)));
        ASSERT_NE(keys.back(), 0u);
    }
    ASSERT_TRUE(first.save());
    EXPECT_EQ(lines_of_file(), kept);
    session_keys restarted;
    restarted.open(path);
    struct login_case {
        const char* name;
        size_t login;
        bool acts;
    } cases[] = {{"the first login", 0, false}, {"the second", 1, false}, {"the oldest kept", 2, true}, {"the newest", kept + 1, true}};
    // The first object answers from memory, the second from the file it opened, so both copies
    // must have dropped the same keys.
    for (const session_keys* server : {&first, &restarted})
        for (const auto& k : cases)
            EXPECT_EQ(server->issued(keys[k.login], "user" + std::to_string(k.login)), k.acts)
                << k.name << (server == &first ? "" : ", after a restart");

    // Keys 1 to kept + 5 of the user "u", oldest first.
    std::string longer;
    for (uint64_t key = 1; key <= kept + 5; ++key) {
        char line[32];
        // The key is padded to sixteen hex digits. With the space, the user, the line end and the
        // closing null that takes 21 of the 32 characters.
        std::snprintf(line, sizeof line, "%016llx 75\n", static_cast<unsigned long long>(key));
        longer += line;
    }
    write_file(path, longer);
    session_keys before;
    before.open(path);
    // Of kept + 5 keys the five oldest go, so 5 is the last one dropped and 6 the oldest one kept.
    EXPECT_FALSE(before.issued(5, "u"));
    EXPECT_TRUE(before.issued(6, "u"));
    EXPECT_TRUE(before.issued(kept + 5, "u"));
    // Opening cuts the list in memory; this save is what the line count of the file is then
    // checked after.
    ASSERT_TRUE(before.save());
    EXPECT_EQ(lines_of_file(), kept);
}

TEST_F(server_test, session_keys_do_not_follow_the_seed_of_the_market_data)
{
    // Two runs over one seed serve the same market, and hand out keys nobody can foresee.
    start_server();
    std::vector<uint64_t> keys;
    for (int run = 0; run < 2; ++run) {
        if (run > 0) {
            clients.clear();
            // The options, and so the seed, are the same as in the first run. Keys drawn from that
            // seed would repeat here, and the set at the end would hold fewer than the four keys
            // collected.
            server = std::make_unique<quote_server::quote_server>(options);
            ASSERT_TRUE(server->start());
        }
        for (int login = 0; login < 2; ++login) {
            auto nm = connect();
            keys.push_back(log_in_nm(*nm));
            ASSERT_NE(keys.back(), 0u);
        }
    }
    EXPECT_EQ(std::set<uint64_t>(keys.begin(), keys.end()).size(), keys.size()) << "a key handed out twice";
}

TEST_F(server_test, data_requests_are_answered_only_after_a_server_login)
{
    start_server();
    // A connection that logged in to the net manager only: its session requests are answered,
    // requests for data are not.
    auto nm = connect();
    ASSERT_NE(log_in_nm(*nm), 0u);
    svr_list_request_pkt1 list;
    // Shows that this connection is alive and answered, so the silence below is due to the kind of
    // login and not to a dead connection.
    ASSERT_TRUE(nm->ask<svr_list_response_pkt1>(list));

    register_symbol_request_pkt2 reg;
    reg.syms = {{1, "000001"}};
    act_memory_request_pkt2 memory;
    memory.sym = {1, "000001"};
    download_file_request_pkt1 blocks;
    blocks.kind = 259;
    upload_file_request_pkt1 upload;
    upload.kind = 3;
    upload.name = "layout.xml";
    upload.content = qen::binbuffer(1);
    // The base pointers let one table hold four request types. They point at the locals above,
    // which must outlive the loop.
    struct data_case {
        qen::net::pkt::npktbase* request;
        uint32_t answer;
    } cases[] = {{&reg, register_symbol_response_pkt2::ID},
                 {&memory, act_memory_response_pkt2::ID},
                 {&blocks, download_file_response_pkt1::ID},
                 {&upload, upload_file_response_pkt1::ID}};
    auto data = quote_connection(0x86);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.answer);
        nm->send(*k.request);
        EXPECT_TRUE(stays_silent(*nm, k.answer)) << "answered on a net-manager connection";
        // The answers are counted before sending, so an earlier answer with the same id cannot
        // pass for this one.
        const size_t before = data->all(k.answer).size();
        data->send(*k.request);
        EXPECT_TRUE(eventually([&] { return data->all(k.answer).size() == before + 1; }));
    }
}

TEST_F(server_test, a_stopped_server_forgets_its_connections_and_starts_again)
{
    start_server();
    auto c = quote_connection();
    // One call of quote_connection accounts for two connections on the server. The same count
    // after the second start shows that none of the old ones were carried over.
    EXPECT_EQ(server->connections().size(), 2u);
    server->stop();
    EXPECT_FALSE(server->is_started());
    // Checked without waiting: the list must be empty once stop returns, while the client may
    // notice the close a little later.
    EXPECT_TRUE(server->connections().empty());
    ASSERT_TRUE(eventually([&] { return c->closes() == 1; }));
    ASSERT_TRUE(server->start());
    auto again = quote_connection();
    EXPECT_EQ(server->connections().size(), 2u);
}

TEST_F(server_test, registration_keeps_known_symbols_once_and_a_logout_forgets_them)
{
    start_server();
    auto c = quote_connection();
    register_symbol_request_pkt2 reg;
    // The list mixes two known symbols, an unknown one and a repeat. The answer leaves out the
    // unknown one but keeps the repeat and the order, while the server's own list holds 000001
    // once.
    reg.syms = {{1, "000001"}, {1, "NOSUCH"}, {5, "CU2401"}, {1, "000001"}};
    const auto registered = c->ask<register_symbol_response_pkt2>(reg);
    ASSERT_TRUE(registered);
    EXPECT_EQ(registered->syms, (std::vector<symbol_info>{{1, "000001"}, {5, "CU2401"}, {1, "000001"}}));
    const uint32_t id = server->connections(quote_server::role::quote).at(0);
    EXPECT_EQ(server->registered_symbols(id), (std::vector<symbol_info>{{1, "000001"}, {5, "CU2401"}}));

    unregister_symbol_request_pkt2 unreg;
    // CU2402 is known but was never registered. The answer names it all the same, and the
    // registered list loses just CU2401.
    unreg.syms = {{5, "CU2401"}, {5, "CU2402"}};
    const auto removed = c->ask<unregister_symbol_response_pkt2>(unreg);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->syms, (std::vector<symbol_info>{{5, "CU2401"}, {5, "CU2402"}})) << "the known ones";
    EXPECT_EQ(server->registered_symbols(id), (std::vector<symbol_info>{{1, "000001"}}));

    logout_request_pkt1 logout;
    logout.user = "demo";
    logout.reason = 1;
    ASSERT_TRUE(c->ask<logout_response_pkt1>(logout));
    // The id taken before the logout can still be asked about afterwards and gives an empty list.
    // 000001 was still registered until then, so it is the logout that removed it.
    EXPECT_TRUE(server->registered_symbols(id).empty());
}

}  // namespace
}  // namespace server_test
