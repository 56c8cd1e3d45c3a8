// The calculation task over history downloaded from the loopback server: the lines it sends, the
// stored K-line and the "Block" announcement, its failures, a second call while it runs, the idle
// worker, and stopping it while it waits in a send.
#include "tests/app/blocks/combo_task_world.h"

#include "base/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace combo_test {
namespace {

using qen::winui::testing::Pump;

class ComboTask : public ComboTaskWorld {};

TEST_F(ComboTask, AComputationReportsEveryDayStoresTheBarsAndTellsTheFrames)
{
    const auto members = ServerStocks(3);
    ASSERT_NO_FATAL_FAILURE(Download(members));
    const size_t base = days.size() - 20;
    ASSERT_NO_FATAL_FAILURE(Define("甲", "000101", days[base], 1, members));

    ASSERT_TRUE(CalcComboSymbols({Combo(gbk("甲"))}, window.GetSafeHwnd()));
    const std::string done = "甲 完成(K线记录数:19)";
    ASSERT_TRUE(AwaitLine(done)) << ::testing::PrintToString(window.lines);

    std::vector<std::string> expected{"开始计算:甲", "正在计算 (" + std::to_string(days[base]) + ") 成分权重"};
    for (size_t i = base + 1; i < days.size(); ++i) expected.push_back("正在计算 (" + std::to_string(days[i]) + ") 指数数据");
    expected.push_back(done);
    EXPECT_EQ(window.lines, expected);

    qen::rs::recordset bars;
    ASSERT_TRUE(ReadComboHistory({kComboMarket, "000101"}, bars));
    EXPECT_EQ(bars.get_reccount(), 19u);
    ASSERT_TRUE(qen::winui::testing::PumpUntil([&] { return !shell.broadcast.empty(); }, 10000));
    EXPECT_EQ(shell.broadcast, std::vector<block_info>{Combo(gbk("甲"))});
}

// The worker sends once per composite: a build's lines and its end wait for the next task's first
// line (or the queue's end) rather than making three sends in a row, each waiting for the window.
TEST_F(ComboTask, ABuildsLinesAndItsEndTravelWithTheNextTasksFirstLine)
{
    const auto members = ServerStocks(2);
    ASSERT_NO_FATAL_FAILURE(Download(members));
    const size_t base = days.size() - 10;
    ASSERT_NO_FATAL_FAILURE(Define("甲", "000101", days[base], 1, members));
    ASSERT_NO_FATAL_FAILURE(Define("乙", "000102", days[base], 1, members));

    ASSERT_TRUE(CalcComboSymbols({Combo(gbk("甲")), Combo(gbk("乙"))}, window.GetSafeHwnd()));
    ASSERT_TRUE(AwaitLine("乙 完成(K线记录数:9)")) << ::testing::PrintToString(window.lines);
    EXPECT_EQ(window.NotificationOf("开始计算:甲"), 0u) << "the first line goes before the build, alone";
    EXPECT_EQ(window.lines.size() > 1 ? window.notificationOf[1] : 0u, 1u);
    const size_t second = window.NotificationOf("开始计算:乙");
    EXPECT_EQ(window.NotificationOf("甲 完成(K线记录数:9)"), second);
    EXPECT_EQ(window.NotificationOf("乙 完成(K线记录数:9)"), window.notifications - 1) << "sent when the queue ran empty";
    // The log reads as if each line had come on its own.
    std::vector<std::string> expected;
    for (const char* name : {"甲", "乙"}) {
        expected.push_back(std::string("开始计算:") + name);
        expected.push_back("正在计算 (" + std::to_string(days[base]) + ") 成分权重");
        for (size_t i = base + 1; i < days.size(); ++i) expected.push_back("正在计算 (" + std::to_string(days[i]) + ") 指数数据");
        expected.push_back(std::string(name) + " 完成(K线记录数:9)");
    }
    EXPECT_EQ(window.lines, expected);
}

TEST_F(ComboTask, AFailedComputationSaysWhyAndKeepsTheStoredBars)
{
    ASSERT_NO_FATAL_FAILURE(Download(ServerStocks(1)));
    ASSERT_NO_FATAL_FAILURE(Define("三法", "000103", days[10], 3, ServerStocks(1)));
    ASSERT_NO_FATAL_FAILURE(Define("空", "000104", days[10], 0, {}));
    ASSERT_TRUE(TheComboSymbols().SetData(Combo(gbk("三法")), DayBars({{20240103, 10}, {20240104, 11}})));

    ASSERT_TRUE(CalcComboSymbols({}, window.GetSafeHwnd()));
    ASSERT_TRUE(AwaitLine("无成份股, 无法计算"));
    Pump();
    const std::vector<std::string> expected{"开始计算:三法", "未定义算法", "开始计算:空", "无成份股, 无法计算"};
    EXPECT_EQ(window.lines, expected);
    qen::rs::recordset bars;
    ASSERT_TRUE(ReadComboHistory({kComboMarket, "000103"}, bars));
    EXPECT_EQ(bars.get_reccount(), 2u);
    EXPECT_TRUE(shell.broadcast.empty());
}

TEST_F(ComboTask, ASecondCallWhileOneRunsDropsWhatIsStillQueued)
{
    const auto members = ServerStocks(2);
    ASSERT_NO_FATAL_FAILURE(Download(members));
    ASSERT_NO_FATAL_FAILURE(Define("甲", "000101", days[days.size() - 4], 0, members));
    ASSERT_NO_FATAL_FAILURE(Define("乙", "000102", days[10], 3, members));
    ASSERT_NO_FATAL_FAILURE(Define("丙", "000103", days[10], 3, members));
    ASSERT_NO_FATAL_FAILURE(Define("丁", "000104", days[10], 3, members));
    // The second call comes while the worker waits for the first line of 甲.
    window.onLine = [&](const std::string& line) {
        if (line == "开始计算:甲") EXPECT_TRUE(CalcComboSymbols({Combo(gbk("丁"))}, window.GetSafeHwnd()));
    };
    ASSERT_TRUE(CalcComboSymbols({Combo(gbk("甲")), Combo(gbk("乙")), Combo(gbk("丙"))}, window.GetSafeHwnd()));
    ASSERT_TRUE(AwaitLine("开始计算:丁"));
    ASSERT_TRUE(AwaitLine("未定义算法"));
    EXPECT_TRUE(window.Has("甲 完成(K线记录数:3)")) << "the running task ran to its end";
    EXPECT_FALSE(window.Has("开始计算:乙"));
    EXPECT_FALSE(window.Has("开始计算:丙"));
    EXPECT_EQ(window.lines.back(), "未定义算法");
}

TEST_F(ComboTask, AnIdleWorkerKeepsPollingAndTakesTheNextCall)
{
    ASSERT_NO_FATAL_FAILURE(Download(ServerStocks(1)));
    ASSERT_NO_FATAL_FAILURE(Define("空", "000104", days[10], 0, {}));
    ASSERT_TRUE(CalcComboSymbols({}, window.GetSafeHwnd()));
    ASSERT_TRUE(AwaitLine("无成份股, 无法计算"));
    // Several of its half-second polls of an empty queue.
    Pump(1500);
    EXPECT_TRUE(TheComboTask().IsRunning());
    window.lines.clear();
    ASSERT_TRUE(CalcComboSymbols({}, window.GetSafeHwnd()));
    ASSERT_TRUE(AwaitLine("无成份股, 无法计算"));
    EXPECT_EQ(window.lines.front(), "开始计算:空");
}

TEST_F(ComboTask, StoppingServesTheSendTheWorkerWaitsIn)
{
    const auto members = ServerStocks(2);
    ASSERT_NO_FATAL_FAILURE(Download(members));
    ASSERT_NO_FATAL_FAILURE(Define("甲", "000101", days[10], 0, members));
    ASSERT_TRUE(CalcComboSymbols({}, window.GetSafeHwnd()));
    // No pumping in between: the worker is, or soon will be, waiting for its first line.
    EXPECT_TRUE(TheComboTask().Stop(std::chrono::seconds(60)));
    EXPECT_FALSE(TheComboTask().IsRunning());
    EXPECT_LE(window.lines.size(), 1u) << "nothing is sent once the stop was asked for";
    // A later call starts it again.
    ASSERT_TRUE(CalcComboSymbols({}, window.GetSafeHwnd()));
    EXPECT_TRUE(TheComboTask().IsRunning());
}

TEST_F(ComboTask, ATaskEndingInsideABuildWaitsForItsWorkerPastTheStopWait)
{
    const auto members = ServerStocks(2);
    ASSERT_NO_FATAL_FAILURE(Download(members));
    ASSERT_NO_FATAL_FAILURE(Define("甲", "000101", days[10], 0, members));
    qen::manual_clock clock;
    qen::scoped_clock use(clock);
    std::atomic<bool> inside{false}, deleted{false}, released{false};
    // The build's last step holds the worker, the clock running fast, until the task has gone or
    // for six seconds; a task that leaves after five would be gone while its worker holds it.
    GetComboShellHooks().broadcastBlock = [&](const block_info&) {
        inside = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
        while (!deleted && std::chrono::steady_clock::now() < until) {
            clock.advance(std::chrono::milliseconds(100));
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        released = true;
    };
    auto task = std::make_unique<CComboSymbolTask>();
    ::ComboTask job{Combo(gbk("甲")), qen::xdate(days[10]), 0};
    ASSERT_TRUE(task->AddTask(job));
    ASSERT_TRUE(task->EnsureThread());
    ASSERT_TRUE(qen::winui::testing::PumpUntil([&] { return inside.load(); }, 120000));
    task.reset();
    deleted = true;
    EXPECT_TRUE(released) << "the task went while its worker was inside the build";
}

}  // namespace
}  // namespace combo_test
