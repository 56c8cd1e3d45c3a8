// Symbol and cloud-item registration: one register per symbol however many handles hold it,
// replacing lists, registrations made while disconnected, and the downloads a client asked for.
#include "dmc/SymbolRegister.h"
#include "dmc/dmc_QM.h"
#include "tests/dmc/peer_world.h"

namespace dmc_test {
namespace {

using namespace std::chrono_literals;

// Drives symbol and cloud-item registration and file downloads through a client connected to a
// scripted peer, comparing the packets the peer recorded with the client's own state. A test gives
// its peer a server list before logging in, because the client learns from it where the data
// servers are. What must arrive is awaited with wait_count; what must not arrive is checked after
// settle(). Downloads builds on the same fixture, with a peer that answers download requests
// through a callback each test step replaces.
class Registration : public peer_world {
protected:
    // The symbols of every register (or unregister) packet the peer received, in order.
    std::vector<std::vector<symbol_info>> lists(scripted_peer& peer, uint32_t id)
    {
        // One inner vector per packet keeps the grouping visible: {{a, b}} is one packet, {{a},
        // {b}} is two. Unregister packets are decoded as the register type too, and the result is
        // dereferenced unchecked, so the id must be one of those two.
        std::vector<std::vector<symbol_info>> out;
        for (const auto& p : peer.received(id))
            out.push_back(scripted_peer::decode<register_symbol_request_pkt2>(p)->syms);
        return out;
    }
    // Waits a fixed 80 ms so that an unwanted packet or event has time to show up before its
    // absence is checked.
    void settle() { std::this_thread::sleep_for(80ms); }

    const symbol_info a{stock, "000001"}, b{stock, "000002"}, c{futures, "CU2401"};
};

constexpr uint32_t reg_id = register_symbol_request_pkt2::ID;
constexpr uint32_t unreg_id = unregister_symbol_request_pkt2::ID;

TEST_F(Registration, ASymbolIsRegisteredOnceWhateverTheNumberOfHandles)
{
    auto& peer = add_peer();
    peer.server_list = every_kind_at(peer.port());
    log_in(peer);
    peer.forget_received();
    SymbolRegister first, second;
    EXPECT_NE(first.id(), second.id());

    ASSERT_TRUE(first.RequestRegisterSymbol({a}));
    ASSERT_TRUE(peer.wait_count(reg_id, 1));
    // Returns true although no second packet goes out: the call records another holder of a symbol
    // that is already registered with the servers.
    ASSERT_TRUE(second.RequestRegisterSymbol({a}));
    settle();
    EXPECT_EQ(lists(peer, reg_id), (std::vector<std::vector<symbol_info>>{{a}}));
    EXPECT_EQ(peer.count(act_memory_request_pkt2::ID), 1u);
    EXPECT_EQ(peer.count(ta_memory_request_pkt2::ID), 1u);
    EXPECT_EQ(dmc_QM::get_mutable_instance().get_memory_state(a), 1);

    ASSERT_TRUE(first.RequestUnregisterSymbol({a}));
    settle();
    EXPECT_EQ(peer.count(unreg_id), 0u);
    EXPECT_TRUE(QuoApi::SymbolIsRegistered(a)) << "the second handle holds it";
    SymbolRegister stranger;
    ASSERT_TRUE(stranger.RequestUnregisterSymbol({a}));
    EXPECT_TRUE(QuoApi::SymbolIsRegistered(a)) << "a handle that never registered it changes nothing";

    ASSERT_TRUE(second.RequestUnregisterSymbol({a}));
    ASSERT_TRUE(peer.wait_count(unreg_id, 1));
    settle();
    EXPECT_EQ(lists(peer, unreg_id), (std::vector<std::vector<symbol_info>>{{a}}));
    EXPECT_FALSE(QuoApi::SymbolIsRegistered(a));
    EXPECT_EQ(dmc_QM::get_mutable_instance().get_memory_state(a), 0);
}

TEST_F(Registration, ReplacingAListRegistersWhatIsNewAndUnregistersWhatIsGone)
{
    auto& peer = add_peer();
    peer.server_list = every_kind_at(peer.port());
    log_in(peer);
    SymbolRegister view;
    ASSERT_TRUE(view.RequestRegisterSymbol({a, b}));
    // The first list has to reach the peer before the recording is cleared, or its packet could be
    // counted as part of the replacement.
    ASSERT_TRUE(peer.wait_count(reg_id, 1));
    peer.forget_received();

    // The second argument is the list being replaced. b stands in both lists and stays untouched,
    // c is only in the new one and is registered, a is only in the old one and is unregistered;
    // the entries with an empty code are dropped from both.
    ASSERT_TRUE(view.RequestRegisterSymbol({b, c, {stock, ""}}, {a, b, {futures, ""}}));
    ASSERT_TRUE(peer.wait_count(unreg_id, 1));
    ASSERT_TRUE(peer.wait_count(reg_id, 1));
    settle();
    EXPECT_EQ(lists(peer, reg_id), (std::vector<std::vector<symbol_info>>{{c}}));
    EXPECT_EQ(lists(peer, unreg_id), (std::vector<std::vector<symbol_info>>{{a}}));
    std::vector<symbol_info> held;
    SymbolRegister::GetRegisterSymbolVector(held);
    EXPECT_EQ(held, (std::vector<symbol_info>{b, c}));

    peer.forget_received();
    ASSERT_TRUE(view.RequestRegisterSymbol({b, c}, {b, c}));
    settle();
    EXPECT_EQ(peer.count(reg_id) + peer.count(unreg_id), 0u) << "a list replaced by itself";

    std::vector<symbol_info> of_futures;
    SymbolRegister::GetRegisterSymbolVector(futures, of_futures);
    EXPECT_EQ(of_futures, (std::vector<symbol_info>{c}));
    ASSERT_TRUE(view.RequestUnregisterSymbol({b, c}));
}

TEST_F(Registration, RegistrationsMadeWhileDisconnectedAreSentAfterTheLogin)
{
    auto& peer = add_peer();
    peer.server_list = every_kind_at(peer.port());
    SymbolRegister early;
    // Three records are made and one withdrawn before any connection exists. At login only a is
    // left to send: c is gone again, and market 12 has no server.
    ASSERT_TRUE(early.RequestRegisterSymbol({a, c, {12, "X12"}}));
    EXPECT_TRUE(QuoApi::SymbolIsRegistered(a)) << "recorded while disconnected";
    EXPECT_TRUE(QuoApi::SymbolIsRegistered({12, "X12"})) << "recorded, though no server carries its market";
    ASSERT_TRUE(early.RequestUnregisterSymbol({c}));

    log_in(peer);
    ASSERT_TRUE(peer.wait_count(reg_id, 1));
    settle();
    EXPECT_EQ(lists(peer, reg_id), (std::vector<std::vector<symbol_info>>{{a}}));
    EXPECT_EQ(peer.count(unreg_id), 0u);
    EXPECT_EQ(peer.count(act_memory_request_pkt2::ID), 1u);
    ASSERT_TRUE(early.RequestUnregisterSymbol({a, {12, "X12"}}));
}

TEST_F(Registration, CloudItemsAskForValuesOfKindOneOnly)
{
    auto& peer = add_peer();
    peer.server_list = every_kind_at(peer.port());
    log_in(peer);
    peer.forget_received();
    SymbolRegister cloud;
    ASSERT_TRUE(cloud.RequestRegisterCloudItem({{2, stock, "000001", "IC", 3}}));
    settle();
    EXPECT_EQ(peer.count(get_new_cvalue_request_pkt3::ID), 0u) << "index-count items give no request";

    const clouditem_info value{1, stock, "000001", "CV", 3};
    const clouditem_info invalid{1, stock, "000001", "", 3};
    // The item with an empty name is left out while the call still succeeds and its valid
    // neighbour is registered, so true does not mean that every item was taken.
    ASSERT_TRUE(cloud.RequestRegisterCloudItem({value, invalid}, {}));
    ASSERT_TRUE(peer.wait_count(get_new_cvalue_request_pkt3::ID, 1));
    ASSERT_TRUE(peer.wait_count(get_new_cindexcount_request_pkt3::ID, 1));
    settle();
    EXPECT_EQ(peer.count(get_new_cvalue_request_pkt3::ID), 1u);
    EXPECT_FALSE(dmc_QM::get_mutable_instance().cloud_registrations().holds(invalid));

    // Unregistering tells the servers nothing; the refresh stops asking.
    ASSERT_TRUE(cloud.RequestRegisterCloudItem({}, {value, invalid}));
    EXPECT_FALSE(dmc_QM::get_mutable_instance().cloud_registrations().holds(value));
    peer.forget_received();
    clock.advance(30s);
    // Four packets of this id after the clock moved show that the client has acted on the new
    // time, so the zero count below is not merely a check made too early.
    ASSERT_TRUE(peer.wait_count(0x00000001, 4));
    settle();
    EXPECT_EQ(peer.count(get_new_cvalue_request_pkt3::ID), 0u);
    ASSERT_TRUE(cloud.RequestUnregisterCloudItem({{2, stock, "000001", "IC", 3}}));
}

// Download answers: taken only for what was asked, named by the request.
class Downloads : public Registration {
protected:
    void SetUp() override
    {
        // The base set-up starts the peer manager, which add_peer() needs. The server list and the
        // handler must be in place before log_in(), which is when the client first talks to the
        // peer.
        Registration::SetUp();
        peer = &add_peer();
        peer->server_list = every_kind_at(peer->port());
        // Looks up answer on each request, so a test can exchange it between downloads; while it
        // is empty, requests stay unanswered.
        peer->on_request = [this](scripted_peer& p, const peer_packet& request) {
            if (request.info.id == download_file_request_pkt1::ID && answer)
                answer(p, request);
        };
        log_in(*peer);
    }

    // Answers a download with the given kind, market, name and content.
    static void reply(scripted_peer& p, const peer_packet& request, uint16_t kind, uint8_t market,
                      const std::string& name, const std::string& content)
    {
        download_file_response_pkt1 resp;
        resp.kind = kind;
        resp.market = market;
        resp.name = name;
        resp.content = qen::binbuffer(static_cast<uint32_t>(content.size()));
        std::copy(content.begin(), content.end(), resp.content.data());
        // Goes back on the request's connection with its sequence number, so several replies to
        // one request differ only in kind, market, name and content.
        p.push(request.cnid, resp, request.info.seq);
    }

    scripted_peer* peer = nullptr;
    std::function<void(scripted_peer&, const peer_packet&)> answer;
};

TEST_F(Downloads, AnAnswerIsTakenOnceForWhatWasAskedAndNamedByTheRequest)
{
    temp_folder files;
    // The block file comes back under a name of the server's choosing: the event names the
    // client's own path.
    answer = [](scripted_peer& p, const peer_packet& r) { reply(p, r, 259, 0, "../../etc/passwd", "<blocks/>"); };
    ASSERT_TRUE(NetApi::RequestDownloadBlockFile(files / "Block.xml"));
    const auto blocks = wait_for<dm_evt_download_file_recovery>();
    ASSERT_TRUE(blocks);
    EXPECT_EQ(blocks->file_kind, 259);
    EXPECT_EQ(blocks->file_name, files / "Block.xml");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(blocks->content.data()), blocks->content.size()), "<blocks/>");

    // Answered twice: the second was not asked for.
    forget_events();
    answer = [](scripted_peer& p, const peer_packet& r) {
        reply(p, r, 266, 0, "", "a");
        reply(p, r, 266, 0, "", "b");
        reply(p, r, 260, 0, "", "c");
    };
    ASSERT_TRUE(NetApi::RequestDownloadPrivBlockFile());
    ASSERT_TRUE(wait_for<dm_evt_download_file_recovery>());
    // The first event may come before the other replies are handled, so the count of one is
    // checked only after a pause.
    settle();
    ASSERT_EQ(seen<dm_evt_download_file_recovery>().size(), 1u);
    EXPECT_EQ(seen<dm_evt_download_file_recovery>()[0]->file_kind, 266);

    // User files: only the plain name that was asked for.
    forget_events();
    // The right name comes last, which shows that the two refused replies do not use up the
    // outstanding request.
    answer = [](scripted_peer& p, const peer_packet& r) {
        reply(p, r, 3, 0, "../notes.txt", "x");
        reply(p, r, 3, 0, "other.txt", "y");
        reply(p, r, 3, 0, "notes.txt", "z");
    };
    ASSERT_TRUE(NetApi::RequestDownloadUserFile("notes.txt", 0, 0));
    const auto user = wait_for<dm_evt_download_file_recovery>();
    ASSERT_TRUE(user);
    settle();
    ASSERT_EQ(seen<dm_evt_download_file_recovery>().size(), 1u);
    EXPECT_EQ(user->file_name, "notes.txt");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(user->content.data()), user->content.size()), "z");

    // A name that could leave its folder is not taken even when it was asked for.
    forget_events();
    // Kind and name match the request exactly, so only the form of the name can cause the refusal.
    answer = [](scripted_peer& p, const peer_packet& r) { reply(p, r, 3, 0, "../up.txt", "w"); };
    ASSERT_TRUE(NetApi::RequestDownloadUserFile("../up.txt", 0, 0));
    // Fourth request of this test, after the block file, the private blocks and notes.txt; the
    // peer must have been asked before the lack of an event means anything.
    ASSERT_TRUE(peer->wait_count(download_file_request_pkt1::ID, 4));
    settle();
    EXPECT_TRUE(seen<dm_evt_download_file_recovery>().empty());
}

}  // namespace
}  // namespace dmc_test
