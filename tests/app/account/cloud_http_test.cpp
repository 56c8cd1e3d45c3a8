/*
 * Drives CCloudHttp against a local cloud service and checks both the results handed back and the
 * requests the service received. The configured user signs a request, a cache shared by the
 * CCloudHttp objects may answer without sending one, and a manual clock ages what is cached. Hit
 * counts tell a cached answer from a new request, which is why the cache is emptied before and
 * after a test.
 */
#include "app/account/cloud_http.h"
#include "app/account/cloud_http_cache.h"
#include "base/clock.h"
#include "platform/winui/dialog.h"
#include "tests/app/account/login_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

using namespace account_test;

namespace {

// The cloud selection service on the loopback web server, its address in Net.xml, the user
// "tester" logged in, and the wall clock in the test's hand.
class CloudHttp : public login_world {
protected:
    CloudHttp() { clock.set_local(2024, 3, 15, 10, 0, 0); }

    void SetUp() override
    {
        login_world::SetUp();
        write_net({}, "  <CLOUDDATA URL=\"" + server->base_url() + "\"/>\n");
        // The same name and password must be known to the service below, since the identity it
        // expects is computed from both.
        config().GetUserInfo().SetUserName("tester");
        config().GetUserInfo().SetPassword("secret");
        cloud().add_user("tester", "secret");
        CCloudHttpCache::Instance().Clear();
    }

    void TearDown() override
    {
        CCloudHttpCache::Instance().Clear();
        config().GetUserInfo().SetUserName("");
        config().GetUserInfo().SetPassword("");
        login_world::TearDown();
    }

    web_server::cloud_service& cloud() { return server->cloud(); }
    const web_server::cloud_selection& selection(int i) { return cloud().selections().at(i); }
    // The last request to `path` is inspected; the two bracketed texts keep a request that did not
    // arrive apart from one that lacks the header.
    std::string header(const std::string& path, const std::string& name)
    {
        const auto request = cloud().last_request(path);
        if (!request)
            return "(no request)";
        const auto it = request->headers.find(name);
        return it == request->headers.end() ? "(none)" : it->second;
    }
    static std::vector<symbol_info> as_symbols(const std::vector<web_server::cloud_symbol>& list)
    {
        std::vector<symbol_info> out;
        for (const auto& s : list)
            out.push_back({s.market, s.code});
        return out;
    }

    qen::manual_clock clock;
    // Declared after `clock` so that it is destroyed first, while the clock it was given still
    // exists.
    qen::scoped_clock installed{clock};
};

TEST_F(CloudHttp, RequestsAreSignedWithTheUserTheMomentAndTheIdentity)
{
    CCloudHttp http;
    uint64_t id = 0;
    ASSERT_TRUE(http.FindSelectionID(gbk(selection(0).name.c_str()), id));
    EXPECT_EQ(id, selection(0).id);
    // The manual clock stands still, so the second read here is the one the request was signed
    // with.
    const std::string moment = std::to_string(qen::clock::wall_seconds());
    EXPECT_EQ(header("/select/getId", "user"), "tester");
    EXPECT_EQ(header("/select/getId", "moment"), moment);
    EXPECT_EQ(header("/select/getId", "identity"), web_server::cloud_identity("tester", "secret", moment));
    EXPECT_EQ(header("/select/getId", "content-type"), "application/json;charset=UTF-8");
    EXPECT_NE(header("/select/getId", "accept-encoding").find("gzip"), std::string::npos);
    EXPECT_EQ(cloud().refused(), 0);

    // Another password signs with another identity: the service refuses, the id stays.
    config().GetUserInfo().SetPassword("guessed");
    // Without this the id cached by the first call would answer, and the wrong password would not
    // reach the service.
    CCloudHttpCache::Instance().Clear();
    uint64_t kept = 42;
    // True although the service refused: the result tells that the exchange worked, not that an id
    // was found. A caller sees the difference only in the untouched id.
    EXPECT_TRUE(http.FindSelectionID(gbk(selection(0).name.c_str()), kept));
    EXPECT_EQ(kept, 42u);
    EXPECT_EQ(cloud().refused(), 1);
}

TEST_F(CloudHttp, APostingCallLeavesItsContentTypeOnTheObjectOnly)
{
    CCloudHttp posting;
    std::vector<symbol_info> symbols;
    ASSERT_TRUE(posting.SelectSymbols({selection(0).id}, {101}, 0, symbols));
    EXPECT_EQ(header("/select/GetResult", "content-type"), "application/x-www-form-urlencoded");
    uint64_t id = 0;
    // The form content type set by the posting call is still on this object when it asks for an
    // id. Each lookup takes another selection, so the cache cannot answer in place of a request.
    ASSERT_TRUE(posting.FindSelectionID(gbk(selection(1).name.c_str()), id));
    EXPECT_EQ(header("/select/getId", "content-type"), "application/x-www-form-urlencoded");
    CCloudHttp fresh;
    ASSERT_TRUE(fresh.FindSelectionID(gbk(selection(2).name.c_str()), id));
    EXPECT_EQ(header("/select/getId", "content-type"), "application/json;charset=UTF-8");
}

TEST_F(CloudHttp, AnIdIsCachedOnlyForCodeZero)
{
    CCloudHttp http;
    const std::string name = gbk(selection(3).name.c_str());
    // Code 5 stands for an answer without an id: the call gives true, leaves 9 in place and stores
    // nothing, so the repeat makes a second hit.
    cloud().set_code("/select/getId", 5);
    uint64_t id = 9;
    EXPECT_TRUE(http.FindSelectionID(name, id));
    EXPECT_EQ(id, 9u);
    EXPECT_TRUE(http.FindSelectionID(name, id));
    EXPECT_EQ(cloud().hits("/select/getId"), 2);

    // With -1 the service answers normally again, and this third hit is the one whose id is kept.
    cloud().set_code("/select/getId", -1);
    EXPECT_TRUE(http.FindSelectionID(name, id));
    EXPECT_EQ(id, selection(3).id);
    clock.advance(std::chrono::hours(48));
    id = 0;
    // Two days later a new object still gets the id without a fourth hit: ids outlive the thirty
    // seconds of symbol lists and do not belong to one object.
    EXPECT_TRUE(CCloudHttp().FindSelectionID(name, id));
    EXPECT_EQ(id, selection(3).id);
    EXPECT_EQ(cloud().hits("/select/getId"), 3);

    // An unknown name is answered with code 5: true, nothing set.
    id = 1;
    EXPECT_TRUE(http.FindSelectionID(gbk("没有这个策略"), id));
    EXPECT_EQ(id, 1u);
}

TEST_F(CloudHttp, SelectedSymbolsAreServedFromTheCacheForThirtySeconds)
{
    CCloudHttp http;
    std::vector<symbol_info> first, again, later;
    ASSERT_TRUE(http.SelectSymbols({selection(0).id}, {101}, 0, first));
    EXPECT_EQ(first, as_symbols(cloud().picks(selection(0).id, 101)));
    EXPECT_FALSE(first.empty());
    // A single selection goes to GetResult, which carries no op; the body is compared as text, so
    // field order and spacing count.
    EXPECT_EQ(cloud().last_request("/select/GetResult")->body,
              "{\"ID\":" + std::to_string(selection(0).id) + ",\"HisType\":101,\"ClusterId\":1}");

    clock.advance(std::chrono::seconds(10));
    ASSERT_TRUE(CCloudHttp().SelectSymbols({selection(0).id}, {101}, 0, again));
    EXPECT_EQ(again, first);
    EXPECT_EQ(cloud().hits("/select/GetResult"), 1);

    // 10 + 30 puts this call 40 seconds after the list was fetched, past its thirty, hence the
    // second hit.
    clock.advance(std::chrono::seconds(30));
    ASSERT_TRUE(http.SelectSymbols({selection(0).id}, {101}, 0, later));
    EXPECT_EQ(later, first);
    EXPECT_EQ(cloud().hits("/select/GetResult"), 2);
}

TEST_F(CloudHttp, SeveralSelectionsAskForTheUnionWithTheirTypesAndOp)
{
    CCloudHttp http;
    std::vector<symbol_info> symbols;
    const uint64_t a = selection(1).id, b = selection(2).id;
    // Types pair with ids by position: 101 belongs to `a` and 102 to `b`, as the expected picks
    // below do.
    ASSERT_TRUE(http.SelectSymbols({a, b}, {101, 102}, 1, symbols));
    EXPECT_EQ(cloud().last_request("/select/UnionResult")->body,
              "{\"SelIds\":[" + std::to_string(a) + "," + std::to_string(b) +
                  "],\"HisTypes\":[101,102],\"ClusterIds\":[1,1],\"Op\": \"1\"}");
    std::set<symbol_info> expected;
    for (const auto& s : as_symbols(cloud().picks(a, 101))) expected.insert(s);
    for (const auto& s : as_symbols(cloud().picks(b, 102))) expected.insert(s);
    // Compared as sets, because neither the order of the union nor a symbol picked by both
    // selections matters here.
    EXPECT_EQ(std::set<symbol_info>(symbols.begin(), symbols.end()), expected);
    // Another op is another request.
    ASSERT_TRUE(http.SelectSymbols({a, b}, {101, 102}, 2, symbols));
    // The clock has not moved and ids and types are the same, so the second hit shows that the op
    // is part of what the cache matches on.
    EXPECT_EQ(cloud().hits("/select/UnionResult"), 2);
}

TEST_F(CloudHttp, ListsThatDoNotPairUpSendNothing)
{
    struct Case {
        std::vector<uint64_t> ids;
        std::vector<int16_t> types;
    };
    // Too few types, too many types, and nothing at all: two empty lists have equal lengths but
    // are turned down too.
    const Case cases[] = {{{selection(0).id, selection(1).id}, {101}}, {{selection(0).id}, {101, 102}}, {{}, {}}};
    CCloudHttp http;
    for (const Case& c : cases) {
        std::vector<symbol_info> symbols;
        std::vector<TacticsRankingItem> rows;
        EXPECT_FALSE(http.SelectSymbols(c.ids, c.types, 0, symbols));
        EXPECT_FALSE(http.GetTacticsSelectRankingList(c.ids, c.types, 5, rows));
        EXPECT_TRUE(symbols.empty());
        EXPECT_TRUE(rows.empty());
    }
    // Counts cannot be negative, so a sum of zero means that none of the three addresses was
    // asked.
    EXPECT_EQ(cloud().hits("/select/GetResult") + cloud().hits("/select/UnionResult") +
                  cloud().hits("/select/topshow/query"),
              0);
}

TEST_F(CloudHttp, RankingRowsAndTheHistoryTypeThatIsLeftOut)
{
    CCloudHttp http;
    std::vector<TacticsRankingItem> rows;
    const uint64_t a = selection(0).id, b = selection(4).id;
    // A type of 0 drops the HisType field for that selection instead of sending a zero, as the
    // second entry of the expected body shows.
    ASSERT_TRUE(http.GetTacticsSelectRankingList({a, b}, {101, 0}, 2, rows));
    EXPECT_EQ(cloud().last_request("/select/topshow/query")->body,
              "{\"TopNum\":2,\"Team\":[{\"SelectId\":" + std::to_string(a) + ",\"HisType\":101},{\"SelectId\":" +
                  std::to_string(b) + "}]}");
    // Stops the test here if no row came, since the checks below index the first one.
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].selectId, a);
    EXPECT_EQ(rows[0].hisType, 101);
    EXPECT_EQ(rows[0].symbol, as_symbols(cloud().picks(a, 101)).at(0));
    EXPECT_EQ(rows[0].statisticalDate, 20240315);
    EXPECT_EQ(rows[0].insertTime, "2024-03-15 15:30:00");
    // Kept for thirty hours.
    clock.advance(std::chrono::hours(29));
    std::vector<TacticsRankingItem> cached;
    ASSERT_TRUE(CCloudHttp().GetTacticsSelectRankingList({a, b}, {101, 0}, 2, cached));
    EXPECT_EQ(cached.size(), rows.size());
    EXPECT_EQ(cloud().hits("/select/topshow/query"), 1);
}

TEST_F(CloudHttp, ARankingRowWithoutProfitRateFailsAndIsNotCached)
{
    // The row has the other fields but no profit rate, so the missing value alone must make the
    // call fail rather than fall back to a default.
    const std::string row = "{\"selectId\":\"5\",\"hisType\":101,\"sortType\":1,\"statisticalDate\":20240315,"
                            "\"selectedDate\":20240314,\"selectedPrice\":9.5,\"riskRate\":0.1,\"netChangePer\":0.02,"
                            "\"svcId\":1,\"symId\":\"000001\"}";
    cloud().set_reply("/select/topshow/query", "{\"code\":200,\"msg\":[" + row + "]}");
    CCloudHttp http;
    std::vector<TacticsRankingItem> rows;
    EXPECT_FALSE(http.GetTacticsSelectRankingList({5}, {101}, 1, rows));
    EXPECT_FALSE(http.GetTacticsSelectRankingList({5}, {101}, 1, rows));
    // Two hits for two equal calls: a reply that could not be read is not kept, and a later call
    // gets a new chance.
    EXPECT_EQ(cloud().hits("/select/topshow/query"), 2);
}

TEST_F(CloudHttp, ACompressedDescriptionIsReadAsCodePage936)
{
    // The texts must come out the same as `gbk` gives them, so the reply is both unpacked and
    // converted before it is stored in `info`.
    cloud().set_gzip(true);
    CCloudHttp http;
    TacticsSelectInfo info;
    ASSERT_TRUE(http.FindTacticsSelectInfoById(selection(2).id, info));
    EXPECT_EQ(info.id, selection(2).id);
    EXPECT_EQ(info.clusterId, 1u);
    EXPECT_EQ(info.name, gbk(selection(2).name.c_str()));
    EXPECT_EQ(info.author, gbk(selection(2).author.c_str()));
    EXPECT_EQ(info.explai, gbk(selection(2).explanation.c_str()));
    EXPECT_EQ(info.dir, selection(2).dir);
    EXPECT_EQ(info.staring, selection(2).staring);

    // Characters without a code page 936 form are left out; an unknown id is no description.
    cloud().set_gzip(false);
    // The four escaped bytes are one UTF-8 character, an emoji between two that convert; it
    // vanishes without a substitute and the rest of the name survives.
    cloud().set_reply("/select/getInfo", "{\"code\":0,\"data\":{\"id\":\"8\",\"name\":\"A\xF0\x9F\x98\x80策\"}}");
    TacticsSelectInfo other;
    ASSERT_TRUE(http.FindTacticsSelectInfoById(8, other));
    EXPECT_EQ(other.name, gbk("A策"));
    cloud().set_reply("/select/getInfo", "{\"code\":5}");
    // Unlike an id lookup, which gives true for code 5, a description lookup gives false. Id 9 has
    // not been asked for before, so no earlier answer can stand in.
    EXPECT_FALSE(http.FindTacticsSelectInfoById(9, other));
}

TEST_F(CloudHttp, AFailedTransferGivesFalseAndLibcurlsCode)
{
    // Nothing listens on this port, so the connection itself fails. That is what makes an id
    // lookup false, where a refusal by the service still gives true.
    write_net({}, "  <CLOUDDATA URL=\"http://127.0.0.1:" + std::to_string(closed_port()) + "\"/>\n");
    CCloudHttp http;
    uint64_t id = 3;
    EXPECT_FALSE(http.FindSelectionID("x", id));
    EXPECT_EQ(id, 3u);
    // Zero is libcurl's success code; the exact error is left open.
    EXPECT_NE(http.GetLastResult(), 0);
}

}  // namespace
