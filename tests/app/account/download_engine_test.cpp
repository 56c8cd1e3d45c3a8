#include "app/account/download_engine.h"
#include "base/clock.h"
#include "quote/module/q_events.h"
#include "tests/app/account/download_fake_services.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>

namespace account_test {
namespace {

// An item snapshot's record set with n fields.
qen::rs::recordset records_with_fields(int n)
{
    std::vector<qen::rs::rs_fieldinfo_t> infos;
    for (int i = 0; i < n; ++i)
        infos.push_back({static_cast<uint16_t>(104 + i), qen::rs::RS_UINT32, 0, 4});
    return qen::rs::recordset(static_cast<uint16_t>(n), infos.data(), 1);
}

class DownloadEngine : public ::testing::Test {
protected:
    DownloadEngine() { clock.set_local(2024, 3, 15, 17, 0, 0); }

    CDownloadEngine::run_t run_of(std::vector<symbol_info> symbols, std::vector<uint8_t> types)
    {
        CDownloadEngine::run_t run;
        run.symbols = std::move(symbols);
        run.types = std::move(types);
        return run;
    }

    void begin(const CDownloadEngine::run_t& run)
    {
        engine.Begin(run);
        engine.Step();
    }

    // Answers the requests in the order they went out until none is left, checking the limit
    // before each answer; the ticks in between let a type whose tasks were all skipped pass.
    void answer_all()
    {
        for (int guard = 0; guard < 100000 && !engine.IsComplete(); ++guard) {
            EXPECT_LE(engine.GetPendingKeys().size(), CDownloadEngine::kMaxPending);
            if (answered < services.requests.size())
                engine.OnEvent(*fake_download_services::answer(services.requests[answered++]));
            else
                engine.Tick();
        }
        ASSERT_TRUE(engine.IsComplete());
    }

    std::vector<std::string> kinds_in_order() const
    {
        std::vector<std::string> out;
        for (const auto& r : services.requests) {
            const std::string k = r.kind == "his" ? "his " + std::to_string(r.period) : r.kind;
            if (out.empty() || out.back() != k)
                out.push_back(k);
        }
        return out;
    }

    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    temp_folder folder;
    _DownloadInfo records{folder / "DownloadInfo.dn"};
    fake_download_services services;
    CDownloadEngine engine{services, records};
    std::size_t answered = 0;
};

TEST_F(DownloadEngine, SnapshotThenDayThenMinuteThenTodaysBarsNeverOverFourPending)
{
    const auto symbols = stock_symbols(6);
    services.last_bar[symbols[2]] = services.trade_date;  // its minute history reaches today already
    begin(run_of(symbols, {5, 2}));
    EXPECT_EQ(engine.GetTotal(), 4 * 6) << "snapshot, day, one-minute and today's bars";
    answer_all();
    EXPECT_EQ(kinds_in_order(), (std::vector<std::string>{"mem", "his 101", "his 1", "tmk"}));
    int today = 0;
    for (const auto& r : services.requests) {
        if (r.kind == "tmk") {
            ++today;
            EXPECT_NE(r.symbol, symbols[2]);
        }
    }
    EXPECT_EQ(today, 5);
    EXPECT_EQ(engine.GetDone(), engine.GetTotal());
    // Without a record the whole day history is asked for, the minute history in a piece.
    EXPECT_EQ(services.requests[1].count, 1000000);
    EXPECT_TRUE(services.requests[1].first.isempty());
    EXPECT_EQ(services.requests[7].count, 4800);
    // Each answer recorded its last date for the type of its period.
    EXPECT_EQ(records.GetLastDate(symbols[0], 2), 20240315u);
    EXPECT_EQ(records.GetLastDate(symbols[0], 5), 20240315u);
    EXPECT_EQ(records.GetLastDate(symbols[0], 3), 0u);
}

TEST_F(DownloadEngine, SnapshotGoesOutInBatchesOfAThousandOneAtATime)
{
    engine.SetItemNos({104, 105, 107, 108, 212, 216});
    begin(run_of(stock_symbols(2500), {2}));
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].count, 1000);
    EXPECT_EQ(engine.GetDone(), 1000) << "a batch counts when it is sent";
    engine.Tick();
    EXPECT_EQ(services.requests.size(), 1u) << "nothing else while a batch is outstanding";

    // An item snapshot of another window's request (other fields) is not this batch's answer.
    dm_evt_item_memory_recovery other;
    other.records = records_with_fields(3);
    engine.OnEvent(other);
    EXPECT_EQ(services.requests.size(), 1u);
    engine.OnEvent(*fake_download_services::answer(services.requests[0]));
    ASSERT_EQ(services.requests.size(), 2u);
    EXPECT_EQ(services.requests[1].count, 1000);
    EXPECT_EQ(engine.GetDone(), 2000);

    dm_evt_item_memory_recovery ours;
    ours.records = records_with_fields(6);
    engine.OnEvent(ours);
    ASSERT_EQ(services.requests.size(), 3u);
    EXPECT_EQ(services.requests[2].count, 500);
    EXPECT_EQ(services.requests[2].kind, "mem");
}

TEST_F(DownloadEngine, RecordedSymbolsAskFromTheirDateAndUpToDateOnesAreSkipped)
{
    const auto symbols = stock_symbols(3);
    records.SetLastDate(symbols[0], 2, services.trade_date.get_date());  // up to date
    records.SetLastDate(symbols[1], 2, 20240301u);
    services.declined_codes = {symbols[2].code};  // the local data cover it already
    begin(run_of(symbols, {2}));
    engine.OnEvent(*fake_download_services::answer(services.requests[0]));  // the snapshot
    engine.Tick();
    ASSERT_EQ(services.requests.size(), 2u) << "one history request";
    const fake_request& asked = services.requests[1];
    EXPECT_EQ(asked.symbol, symbols[1]);
    EXPECT_EQ(asked.first, qen::xdate(20240301u));
    EXPECT_EQ(asked.count, CDownloadEngine::kHistoryRequestSize);
    EXPECT_EQ(engine.GetDone(), 3 + 1) << "the snapshot of three, the up-to-date symbol; a declined one is not done";

    // The server holds more: the continuation goes out from its first date, without restart.
    engine.OnEvent(*fake_download_services::history_answer(symbols[1], 101, qen::xdate(20240301u),
                                                           qen::xdate(20240308u), {qen::xdate(20240311u),
                                                                                   qen::xdate(20240315u), 5}));
    ASSERT_EQ(services.requests.size(), 3u);
    EXPECT_EQ(services.requests[2].first, qen::xdate(20240311u));
    EXPECT_FALSE(services.requests[2].restart);
    EXPECT_EQ(engine.GetPendingKeys(), std::vector<std::string>{HistoryKey(symbols[1], 101)});
    EXPECT_EQ(records.GetLastDate(symbols[1], 2), 20240308u);
    engine.OnEvent(*fake_download_services::history_answer(symbols[1], 101, qen::xdate(20240311u),
                                                           qen::xdate(20240315u), {}));
    EXPECT_TRUE(engine.Tick());
    EXPECT_EQ(records.GetLastDate(symbols[1], 2), 20240315u);
}

TEST_F(DownloadEngine, StartDateWithRestartRestartsOnlyTheFirstRequest)
{
    const auto symbols = stock_symbols(1);
    auto run = run_of(symbols, {3});
    run.start = qen::xdate(20230101u);
    run.restart = true;
    begin(run);
    engine.OnEvent(*fake_download_services::answer(services.requests[0]));
    ASSERT_EQ(services.requests.size(), 2u);
    EXPECT_EQ(services.requests[1].first, qen::xdate(20230101u));
    EXPECT_TRUE(services.requests[1].restart);
    engine.OnEvent(*fake_download_services::history_answer(symbols[0], 102, qen::xdate(20230106u),
                                                           qen::xdate(20230630u), {qen::xdate(20230707u),
                                                                                   qen::xdate(20240315u), 9}));
    ASSERT_EQ(services.requests.size(), 3u);
    EXPECT_FALSE(services.requests[2].restart);
}

TEST_F(DownloadEngine, OnlyIntradayFetchesNoSnapshot)
{
    begin(run_of(stock_symbols(5), {8}));
    EXPECT_EQ(engine.GetTotal(), 5);
    answer_all();
    EXPECT_EQ(kinds_in_order(), std::vector<std::string>{"min"});
    EXPECT_EQ(engine.GetDone(), 5);
}

TEST_F(DownloadEngine, WithoutATradeDateTodaysDataAreNotAskedFor)
{
    // Before the market's status came the client holds no trade date: a request for no day is
    // never answered, and the run would wait out one time-out after another.
    services.trade_date = qen::xdate();
    begin(run_of(stock_symbols(3), {5, 8}));
    answer_all();
    for (const auto& r : services.requests)
        EXPECT_TRUE(r.kind != "tmk" && r.kind != "min") << r.kind;
    EXPECT_EQ(engine.GetTimeouts(), 0);
    EXPECT_EQ(engine.GetDone(), engine.GetTotal()) << "the skipped tasks count as done";
}

// The client tells the answer to a date-form download before it stores the bars; whatever runs
// after the download (the composites' calculation) reads the stored history. The run is complete
// only once the last answer's bars are stored, or after the time-out when they never are.
TEST_F(DownloadEngine, TheLastAnswerOfAPeriodCountsOnlyOnceItsBarsAreStored)
{
    for (const bool stored_later : {true, false}) {
        SCOPED_TRACE(stored_later ? "stored a moment later" : "never stored");
        fake_download_services client;
        temp_folder own;
        _DownloadInfo fresh{own / "DownloadInfo.dn"};  // nothing recorded: both are asked for
        CDownloadEngine e{client, fresh};
        const auto symbols = stock_symbols(2);
        client.unstored_codes = {symbols[1].code};
        e.Begin(run_of(symbols, {2}));
        e.Step();
        e.OnEvent(*fake_download_services::answer(client.requests[0]));  // the snapshot
        ASSERT_EQ(client.requests.size(), 3u);
        e.OnEvent(*fake_download_services::answer(client.requests[1]));
        e.OnEvent(*fake_download_services::answer(client.requests[2]));
        EXPECT_FALSE(e.Tick());
        EXPECT_EQ(e.GetDone(), 2 + 1) << "the snapshot and the stored symbol";
        EXPECT_TRUE(e.GetPendingKeys().empty()) << "answered, so no longer outstanding";
        EXPECT_EQ(e.GetUnstoredKeys(), std::vector<std::string>{HistoryKey(symbols[1], 101)});
        if (stored_later) {
            client.unstored_codes.clear();
            clock.advance(std::chrono::seconds(1));
            EXPECT_TRUE(e.Tick());
            EXPECT_EQ(e.GetDone(), e.GetTotal());
            EXPECT_EQ(e.GetTimeouts(), 0);
        } else {
            clock.advance(std::chrono::seconds(30));
            EXPECT_TRUE(e.Tick()) << "given up like an unanswered request";
            EXPECT_EQ(e.GetDone(), e.GetTotal() - 1);
            EXPECT_EQ(e.GetTimeouts(), 1);
        }
    }
}

// The client tells most answers a moment before it stores their bars. Such an answer is no
// longer one of the four outstanding requests: the next request goes out at once instead of
// after the next tick, and the symbol counts once its bars are stored, without a tick.
TEST_F(DownloadEngine, AnAnswerWaitingForItsBarsLetsTheNextRequestGoOut)
{
    const auto symbols = stock_symbols(8);
    for (const auto& s : symbols)
        services.unstored_codes.insert(s.code);
    begin(run_of(symbols, {2}));
    engine.OnEvent(*fake_download_services::answer(services.requests[answered++]));  // the snapshot
    ASSERT_EQ(services.requests.size(), 1u + 4u);
    for (int i = 0; i < 4; ++i)
        engine.OnEvent(*fake_download_services::answer(services.requests[answered++]));
    EXPECT_EQ(services.requests.size(), 1u + 8u) << "every symbol asked for before any tick";
    EXPECT_EQ(engine.GetDone(), 8) << "the snapshot only: no bars stored yet";
    EXPECT_FALSE(engine.IsComplete());

    services.unstored_codes.clear();  // the client stores what it told
    while (answered < services.requests.size())
        engine.OnEvent(*fake_download_services::answer(services.requests[answered++]));
    EXPECT_TRUE(engine.IsComplete());
    EXPECT_EQ(engine.GetDone(), engine.GetTotal());
    EXPECT_EQ(engine.GetTimeouts(), 0);
}

// Answers whose bars never come stop the requests once kMaxUnstored of them wait, and go at the
// time-out, all at once, so that the run goes on.
TEST_F(DownloadEngine, AnswersWhoseBarsNeverComeHoldBackTheRestUntilTheTimeOut)
{
    const auto symbols = stock_symbols(100);
    for (const auto& s : symbols)
        services.unstored_codes.insert(s.code);
    begin(run_of(symbols, {2}));
    for (int guard = 0; guard < 1000 && answered < services.requests.size(); ++guard)
        engine.OnEvent(*fake_download_services::answer(services.requests[answered++]));
    EXPECT_EQ(engine.GetUnstoredKeys().size(), CDownloadEngine::kMaxUnstored);
    EXPECT_EQ(services.requests.size(), 1u + CDownloadEngine::kMaxUnstored);
    clock.advance(std::chrono::seconds(30));
    engine.Tick();
    EXPECT_EQ(engine.GetTimeouts(), static_cast<int>(CDownloadEngine::kMaxUnstored));
    EXPECT_EQ(services.requests.size(), 1u + CDownloadEngine::kMaxUnstored + CDownloadEngine::kMaxPending)
        << "the next requests went out";
}

TEST_F(DownloadEngine, TimeOutsDropOneRequestATickAndShrinkTheHistoryPieces)
{
    struct row {
        int timeouts;
        int32_t size;
    };
    for (const row r : {row{20, 24000}, row{21, 12000}, row{40, 12000}, row{41, 6000}}) {
        SCOPED_TRACE(r.timeouts);
        fake_download_services silent;  // never answers
        CDownloadEngine e{silent, records};
        auto run = run_of(stock_symbols(100), {2});
        run.start = qen::xdate(20240101u);
        e.Begin(run);
        e.Step();
        e.OnEvent(*fake_download_services::answer(silent.requests[0]));  // the snapshot only
        ASSERT_EQ(e.GetPendingKeys().size(), 4u);
        clock.advance(std::chrono::seconds(29));
        e.Tick();
        ASSERT_EQ(e.GetTimeouts(), 0) << "not before 30 seconds";
        for (int i = 0; i < r.timeouts; ++i) {
            clock.advance(std::chrono::seconds(i == 0 ? 1 : 30));
            e.Tick();
            ASSERT_EQ(e.GetTimeouts(), i + 1) << "one at a tick";
            ASSERT_EQ(e.GetPendingKeys().size(), 4u) << "another request takes its place";
        }
        EXPECT_EQ(e.GetHistoryRequestSize(), r.size);
        EXPECT_EQ(silent.requests.back().count, r.size) << "the request sent after the last time-out";
        EXPECT_EQ(e.GetDone(), 100) << "the snapshot only: time-outs are not done";
    }
}

}  // namespace
}  // namespace account_test
