// The service pass with an injected clock: when the periodic checks run, how many tasks a pass
// takes, and the task queue's refusal of waiting keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "base/clock.h"
#include "platform/codec/pkt/packets.h"
#include "quote/module/q_task.h"
#include "quote_test_support.h"

namespace {

using namespace std::chrono_literals;

// A task that counts its runs in a shared log.
class counting_task final : public q_taskbase {
public:
    // The log is held by reference and must outlive every run of the task, while the key is the
    // task's own copy.
    counting_task(std::string key, std::vector<std::string>& log) : m_key(std::move(key)), m_log(log) {}
    std::string get_key() const override { return m_key; }
    int run() override
    {
        m_log.push_back(m_key);
        return 0;
    }

private:
    std::string m_key;
    std::vector<std::string>& m_log;
};

// Counts the passes' real-time checks of the markets.
class counting_module final : public recording_module {
public:
    int queued_checks() const
    {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Other kinds of task are not counted.
        return static_cast<int>(std::count_if(pushed.begin(), pushed.end(), [](const std::string& k) {
            return k.rfind("SymbolCheckRTData:", 0) == 0;
        }));
    }
    // The key is noted before the queue decides, so a refused push counts too. A null task has no
    // key to note and goes straight to the base class.
    bool push_task(const std::shared_ptr<q_taskbase>& task) override
    {
        if (task)
            pushed.push_back(task->get_key());
        return q_module::push_task(task);
    }
    // Never cleared, so the counts the tests compare are totals since the module was made, not per
    // pass.
    std::vector<std::string> pushed;
};

// Refusal goes by key, not by object. The key joins the kind, the two-digit market and, for a
// symbol check, the code, so a different kind or code is enough to be accepted.
TEST(task_queue, waiting_keys_are_refused_until_taken_out)
{
    q_taskque queue;
    std::vector<std::string> log;
    auto check = std::make_shared<q_task_symbol_check_rt_data>(nullptr);
    check->set_symbol({1, "600000"});
    EXPECT_EQ(check->get_key(), "SymbolCheckRTData:01_600000");
    EXPECT_EQ(check->get_type(), 1);
    EXPECT_EQ(check->run(), 1);  // no module
    auto cleanup = std::make_shared<q_task_cleanup_market_files>(nullptr, 1);
    EXPECT_EQ(cleanup->get_key(), "CleanupMarketFiles:01");

    EXPECT_TRUE(queue.push(check));
    EXPECT_FALSE(queue.push(check));
    EXPECT_TRUE(queue.push(cleanup));  // another kind of task of the same market
    auto other = std::make_shared<q_task_symbol_check_rt_data>(nullptr);
    other->set_symbol({1, "600001"});
    EXPECT_TRUE(queue.push(other));

    std::shared_ptr<q_taskbase> out;
    ASSERT_TRUE(queue.pop(out));
    EXPECT_EQ(out, check);
    EXPECT_TRUE(queue.push(check));  // its key was forgotten when it was taken out
    // Three tasks wait here: the cleanup, the check of 600001 and the check pushed again. These
    // three pops empty the queue.
    ASSERT_TRUE(queue.pop(out));
    ASSERT_TRUE(queue.pop(out));
    ASSERT_TRUE(queue.pop(out));
    // Cleared so that the last expectation sees what the failed pop leaves behind, not the task
    // from the pop before.
    out.reset();
    EXPECT_FALSE(queue.pop(out));
    EXPECT_FALSE(out);
}

TEST(service_pass, runs_at_most_ten_tasks_oldest_first)
{
    quote_tree tree;
    recording_module module;
    module.set_main_path(tree.root());
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    std::vector<std::string> log;
    // The keys run from t100 to t124. They must all differ, or the queue would refuse some and the
    // totals below would not reach 25.
    for (int i = 0; i < 25; ++i)
        ASSERT_TRUE(module.push_task(std::make_shared<counting_task>("t" + std::to_string(100 + i), log)));
    EXPECT_FALSE(module.push_task(nullptr));

    // Totals after each pass: 10, 10 more, the remaining 5, then nothing from an empty queue.
    const size_t expected[] = {10, 20, 25, 25};
    for (size_t pass = 0; pass < 4; ++pass) {
        module.process_serv_thread();
        EXPECT_EQ(log.size(), expected[pass]) << "pass " << pass;
    }
    for (int i = 0; i < 25; ++i)
        EXPECT_EQ(log[i], "t" + std::to_string(100 + i));
}

TEST(service_pass, checks_run_only_after_more_than_120_seconds)
{
    quote_tree tree;
    counting_module module;
    quote_fixture::installation inst;
    inst.markets = {quote_fixture::stock_market()};
    load_installation(module, tree, inst);
    market_status_broadcast_pkt2 status;
    // The status gives the market its valid trade date. Without one the checks queue nothing, as
    // the next test shows, and the counts below would stay at 0.
    status.market = 1;
    status.date = qen::xdate(20240105);
    status.time = qen::xtime(100000);
    status.status = 1;
    module.recv_new_market_status(status);

    // Time moves only through advance(), so the 120 second limit can be tested to the second. The
    // clock is declared before the scoped one that refers to it, and so outlives it.
    qen::manual_clock clock;
    clock.set_local(2024, 1, 5, 10, 0, 0);
    qen::scoped_clock installed(clock);
    module.process_serv_thread();  // stamps only
    EXPECT_EQ(module.queued_checks(), 0);
    clock.advance(120s);
    module.process_serv_thread();
    EXPECT_EQ(module.queued_checks(), 0);  // exactly 120 s is not more
    clock.advance(1s);
    module.process_serv_thread();
    EXPECT_EQ(module.queued_checks(), 5);  // one task per symbol
    clock.advance(60s);
    module.process_serv_thread();
    EXPECT_EQ(module.queued_checks(), 5);
    // 60 + 61 gives 121 seconds since the last check, which is where the interval restarts. The
    // total then goes from 5 to 10.
    clock.advance(61s);
    module.process_serv_thread();
    EXPECT_EQ(module.queued_checks(), 10);
}

TEST(service_pass, a_market_without_a_valid_trade_date_queues_nothing)
{
    quote_tree tree;
    counting_module module;
    quote_fixture::installation inst;
    inst.markets = {quote_fixture::stock_market()};
    load_installation(module, tree, inst);
    // Called directly, without the interval of the service pass, so the missing trade date is the
    // only thing that can keep the count at 0.
    module.check_rt_data();
    EXPECT_EQ(module.queued_checks(), 0);
}

TEST(service_pass, the_service_thread_drains_the_queue)
{
    quote_tree tree;
    recording_module module;
    module.set_main_path(tree.root());
    std::vector<std::string> log;
    // Fifteen tasks are more than the ten one pass takes, so the thread has to make at least two
    // passes.
    for (int i = 0; i < 15; ++i)
        module.push_task(std::make_shared<counting_task>("k" + std::to_string(i), log));
    ASSERT_TRUE(module.start());
    // Starting a module that already runs is answered true as well.
    EXPECT_TRUE(module.start());
    for (int i = 0; i < 500 && log.size() < 15; ++i)
        std::this_thread::sleep_for(2ms);
    module.stop();
    EXPECT_EQ(log.size(), 15u);
}

TEST(cleanup, removes_the_oldest_day_folders_and_no_file)
{
    quote_tree tree;
    recording_module server(true);
    quote_fixture::installation inst;
    inst.markets = {quote_fixture::stock_market()};
    load_installation(server, tree, inst);
    const auto market = server.market(1);
    const std::string ticks = market->get_tick_path();
    // Seven days against a limit of five, so 20240101 and 20240102 have to go.
    for (int day = 1; day <= 7; ++day)
        std::filesystem::create_directory(ticks + "/2024010" + std::to_string(day));
    // This name sorts before every day folder, so a cleanup that counted files as days would
    // remove it first.
    quote_fixture::write_text(ticks + "/00000000.txt", "kept");
    server.cleanup_market_files(1);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(ticks))
        left.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so the names are sorted before the comparison.
    std::sort(left.begin(), left.end());
    // The stock market keeps 5 tick days.
    EXPECT_EQ(left, (std::vector<std::string>{"00000000.txt", "20240103", "20240104", "20240105", "20240106",
                                              "20240107"}));

    // A client removes nothing.
    recording_module client;
    load_installation(client, tree, inst);
    // With the five days left by the server this makes six, one over the limit, and it is the
    // oldest. A server would remove it, so its survival is due to the client mode.
    std::filesystem::create_directory(ticks + "/20231231");
    client.cleanup_market_files(1);
    EXPECT_TRUE(std::filesystem::exists(ticks + "/20231231"));
}

}  // namespace

namespace {

// The day's history save after the close-market times, in a server.
class history_save : public ::testing::Test {
protected:
    void SetUp() override
    {
        quote_fixture::installation inst;
        inst.markets = {quote_fixture::stock_market()};
        // Used by the holiday test; the other test works on 20240105 and is not affected.
        inst.holidays = {{"CN", 20240101}};
        load_installation(server, tree, inst);
        ASSERT_EQ(server.market(1)->update_market_status(1, qen::xdate(20240105), qen::xtime(100000), 1), 0);
    }
    quote_tree tree;
    recording_module server{true};
    // The order matters: the scoped clock below refers to this one and is destroyed first. Both
    // exist before SetUp runs, so the module is loaded under the manual clock.
    qen::manual_clock clock;
    qen::scoped_clock installed{clock};
};

TEST_F(history_save, two_stages_after_the_two_close_market_times)
{
    const auto market = server.market(1);
    // The steps share one market and build on each other: a date saved in one row is still held in
    // the next. At 15:25 the first date stays while the second is still 0, because only 15:15 has
    // passed.
    const struct {
        int hour, minute;
        uint32_t first, second;
    } steps[] = {
        {15, 10, 0, 0},                // before the market's close-market time 15:15
        {15, 20, 20240105, 0},         // the market's symbols are closed
        {15, 25, 20240105, 0},         // the bond section closes at 15:30
        {15, 31, 20240105, 20240105},  // its symbols are closed too
    };
    for (const auto& s : steps) {
        clock.set_local(2024, 1, 5, s.hour, s.minute, 0);
        market->save_history(false);
        EXPECT_EQ(market->get_close_save_date().get_date(), s.first) << s.hour << ":" << s.minute;
        EXPECT_EQ(market->get_close_save_date2().get_date(), s.second) << s.hour << ":" << s.minute;
    }
    // The dates are in the status file.
    recording_module again(true);
    // Only the path is set and the market added. load_installation would write the installation
    // again, and the dates are meant to come from what the first server left on disk.
    again.set_main_path(tree.root());
    again.add_market(1);
    EXPECT_EQ(again.market(1)->get_close_save_date2().get_date(), 20240105u);
}

TEST_F(history_save, holidays_wait_for_force_and_clients_never_save)
{
    const auto market = server.market(1);
    // 16:00 is past both 15:15 and 15:30, so the holiday alone holds back the unforced save.
    clock.set_local(2024, 1, 1, 16, 0, 0);
    market->save_history(false);
    EXPECT_TRUE(market->get_close_save_date().isempty());
    market->save_history(true);
    // The saved date is the clock's day, not the trade date 20240105 that SetUp gave the market.
    EXPECT_EQ(market->get_close_save_date().get_date(), 20240101u);

    recording_module client;
    client.set_main_path(tree.root());
    client.add_market(1);
    client.market(1)->update_market_status(1, qen::xdate(20240105), qen::xtime(100000), 1);
    clock.set_local(2024, 1, 5, 16, 0, 0);
    // Forced, on a working day and after both close-market times, so nothing but the client mode
    // can stop the save.
    client.market(1)->save_history(true);
    // The client shares the tree in which the server has saved 20240101, so the check rules out
    // the new date instead of expecting an empty one.
    EXPECT_NE(client.market(1)->get_close_save_date().get_date(), 20240105u);
}

}  // namespace
