/*
 * Steps a snapshot download through its states on a clock that moves only when told to. Open sends
 * the first batch, the test hands the answer to OnEvent, and Tick tells whether the download is
 * running, completed or timed out. The time of the last activity is static and outlives each
 * download object, so the fixture clears it before and after each test.
 */
#include "app/account/download_quote.h"
#include "base/clock.h"
#include "quote/module/q_events.h"
#include "tests/app/account/download_fake_services.h"

#include <gtest/gtest.h>

#include <chrono>

namespace account_test {
namespace {

using state = CQuoteDownload::state;

class QuoteDownload : public ::testing::Test {
protected:
    QuoteDownload()
    {
        clock.set_local(2024, 3, 15, 10, 0, 0);
        // A time left by an earlier test could make a whole-market Open refuse to run; zero stands
        // for no earlier download.
        CQuoteDownload::SetLastActivity(0);
    }
    ~QuoteDownload() override { CQuoteDownload::SetLastActivity(0); }

    // The snapshot answer for a batch, as the quote module raises it.
    static dm_evt_item_memory_recovery answer(const std::vector<symbol_info>& batch)
    {
        dm_evt_item_memory_recovery e;
        e.symbols = batch;
        return e;
    }

    // The order of these members matters: installed refers to clock, so clock must be built before
    // it and destroyed after it.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
    fake_download_services services;
};

TEST_F(QuoteDownload, BatchesOfTwoThousandOneAfterTheOther)
{
    CQuoteDownload download(services);
    ASSERT_TRUE(download.Open(stock_symbols(4500), {}));
    // The request for each symbol's data of this kind goes out during Open, for all 4500 at once
    // and not batch by batch.
    EXPECT_EQ(services.shr_stru.size(), 4500u);
    EXPECT_EQ(download.GetTotal(), 4500);
    std::vector<std::size_t> sizes;
    // 4500 symbols need three rounds: 2000, 2000 and 500. The guard ends the loop after ten, so a
    // download that never completes fails the test and doesn't hang it.
    for (int guard = 0; guard < 10 && download.Tick() == state::running; ++guard) {
        ASSERT_EQ(download.GetPending(), 1);
        sizes.push_back(services.batches.back().size());
        download.OnEvent(answer(services.batches.back()));
    }
    EXPECT_EQ(sizes, (std::vector<std::size_t>{2000, 2000, 500}));
    EXPECT_EQ(download.Tick(), state::completed);
    EXPECT_EQ(download.GetDone(), 4500);
    EXPECT_EQ(services.batches.size(), 3u);
}

TEST_F(QuoteDownload, SnapshotsOfOtherRequestsDoNotCount)
{
    CQuoteDownload download(services);
    ASSERT_TRUE(download.Open(stock_symbols(3), {104}));
    // These have the codes of the first two symbols asked for but market 5 in place of 1, so an
    // answer matched by code alone would wrongly count.
    download.OnEvent(answer(stock_symbols(2, 5)));  // another window's symbols
    EXPECT_EQ(download.GetPending(), 1);
    EXPECT_EQ(download.GetDone(), 0);
    EXPECT_EQ(download.Tick(), state::running);
    download.OnEvent(answer(services.batches.back()));
    EXPECT_EQ(download.Tick(), state::completed);
}

TEST_F(QuoteDownload, AWholeMarketDownloadIsNotRepeatedWithinFiveMinutes)
{
    services.all_symbols = stock_symbols(10);
    {
        CQuoteDownload first(services);
        // An empty list means the whole market, and the symbols then come from GetAllSymbols.
        ASSERT_TRUE(first.Open({}, {}));
        first.OnEvent(answer(services.batches.back()));
        ASSERT_EQ(first.Tick(), state::completed);
    }
    const int64_t completed = CQuoteDownload::GetLastActivity();
    // The clock hasn't moved since the start, so the time of completion must equal the present one
    // to the second.
    EXPECT_EQ(completed, qen::clock::wall_seconds());
    struct row {
        int seconds_later;
        bool runs;
    };
    // The limit lies between the middle rows: 299 seconds after completion is refused and 300
    // runs.
    for (const row r : {row{100, false}, row{299, false}, row{300, true}, row{400, true}}) {
        // Each row starts again from the same completion time, whatever the Open of the row before
        // did to it. The clock is likewise set from completed, so the delays don't add up.
        CQuoteDownload::SetLastActivity(completed);
        clock.set_wall(std::chrono::system_clock::time_point(std::chrono::seconds(completed + r.seconds_later)));
        CQuoteDownload again(services);
        EXPECT_EQ(again.Open({}, {}), r.runs) << r.seconds_later;
    }
    // A list of symbols is fetched whatever the time.
    CQuoteDownload listed(services);
    EXPECT_TRUE(listed.Open(stock_symbols(1), {}));
}

TEST_F(QuoteDownload, TenSecondsWithoutAnAnswerEndTheDownload)
{
    // Open still succeeds without a connection; the download then waits with nothing sent until
    // its time runs out.
    services.connected = false;  // no batch goes out
    CQuoteDownload download(services);
    ASSERT_TRUE(download.Open(stock_symbols(3), {}));
    EXPECT_TRUE(services.batches.empty());
    clock.advance(std::chrono::seconds(10));
    // Exactly ten seconds is still within the limit; the eleventh ends it.
    EXPECT_EQ(download.Tick(), state::running);
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(download.Tick(), state::timed_out);
    EXPECT_EQ(download.GetStatus(), L"下载数据超时，请检查网络！");
    // After a time-out the next whole-market download runs at once.
    services.all_symbols = stock_symbols(2);
    CQuoteDownload next(services);
    EXPECT_TRUE(next.Open({}, {}));
}

}  // namespace
}  // namespace account_test
