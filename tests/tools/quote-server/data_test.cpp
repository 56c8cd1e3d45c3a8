// Requests answered from the generated data: tables, day and minute history, snapshots after
// a push, company pages, share structure, market and block files, notifications, cloud
// values and the user's own files.
#include <filesystem>
#include <map>
#include <stdexcept>

#include "base/binstream.h"
#include "base/common/xstr.h"
#include "base/crc.h"
#include "dmc/block_document.h"
#include "modules/block/b_module.h"
#include "modules/notify/notify_parser.h"
#include "quote/series/c_exdatabase.h"
#include "quote/series/q_F10data.h"
#include "server_harness.h"
#include "tools/quote-server/company_sections.h"
#include "tools/quote-server/company_sheet.h"
#include "tools/quote-server/market_data_generator.h"
#include "tools/quote-server/record_builder.h"
#include "tools/quote-server/reference_data.h"

namespace server_test {
namespace {

using quote_server::number_at;

// Fixture for the tests below: it starts a server on a small generated tree and holds one
// logged-on session. Tests that need a second session open it with quote_connection(), and the
// restart test replaces server and session itself.
class served_data : public server_test {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called by name. The server
        // comes next, since quote_connection() needs something to connect to.
        server_test::SetUp();
        start_server();
        client = quote_connection();
    }
    // The session most requests go through. The restart test releases it along with the harness's
    // own list of clients before it takes the server down.
    std::shared_ptr<raw_client> client;
};

TEST_F(served_data, every_request_kind_of_the_catalogue_gets_its_answer)
{
    // One session sends a request of each kind and waits for the answer's packet ID; the contents
    // are left to the tests further down. The date, 15 March 2024, is the harness's today.
    const symbol_info stock{1, "000001"};
    struct request_case {
        const char* name;
        std::function<void(raw_client&)> send;
        uint32_t answer;
    };
    // Wraps a packet of any type in a function, so that different types fit in one table. The
    // packet is copied when send() is called, so every field has to be set before the table is
    // built. The inner lambda is mutable because a captured copy would otherwise be const when it
    // is sent.
    auto send = [](auto packet) { return [packet](raw_client& c) mutable { c.send(packet); }; };
    market_status_request_pkt2 status;
    status.market = 1;
    section_table_request_pkt2 sections;
    sections.market = 5;
    act_memory_request_pkt2 memory;
    memory.sym = stock;
    min_request_pkt2 minutes;
    minutes.sym = stock;
    minutes.date = qen::xdate(20240315);
    tmk_request_pkt2 bars;
    bars.sym = stock;
    bars.date = qen::xdate(20240315);
    ta_memory_request_pkt2 analysis;
    analysis.sym = stock;
    ta_signal_request_pkt2 signals;
    signals.group = 1;
    signals.pos = -1;
    signals.count = 10;
    get_new_cindexcount_minbase_request_pkt3 counts;
    counts.sym = stock;
    counts.name = "flow";
    counts.type = 1;
    ta_plan_select_request_pkt2 plan;
    plan.group = 1;
    plan.plan = "p";
    plan.option = 1;
    F10_qua_fin_request_pkt2 financials;
    financials.sym = stock;
    F10_shareholder_request_pkt2 holders;
    holders.sym = stock;
    holders.kind = 2;
    get_block_ranking_top_request_pkt2 top;
    top.category = "BI.ALL";
    top.item = 202;
    top.date = qen::xdate(20240315);
    top.count = 10;
    get_symbol_block_ranking_request_pkt2 ranks;
    ranks.sym = stock;
    ranks.categories = {"BI.QENHY"};
    ranks.item = 202;
    ranks.date = top.date;
    // Building this table takes the copies of the packets above; a field changed after this point
    // would not reach the server.
    const request_case cases[] = {
        {"market status", send(status), market_status_response_pkt2::ID},
        {"section table", send(sections), section_table_response_pkt2::ID},
        {"snapshot", send(memory), act_memory_response_pkt2::ID},
        {"minutes", send(minutes), min_response_pkt2::ID},
        {"minute bars", send(bars), tmk_response_pkt2::ID},
        {"analysis snapshot", send(analysis), ta_memory_response_pkt2::ID},
        {"signals", send(signals), ta_signal_response_pkt2::ID},
        {"index-count minutes", send(counts), get_new_cindexcount_minbase_response_pkt3::ID},
        {"plan selection", send(plan), ta_plan_select_response_pkt2::ID},
        {"quarterly financials", send(financials), F10_qua_fin_response_pkt2::ID},
        {"shareholders", send(holders), F10_shareholder_response_pkt2::ID},
        {"block ranking", send(top), get_block_ranking_top_response_pkt2::ID},
        {"symbol block ranking", send(ranks), get_symbol_block_ranking_response_pkt2::ID},
    };
    // The requests go out one after another, each waiting for its answer. The count covers
    // everything the session has received under that ID, which works because each case has an
    // answer type of its own. Comparing with 1 also rejects an answer that has arrived twice by
    // then.
    for (const auto& k : cases) {
        k.send(*client);
        EXPECT_TRUE(eventually([&] { return client->all(k.answer).size() == 1; })) << k.name;
    }
}

TEST_F(served_data, tables_and_history_come_from_the_generated_tree)
{
    // The expected numbers come from running the generator again with the same options, so they
    // follow the data when it changes. The first generated market is the one requested as market
    // 1.
    const auto inst = quote_server::server_installation(small_data());
    symbol_table_request_pkt2 table;
    table.market = 1;
    const auto symbols = client->ask<symbol_table_response_pkt2>(table);
    ASSERT_TRUE(symbols);
    EXPECT_EQ(symbols->flag, 0);
    EXPECT_EQ(symbols->rs.get_reccount(), inst.markets[0].symbols.size());

    sta_memory_request_pkt2 statics;
    statics.market = 1;
    const auto snapshot = client->ask<sta_memory_response_pkt2>(statics);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->flag, 0);
    EXPECT_EQ(snapshot->rs.get_reccount(), inst.markets[0].symbols.size());
    lately_days_request_pkt2 recent;
    recent.market = 1;
    const auto days_held = client->ask<lately_days_response_pkt2>(recent);
    ASSERT_TRUE(days_held);
    EXPECT_EQ(days_held->flag, 0);
    EXPECT_GT(days_held->data.size(), 4u);

    // The last 20 days of a history of 60 trading days that ends the trading day before today.
    history_request_pkt2 days;
    // The answer describes two ranges: server is everything held for the symbol, here 60 days, and
    // recovered is the part delivered, here the 20 asked for. The end date of 14 March shows that
    // today's unfinished day is not part of the history.
    days.sym = {1, "000002"};
    days.type = 101;
    days.mode = 1;
    days.count = 20;
    const auto history = client->ask<history_response_pkt2>(days);
    ASSERT_TRUE(history);
    EXPECT_EQ(history->server.count, 60);
    EXPECT_EQ(history->server.end, qen::xdate(20240314));
    EXPECT_EQ(history->recovered.count, 20);
    // The delivered records may be split over two record sets. The test fixes their sum, not where
    // the split falls.
    EXPECT_EQ(history->before.get_reccount() + history->after.get_reccount(), 20u);

    // Copying the day request keeps symbol and mode, so type and count are what differ. One day's
    // 240 bars are asked for, while the server range still reports all 480 held.
    history_request_pkt2 minutes = days;
    minutes.type = 1;
    minutes.count = 240;
    const auto minute_history = client->ask<history_response_pkt2>(minutes);
    ASSERT_TRUE(minute_history);
    EXPECT_EQ(minute_history->server.count, 2 * 240) << "two days of 240 one-minute bars";
    EXPECT_EQ(minute_history->server.end, qen::xdate(20240314));

    history_request_pkt2 unknown = days;
    unknown.sym = {1, "NOSUCH"};
    // Sent without ask(), which is for requests that get an answer. An unknown symbol gets none,
    // so the test watches that no history packet follows.
    client->send(unknown);
    EXPECT_TRUE(stays_silent(*client, history_response_pkt2::ID, 2)) << "no data, no answer";
}

// Asking for more than the server holds: twenty years of minutes get the minutes it keeps, a
// download of them from long ago the same with nothing left, and a burst of whole-history
// downloads of every symbol on one session leaves another session answered.
TEST_F(served_data, a_request_beyond_what_is_held_gets_what_is_held_and_other_sessions_stay_answered)
{
    history_request_pkt2 minutes;
    minutes.sym = {1, "000002"};
    minutes.type = 1;
    minutes.mode = 1;
    // That is 1,200,000 bars, against the 480 that exist. The count acts as an upper limit, so the
    // surplus is no error and the answer is cut to what is there.
    minutes.count = 20 * 250 * 240;
    const auto held = client->ask<history_response_pkt2>(minutes);
    ASSERT_TRUE(held);
    EXPECT_EQ(held->server.count, 2 * 240);
    EXPECT_EQ(held->recovered.count, 2 * 240);
    EXPECT_EQ(held->before.get_reccount() + held->after.get_reccount(), 2u * 240);

    download_history_request_pkt2 from_long_ago;
    from_long_ago.sym = minutes.sym;
    from_long_ago.type = 1;
    from_long_ago.date = qen::xdate(20040102);
    // The start date lies twenty years before the first bar held. The range still reports the 480
    // real bars, and an empty rest means they all fitted in this answer, with no follow-up request
    // to make.
    from_long_ago.count = 0;
    const auto downloaded = client->ask<download_history_response_pkt2>(from_long_ago);
    ASSERT_TRUE(downloaded);
    EXPECT_EQ(downloaded->range.count, 2 * 240);
    EXPECT_TRUE(downloaded->rest.isempty());

    const auto inst = quote_server::server_installation(small_data());
    // Counts two requests for each symbol, one for days (101) and one for minutes (1). Half of it
    // is therefore the number of day answers to expect.
    size_t sent = 0;
    for (const auto& market : inst.markets)
        for (const auto& symbol : market.symbols)
            for (const uint16_t type : {uint16_t{101}, uint16_t{1}}) {
                download_history_request_pkt2 whole;
                whole.sym = {market.id, symbol.code};
                whole.type = type;
                // Nothing is awaited here, so the requests pile up on this one session while the
                // loop runs on.
                client->send(whole);
                ++sent;
            }
    // Opened after the whole burst has been sent, so logging on and the table request both have to
    // get through while the first session may still have work queued.
    auto other = quote_connection();
    symbol_table_request_pkt2 table;
    table.market = 1;
    const auto answered = other->ask<symbol_table_response_pkt2>(table);
    ASSERT_TRUE(answered) << "another session waits for the burst";
    EXPECT_EQ(answered->rs.get_reccount(), inst.markets[0].symbols.size());
    // The burst is answered too: every symbol's day history.
    auto day_answers = [&] {
        size_t n = 0;
        for (const auto& r : client->all(download_history_response_pkt2::ID)) {
            download_history_response_pkt2 answer(r.info);
            n += answer.parse(r.body.data(), static_cast<uint32_t>(r.body.size())) && answer.type == 101;
        }
        return n;
    };
    // With 6 symbols, 12 requests would be sent and 6 day answers expected. Equality means a
    // repeated answer fails the test as a missing one does. The minute answers are not waited for.
    EXPECT_TRUE(eventually([&] { return day_answers() == sent / 2; })) << day_answers() << " of " << sent / 2;
}

TEST_F(served_data, every_stock_market_index_has_its_session_so_far_at_login)
{
    // At 10:00 the session holds the auction and the first half hour; the snapshot and the
    // minutes of every index the program shows are there before the first push.
    for (const symbol_info index : {symbol_info{2, "000001"}, symbol_info{2, "000300"}, symbol_info{1, "399001"},
                                    symbol_info{1, "399005"}, symbol_info{1, "399006"}}) {
        SCOPED_TRACE(std::to_string(index.market) + "/" + index.code);
        act_memory_request_pkt2 memory;
        memory.sym = index;
        const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
        ASSERT_TRUE(snapshot);
        // An index carries its current price in item 229, where a stock has it in item 103; the
        // restart test reads both. Item 106 is the previous close for either.
        const double price = number_at(snapshot->rs, 0, 229), previous = number_at(snapshot->rs, 0, 106);
        EXPECT_GT(previous, 1000);
        // The band is relative to the previous close: from 3000, prices between 2850 and 3150
        // pass.
        EXPECT_NEAR(price, previous, previous * 0.05);
        EXPECT_GT(number_at(snapshot->rs, 0, 211), 0);
        min_request_pkt2 minutes;
        minutes.sym = index;
        minutes.date = qen::xdate(20240315);
        const auto day = client->ask<min_response_pkt2>(minutes);
        ASSERT_TRUE(day);
        EXPECT_EQ(day->rs.get_reccount(), 30u) << "09:30 to 09:59";
    }
}

TEST_F(served_data, a_restart_on_the_same_day_serves_the_session_so_far_again)
{
    // What a client asked for (ticks, minutes) the server saves when it stops; a second start
    // later the same morning must still answer a full snapshot and every minute up to now.
    const auto ask_session = [&](unsigned minutes_so_far) {
        for (const symbol_info symbol : {symbol_info{2, "000001"}, symbol_info{1, "000001"}}) {
            SCOPED_TRACE(std::to_string(symbol.market) + "/" + symbol.code);
            act_memory_request_pkt2 memory;
            memory.sym = symbol;
            const auto snapshot = client->ask<act_memory_response_pkt2>(memory);
            ASSERT_TRUE(snapshot);
            // The two symbols share the code 000001, but in market 2 it is an index and in market
            // 1 a stock, and each has its price under a different item.
            const uint16_t price_item = symbol.market == 2 ? 229 : 103;
            const double price = number_at(snapshot->rs, 0, price_item), previous = number_at(snapshot->rs, 0, 106);
            EXPECT_GT(previous, 0);
            // Wider than the 5 percent of the index test because a stock is checked here too: from
            // a previous close of 10, prices between 8.9 and 11.1 pass.
            EXPECT_NEAR(price, previous, previous * 0.11);
            EXPECT_GT(number_at(snapshot->rs, 0, 211), 0);
            tick_request_pkt2 ticks;
            ticks.sym = symbol;
            ticks.date = qen::xdate(20240315);
            ticks.mode = 1;
            ticks.count = 100;
            ASSERT_TRUE(client->ask<tick_response_pkt2>(ticks));
            min_request_pkt2 minutes;
            minutes.sym = symbol;
            minutes.date = qen::xdate(20240315);
            const auto day = client->ask<min_response_pkt2>(minutes);
            ASSERT_TRUE(day);
            EXPECT_EQ(day->rs.get_reccount(), minutes_so_far);
        }
    };
    ask_session(30);
    // The order matters. The sessions go first, then the old server, which saves its data as it
    // stops. The clock moves on while no server is running, and the new server then starts from
    // the same options and finds what was saved.
    client.reset();
    clients.clear();
    server.reset();
    clock.set_local(2024, 3, 15, 10, 10, 0);
    // The old server has to be gone already. Without the reset above, make_unique would build the
    // new one before the assignment destroyed the old, and two servers would work on the same
    // data.
    server = std::make_unique<quote_server::quote_server>(options);
    ASSERT_TRUE(server->start());
    client = quote_connection();
    // At 10:00 there were 30 minutes, 09:30 to 09:59. At 10:10 there must be 40, so the new server
    // has to join the saved part to the ten minutes in which none was running.
    ask_session(40);
}

TEST_F(served_data, company_pages_share_structure_and_market_files)
{
    F10_request_pkt2 page;
    page.sym = {1, "100000"};
    page.page = 1;
    const auto f10 = client->ask<F10_response_pkt2>(page);
    ASSERT_TRUE(f10);
    EXPECT_EQ(f10->status, 0);
    // The page arrives as GBK bytes with a length and no terminator. The size is therefore passed
    // on, and the UTF-8 literals below are converted to GBK before they are searched for.
    const std::string text(reinterpret_cast<const char*>(f10->data.data()), f10->data.size());
    EXPECT_NE(text.find("(100000) " + XStr::UTF82GBK("公司资料")), std::string::npos);
    EXPECT_NE(text.find(XStr::UTF82GBK("☆公司概况☆")), std::string::npos);

    shr_stru_request_pkt2 shares;
    shares.sym = {1, "100000"};
    const auto structure = client->ask<shr_stru_response_pkt2>(shares);
    ASSERT_TRUE(structure);
    ASSERT_EQ(structure->rs.get_reccount(), 1u);
    EXPECT_GT(number_at(structure->rs, 0, 257), 0);
    EXPECT_LE(number_at(structure->rs, 0, 257), number_at(structure->rs, 0, 259)) << "tradable shares are part of the total";

    struct file_case {
        uint16_t kind;
        uint8_t market;
        size_t record_size;  // the content is whole records of this size (0: any)
    } files[] = {{257, 1, 28}, {258, 1, 0}, {261, 5, 0}, {260, 0, 0}};
    for (const auto& f : files) {
        download_file_request_pkt1 req;
        req.kind = f.kind;
        req.market = f.market;
        req.mode = 3;
        const auto resp = client->ask<download_file_response_pkt1>(req);
        ASSERT_TRUE(resp) << f.kind;
        EXPECT_EQ(resp->result, 0) << f.kind;
        ASSERT_GT(resp->content.size(), 0u) << f.kind;
        // The check is skipped for size 0, which marks files without fixed records; a remainder by
        // zero would be undefined.
        if (f.record_size) {
            EXPECT_EQ(resp->content.size() % f.record_size, 0u) << f.kind;
        }

        // The same request with the copy's size and checksum: the copy is current.
        req.size = resp->content.size();
        // Size and checksum are taken from the content just received, with 0 as the checksum's
        // start value, so the request describes exactly what the server sent. Result 1 with no
        // content then tells the client to keep its copy.
        req.crc = qen::crc64(0, resp->content.data(), resp->content.size());
        const auto again = client->ask<download_file_response_pkt1>(req);
        ASSERT_TRUE(again) << f.kind;
        EXPECT_EQ(again->result, 1) << f.kind;
        EXPECT_EQ(again->content.size(), 0u) << f.kind;
    }
}

TEST_F(served_data, every_file_request_is_answered_also_for_files_the_server_does_not_hold)
{
    // Every market file kind on markets held and not held, and kinds nobody knows: an answer
    // always comes back, naming the request's kind and market, so that no client waits for it.
    for (const uint16_t kind : {257, 258, 259, 260, 261, 262, 263, 264, 265, 266, 267, 999}) {
        for (const uint8_t market : {0x01, 0x02, 0x05, 0x10, 0x42}) {
            SCOPED_TRACE(std::to_string(kind) + " market " + std::to_string(market));
            download_file_request_pkt1 req;
            req.kind = kind;
            req.market = market;
            req.mode = 3;
            const auto resp = client->ask<download_file_response_pkt1>(req);
            ASSERT_TRUE(resp);
            EXPECT_EQ(resp->kind, kind);
            EXPECT_EQ(resp->market, market);
            EXPECT_TRUE(resp->result == 0 || resp->result == 17) << int(resp->result);
            // Holds in both directions: a file that is served has content, and an answer without a
            // file (17) carries none. An empty file reported as success would fail here.
            EXPECT_EQ(resp->content.size() != 0, resp->result == 0);
            // Kinds 259, 260 and 266 are left out because they do not depend on the market: other
            // tests fetch 260 with market 0, and 259 and 266 without setting a market.
            if (market == 0x42 && kind != 259 && kind != 260 && kind != 266) {
                EXPECT_EQ(resp->result, 17) << "a market the server does not hold";
            }
            // Of the kinds in the loop this covers 267 and 999, on every market, held or not.
            if (kind > 266) {
                EXPECT_EQ(resp->result, 17) << "a kind the server does not know";
            }
        }
    }
}

TEST_F(served_data, a_stocks_financials_and_shareholder_lists_carry_records)
{
    F10_qua_fin_request_pkt2 financials;
    financials.sym = {1, "000002"};
    const auto quarters = client->ask<F10_qua_fin_response_pkt2>(financials);
    ASSERT_TRUE(quarters);
    const int count = quote_server::reported_quarters;
    ASSERT_EQ(quarters->rs.get_reccount(), static_cast<uint32_t>(count)) << "three years of quarters";
    for (int i = 0; i < count; ++i) {
        const qen::xdate end = field_of<qen::xdate>(quarters->rs, i, 102);
        // Each row is dated at a quarter's end, and item 270 counts the quarters since the start
        // of the year: a September row holds 3, a December row 4.
        EXPECT_EQ(end.get_month() % 3, 0) << end.get_date();
        EXPECT_EQ(number_at(quarters->rs, i, 270), end.get_month() / 3) << "the report period in quarters";
        EXPECT_GT(number_at(quarters->rs, i, 265), 0.0);
        if (i > 0) {
            // Strictly later than the row before, so there are no repeated quarters and the last
            // row is the newest. The checks below rely on that when they read row count - 1.
            EXPECT_GT(end, field_of<qen::xdate>(quarters->rs, i - 1, 102));
        }
    }
    EXPECT_EQ(field_of<qen::xdate>(quarters->rs, count - 1, 102), qen::xdate(20231231)) << "the last quarter before today";

    // The snapshot carries the last report's figures and the share capital, from which the
    // terminal works out the price-earnings ratio: one a market pays, or a loss.
    sta_memory_request_pkt2 statics;
    statics.market = 1;
    const auto snapshot = client->ask<sta_memory_response_pkt2>(statics);
    ASSERT_TRUE(snapshot);
    // The snapshot covers the whole market, so the stock's row is found by its code in item 2. It
    // stays -1 when the code is absent, and the ASSERT then stops the test before -1 is used as a
    // row number.
    int stock = -1;
    for (int i = 0; i < static_cast<int>(snapshot->rs.get_reccount()) && stock < 0; ++i)
        if (field_of<std::string>(snapshot->rs, i, 2) == "000002")
            stock = i;
    ASSERT_GE(stock, 0);
    // Compared as floats, which allows for the last few bits of rounding when the same figure is
    // carried in two tables.
    EXPECT_FLOAT_EQ(number_at(snapshot->rs, stock, 265), number_at(quarters->rs, count - 1, 265));
    EXPECT_EQ(number_at(snapshot->rs, stock, 270), number_at(quarters->rs, count - 1, 270));
    const double total = number_at(snapshot->rs, stock, 259), tradable = number_at(snapshot->rs, stock, 257);
    EXPECT_GT(total, 0);
    EXPECT_LE(tradable, total);
    const double profit = number_at(snapshot->rs, stock, 348), period = number_at(snapshot->rs, stock, 270);
    if (profit > 0) {
        // Market value over a year's profit. The profit covers period quarters, so it is scaled to
        // four: 250 earned in two quarters counts as 500 a year, and at a price of 10 with 1000
        // shares the ratio is 10 * 1000 / 500 = 20, inside the range. A loss gives no meaningful
        // ratio and is skipped.
        const double price_earnings = number_at(snapshot->rs, stock, 106) * total / (profit * 4 / period);
        EXPECT_GE(price_earnings, 8);
        EXPECT_LE(price_earnings, 80);
    }

    // The company page prints the earnings a share the financials hold.
    F10_request_pkt2 page;
    page.sym = {1, "000002"};
    page.page = 1;
    const auto f10 = client->ask<F10_response_pkt2>(page);
    ASSERT_TRUE(f10);
    const std::string text(reinterpret_cast<const char*>(f10->data.data()), f10->data.size());
    const std::string last_row = "2023-12-31  ";
    const size_t row = text.find(last_row);
    ASSERT_NE(row, std::string::npos);
    const std::string eps = quote_server::per_share(number_at(quarters->rs, count - 1, 265));
    // Cuts out the one line for the last quarter, so that an equal figure in another quarter's row
    // cannot satisfy the searches. If no newline follows, substr runs to the end of the text.
    const std::string last_line = text.substr(row, text.find('\n', row) - row);
    // The spaces on both sides make this match a whole column: 0.52 is not found inside 10.52 or
    // 0.521. The figure goes through the generator's own per_share(), so both sides are rounded
    // alike.
    EXPECT_NE(last_line.find("  " + eps + "  "), std::string::npos) << eps;
    // The snapshot's net assets a share (the scatter's and the screening's item 276) are the page's.
    const std::string assets = quote_server::per_share(number_at(snapshot->rs, stock, 276));
    EXPECT_NE(last_line.find("  " + assets + "  "), std::string::npos) << assets << " in " << last_line;

    // A symbol without financials still gets an answer, with no rows, unlike the history request
    // for an unknown symbol, which gets silence.
    financials.sym = {1, "399001"};
    const auto index = client->ask<F10_qua_fin_response_pkt2>(financials);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->rs.get_reccount(), 0u) << "an index has no financials";

    // Indexed directly by the kind, 1 or 2, so slot 0 stays empty.
    std::vector<uint64_t> keys_of_kind[3];
    for (const uint8_t kind : {uint8_t{1}, uint8_t{2}}) {
        F10_shareholder_request_pkt2 req;
        req.sym = {1, "000002"};
        req.kind = kind;
        const auto list = client->ask<F10_shareholder_response_pkt2>(req);
        ASSERT_TRUE(list) << int(kind);
        EXPECT_EQ(list->kind, kind);
        ASSERT_EQ(list->record_count, 10u);
        // The records are raw bytes. This size check is what keeps the memcpy in the loop below
        // within the buffer.
        ASSERT_EQ(list->records.size(), 10 * sizeof(shareholder_info_t));
        // Every holder's name travels in the profiles, each once.
        std::map<uint64_t, std::string> names;
        qen::binreader profiles(list->profiles.data(), list->profiles.size());
        for (uint32_t i = 0; i < list->profile_count; ++i) {
            uint64_t key = 0;
            std::string text;
            uint32_t value = 0;
            // The fields are read in the order they are stored: key, name, value. The && keeps
            // that order and stops at the first read that fails. The value has to be read, though
            // it is not checked, to reach the next profile.
            ASSERT_TRUE(profiles.read(key) && profiles.read(text) && profiles.read(value));
            EXPECT_TRUE(names.emplace(key, text).second) << key;
        }
        for (uint32_t i = 0; i < list->record_count; ++i) {
            shareholder_info_t entry;
            std::memcpy(&entry, list->records.data() + i * sizeof entry, sizeof entry);
            const uint64_t key = entry.key;
            // Looking up an unknown key in the map inserts an empty name, so this one check
            // catches both a holder without a profile and a profile without a name.
            EXPECT_FALSE(names[key].empty()) << key;
            EXPECT_EQ(entry.date, qen::xdate(20231231));
            keys_of_kind[kind].push_back(key);
        }
    }
    EXPECT_NE(keys_of_kind[1], keys_of_kind[2]) << "main and circulating lists are two lists";
}

// The blocks of the generated tree, their members dealt as the block file has them.
const quote_server::generated_block& generated_block_of(const std::vector<quote_server::generated_category>& tree,
                                                        const std::string& index)
{
    for (const auto& category : tree)
        for (const auto& block : category.blocks) {
            if (block.index == index)
                return block;
            for (const auto& child : block.children)
                if (child.index == index)
                    return child;
        }
    throw std::runtime_error("no block " + index);
}

TEST_F(served_data, block_rankings_order_the_blocks_of_a_category_by_their_members_change)
{
    const qen::xdate today(20240315), yesterday(20240314);
    // The number of records is the smaller of the count asked for and what the category has:
    // BI.ALL gives 12 for a count of 15, BI.SWHYL2 gives 2 of its 3. Requests that cannot be
    // ranked are still answered, with an empty list.
    struct ranking_case {
        const char* category;
        uint16_t item;
        qen::xdate date;
        uint32_t count;
        uint8_t order;
        uint32_t records;
    } cases[] = {
        {"BI.QENHY", 202, today, 10, 1, 3},
        {"BI.SWHYL1", 202, yesterday, 10, 1, 2},
        {"BI.SWHYL2", 202, yesterday, 2, 0, 2},   // the two weakest of three
        {"BI.ALL", 2051, today, 15, 1, 12},       // every block with an index
        {"BI.ALL", 202, qen::xdate(20240309), 10, 1, 0},  // a Saturday: no trading
        {"BI.ALL", 202, qen::xdate(20240318), 10, 1, 0},  // not traded yet
        {"BI.GN", 999, today, 10, 1, 0},          // not a ranking item
        {"880001", 202, today, 10, 1, 0},         // not a ranking category
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + std::to_string(c.item) + " " + c.date.tostr());
        get_block_ranking_top_request_pkt2 req;
        req.category = c.category;
        req.item = c.item;
        req.date = c.date;
        req.count = c.count;
        req.order = c.order;
        const auto list = client->ask<get_block_ranking_top_response_pkt2>(req);
        ASSERT_TRUE(list);
        EXPECT_EQ(list->category, c.category);
        EXPECT_EQ(list->date, c.date);
        EXPECT_EQ(list->order, c.order);
        ASSERT_EQ(list->rs.get_reccount(), c.records);
        for (int i = 0; i < static_cast<int>(c.records); ++i) {
            EXPECT_EQ(number_at(list->rs, i, 1), quote_server::block_index_market);
            EXPECT_EQ(field_of<std::string>(list->rs, i, 2).substr(0, 3), "880");
            if (i == 0)
                continue;
            // Strongest first with the order flag, weakest first without; the rank counts
            // from the strongest either way.
            const double before = number_at(list->rs, i - 1, 27), now = number_at(list->rs, i, 27);
            EXPECT_TRUE(c.order ? before >= now : before <= now) << i;
            // With three blocks, weakest first gives the ranks 3, 2, 1 and strongest first 1, 2,
            // 3. The rank thus moves by one for each row, up or down with the order flag.
            EXPECT_EQ(number_at(list->rs, i, 29), number_at(list->rs, i - 1, 29) + (c.order ? 1 : -1)) << i;
        }
        const auto again = client->ask<get_block_ranking_top_response_pkt2>(req);
        ASSERT_TRUE(again);
        ASSERT_EQ(again->rs.get_reccount(), c.records);
        for (int i = 0; i < static_cast<int>(c.records); ++i)
            EXPECT_EQ(number_at(again->rs, i, 27), number_at(list->rs, i, 27)) << "the same day, the same ranking";
    }
}

TEST_F(served_data, a_past_days_block_change_is_the_mean_of_its_members_day_changes)
{
    const auto options = small_data();
    // The tree and the day bars are built here from the same options as the server's, so the
    // expected mean is worked out independently of the server's ranking code.
    const auto tree = quote_server::system_block_tree(quote_server::stock_codes(quote_server::server_installation(options)));
    const auto days = quote_server::trading_days_before(qen::xdate(20240315), options.day_history_days);
    get_block_ranking_top_request_pkt2 req;
    req.category = "BI.SWHYL1";
    req.item = 202;
    // Day list and bars run in parallel, oldest first. With 60 days this is index 55, and the
    // change is taken against index 54, the trading day before it.
    req.date = days[days.size() - 5];
    req.count = 2;
    req.order = 1;
    const auto list = client->ask<get_block_ranking_top_response_pkt2>(req);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rs.get_reccount(), 2u);
    for (int i = 0; i < 2; ++i) {
        const auto& block = generated_block_of(tree, field_of<std::string>(list->rs, i, 2));
        ASSERT_FALSE(block.members.empty());
        double sum = 0;
        for (const auto& member : block.members) {
            const auto bars = quote_server::day_walk(options, member);
            // Every member weighs the same, whatever its price. A move from 10 to 10.2 counts 2
            // and one from 20 to 19.8 counts -1, which gives a mean of 0.5 percent. The check
            // above for members keeps the division from being by zero.
            sum += (bars[days.size() - 5].close / bars[days.size() - 6].close - 1) * 100;
        }
        EXPECT_NEAR(number_at(list->rs, i, 27), sum / block.members.size(), 1e-3) << block.index;
    }
}

TEST_F(served_data, a_symbols_block_ranking_is_the_rank_of_its_block_in_each_category)
{
    get_block_ranking_top_request_pkt2 top;
    top.category = "BI.QENHY";
    top.item = 202;
    top.date = qen::xdate(20240314);
    top.count = 10;
    top.order = 1;
    const auto list = client->ask<get_block_ranking_top_response_pkt2>(top);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rs.get_reccount(), 3u);
    // The expected ranks are taken from the category ranking of the same day, so the test checks
    // that the two requests agree. The map has to be filled before the cases below, which read it
    // as they are set up.
    std::map<std::string, double> rank_of;
    for (int i = 0; i < 3; ++i)
        rank_of[field_of<std::string>(list->rs, i, 2)] = number_at(list->rs, i, 29);

    struct symbol_case {
        symbol_info sym;
        double qen_rank;  // its rank in the first category, "BI.QENHY"
    } cases[] = {
        {{1, "000001"}, rank_of["880001"]},  // a member of the first industry block
        {{2, "880002"}, rank_of["880002"]},  // a block index stands for its own block
        {{1, "399001"}, 0},                  // in no block
    };
    for (const auto& c : cases) {
        get_symbol_block_ranking_request_pkt2 req;
        req.sym = c.sym;
        // Two categories that exist and one that does not. The records come back in this order, so
        // the row number below is the position in this list.
        req.categories = {"BI.QENHY", "BI.SWHYL2", "BI.NONE"};
        req.item = 202;
        req.date = top.date;
        const auto ranks = client->ask<get_symbol_block_ranking_response_pkt2>(req);
        ASSERT_TRUE(ranks) << c.sym.code;
        EXPECT_EQ(ranks->sym, c.sym);
        EXPECT_EQ(ranks->categories, req.categories);
        ASSERT_EQ(ranks->rs.get_reccount(), 3u) << "one record per category";
        EXPECT_EQ(number_at(ranks->rs, 0, 29), c.qen_rank) << c.sym.code;
        // Item 30 is the number of blocks in the category. It is 3 even for the symbol that is in
        // no block, whose rank is 0; for the unknown category both are 0.
        EXPECT_EQ(number_at(ranks->rs, 0, 30), 3) << c.sym.code;
        EXPECT_EQ(number_at(ranks->rs, 1, 30), 3) << c.sym.code;
        EXPECT_EQ(number_at(ranks->rs, 2, 29), 0) << c.sym.code;
        EXPECT_EQ(number_at(ranks->rs, 2, 30), 0) << c.sym.code;
    }
}

TEST_F(served_data, the_block_files_read_back_with_industries_and_the_users_lists)
{
    download_file_request_pkt1 req;
    req.kind = 259;
    const auto system = client->ask<download_file_response_pkt1>(req);
    ASSERT_TRUE(system);
    b_module blocks;
    ASSERT_TRUE(read_block_document(std::string(reinterpret_cast<const char*>(system->content.data()),
                                                system->content.size()),
                                    blocks, {}));
    const std::string sw = XStr::UTF82GBK("申万行业");
    const block_info finance{sw, XStr::UTF82GBK("金融")};
    symbol_info index;
    ASSERT_EQ(blocks.get_block_index(finance, index), 0);
    EXPECT_EQ(index, (symbol_info{2, "880101"}));
    std::vector<block_info> children;
    ASSERT_EQ(blocks.get_block_children(finance, children), 0);
    ASSERT_EQ(children.size(), 2u);
    std::vector<symbol_info> members, child_members;
    blocks.get_block_member_list(finance, members);
    blocks.get_block_member_list(children[0], child_members);
    // Without this check an empty child would let the loop below pass without having compared
    // anything.
    EXPECT_FALSE(child_members.empty());
    for (const auto& m : child_members)
        EXPECT_TRUE(blocks.is_block_member(finance, m)) << "a child's members are its parent's";
    EXPECT_TRUE(blocks.has_block(block_info{XStr::UTF82GBK("QEN行业"), XStr::UTF82GBK("银行")}));

    req.kind = 266;
    const auto own = client->ask<download_file_response_pkt1>(req);
    ASSERT_TRUE(own);
    b_module privates;
    ASSERT_TRUE(read_block_document(std::string(reinterpret_cast<const char*>(own->content.data()), own->content.size()),
                                    privates, {}));
    const std::string watch = XStr::UTF82GBK("自选股");
    EXPECT_EQ(privates.get_block_member_count(block_info{watch, watch}), 5);
}

TEST_F(served_data, notifications_come_in_pages_oldest_first)
{
    notify_list_request_pkt3 req;
    req.first = 2;
    req.count = 4;
    const auto page = client->ask<notify_list_response_pkt3>(req);
    ASSERT_TRUE(page);
    ASSERT_EQ(page->texts.size(), 4u);
    // Starting from 0 lets the first notification pass; each later one must be strictly newer than
    // the one before, so two with the same time would fail.
    uint64_t last = 0;
    for (const auto& text : page->texts) {
        const auto notify = parse_notify(text);
        ASSERT_TRUE(notify) << text;
        EXPECT_FALSE(notify->title.empty());
        // Joins date and time into one number that sorts by time: the date moves up six digits to
        // make room for the time. The product is about 2 * 10^13, too large for 32 bits, hence the
        // widening before the multiplication.
        const uint64_t at = uint64_t{notify->date.get_date()} * 1000000 + notify->time.get_time();
        EXPECT_GT(at, last);
        last = at;
    }
    // A start beyond the last notification gets an empty page, which a client can take as the end
    // of the list.
    req.first = 1000;
    const auto past_the_end = client->ask<notify_list_response_pkt3>(req);
    ASSERT_TRUE(past_the_end);
    EXPECT_TRUE(past_the_end->texts.empty());
}

TEST_F(served_data, cloud_values_are_one_record_per_symbol_item_and_type)
{
    get_new_cvalue_request_pkt3 req;
    req.syms = {{1, "000001"}, {1, "NOSUCH"}};
    req.names = {"heat", "flow"};
    req.types = {1};
    const auto first = client->ask<get_new_cvalue_response_pkt3>(req);
    ASSERT_TRUE(first);
    // Two symbols by two names by one type make four records. The symbol changes slowest: records
    // 0 and 1 belong to 000001, 2 and 3 to NOSUCH. The check also makes sure that the memcpy below
    // fills the vector exactly.
    ASSERT_EQ(first->values.size(), 4 * sizeof(dmvalue_t));
    std::vector<dmvalue_t> values(4);
    std::memcpy(values.data(), first->values.data(), first->values.size());
    EXPECT_EQ(values[0].date, 20240315u);
    EXPECT_EQ(values[2].date, 0u) << "an unknown symbol's records are empty";
    const auto second = client->ask<get_new_cvalue_response_pkt3>(req);
    ASSERT_TRUE(second);
    EXPECT_EQ(std::memcmp(first->values.data(), second->values.data(), first->values.size()), 0)
        << "the same minute gives the same values";

    get_cvalue_history_request_pkt3 history;
    history.sym = {1, "000001"};
    history.name = "heat";
    history.type = 1;
    history.count = 10;
    const auto days = client->ask<get_cvalue_history_response_pkt3>(history);
    ASSERT_TRUE(days);
    EXPECT_EQ(days->replace, 1);
    ASSERT_EQ(days->head.size(), 10 * sizeof(dmvalue_t));
    dmvalue_t newest;
    // The ten records run oldest first, so the newest is at index 9. It is dated 14 March, the
    // trading day before today: today's value is not part of the history.
    std::memcpy(&newest, days->head.data() + 9 * sizeof(dmvalue_t), sizeof newest);
    EXPECT_EQ(newest.date, 20240314u);
}

TEST_F(served_data, user_files_are_kept_per_user_under_checked_names)
{
    // A name is written through "<name>.tmp", which must still fit in a file name: 251 bytes
    // upload, longer names are refused by the name check.
    const std::string longest(251, 'n'), too_long(252, 'n'), longest_allowed_by_a_folder(255, 'n');
    struct upload_case {
        std::string name;
        uint8_t result;
    } uploads[] = {{"layout.xml", 0}, {"../escape.xml", 1}, {"a/b.xml", 1}, {"..", 1}, {"", 1},
                   {longest, 0},      {too_long, 1},        {longest_allowed_by_a_folder, 1}};
    for (const auto& u : uploads) {
        upload_file_request_pkt1 req;
        req.kind = 3;
        req.name = u.name;
        req.content = qen::binbuffer(5);
        std::memcpy(req.content.data(), "hello", 5);
        const auto resp = client->ask<upload_file_response_pkt1>(req);
        ASSERT_TRUE(resp) << u.name;
        EXPECT_EQ(resp->result, u.result) << u.name;
    }
    // A name starting with "../" could land beside the user's folder or one level higher, so both
    // places are checked. The refused result alone would not prove that nothing was written.
    EXPECT_FALSE(std::filesystem::exists(data / "Server/Users/escape.xml"));
    EXPECT_FALSE(std::filesystem::exists(data / "Server/escape.xml"));
    // Runs after all uploads, stored and refused, and shows that none of them left its temporary
    // file behind.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "Server/Users")) {
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }

    download_file_request_pkt1 down;
    down.kind = 3;
    down.name = "layout.xml";
    const auto back = client->ask<download_file_response_pkt1>(down);
    ASSERT_TRUE(back);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(back->content.data()), back->content.size()), "hello");
    down.name = longest;
    const auto long_back = client->ask<download_file_response_pkt1>(down);
    ASSERT_TRUE(long_back);
    EXPECT_EQ(long_back->result, 0);
    // The list holds plain C strings, so too_long goes in through c_str(); mixed with a
    // std::string the list would have no single element type. A refused download answers 17, the
    // code for a file that is not there, while a refused upload answers 1.
    for (const std::string name : {"../escape.xml", "a\\b", "tab\there", "", too_long.c_str()}) {
        down.name = name;
        const auto refused = client->ask<download_file_response_pkt1>(down);
        ASSERT_TRUE(refused) << name;
        EXPECT_EQ(refused->result, 17) << name;
        EXPECT_EQ(refused->content.size(), 0u) << name;
    }
}

}  // namespace
}  // namespace server_test
