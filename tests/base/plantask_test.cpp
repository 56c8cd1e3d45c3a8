/*
 * Drives a task queue by hand and through its own worker thread, and checks the order, the batch
 * size and the release of tasks. Tasks append their names to a shared run_log, which is how the
 * tests see what ran. The first two tests call process_thread themselves and so read the log
 * without its mutex; the last one starts the worker and must lock while it polls.
 */
#include "base/plantask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eventually.h"

using namespace std::chrono_literals;

namespace {

// Records the order in which tasks ran; a task can ask to run again a given number of times.
struct run_log {
    std::mutex mutex;
    std::vector<std::string> order;
    void add(const std::string& name) {
        std::lock_guard lock(mutex);
        order.push_back(name);
    }
};

class named_task : public qen::task::taskbase {
public:
    named_task(run_log& log, std::string name, int repeats = 0) : m_log(log), m_name(std::move(name)), m_repeats(repeats) {}
    bool run() override {
        m_log.add(m_name);
        // The old value is compared, so a task runs repeats + 1 times: with 1 the first run
        // returns true, the second false.
        return m_repeats-- > 0;
    }

private:
    run_log& m_log;
    std::string m_name;
    int m_repeats;
};

}  // namespace

TEST(PlanTask, RunsAtMostSixteenTasksAPassInOrder) {
    qen::task::plan_task plan;
    run_log log;
    for (int i = 0; i < 40; ++i) plan.join(std::make_shared<named_task>(log, std::to_string(i)));
    plan.join(nullptr);
    std::vector<size_t> per_pass;
    for (int pass = 0; pass < 4; ++pass) {
        const size_t before = log.order.size();
        plan.process_thread();
        per_pass.push_back(log.order.size() - before);
    }
    EXPECT_EQ(per_pass, (std::vector<size_t>{16, 16, 8, 0}));
    for (int i = 0; i < 40; ++i) EXPECT_EQ(log.order[static_cast<size_t>(i)], std::to_string(i));
}

// Pass one runs "again" and t1 to t15, which makes 16; t16 is still queued, so the repeat lands
// behind it. Pass two runs t16 and "again", and pass three finds nothing: 18 runs.
TEST(PlanTask, ATaskThatRunsAgainQueuesBehindTheTasksBeforeIt) {
    qen::task::plan_task plan;
    run_log log;
    plan.join(std::make_shared<named_task>(log, "again", 1));
    for (int i = 1; i <= 16; ++i) plan.join(std::make_shared<named_task>(log, "t" + std::to_string(i)));
    plan.process_thread();
    plan.process_thread();
    plan.process_thread();
    ASSERT_EQ(log.order.size(), 18u);
    EXPECT_EQ(log.order[0], "again");
    EXPECT_EQ(log.order[15], "t15");
    EXPECT_EQ(log.order[16], "t16");
    EXPECT_EQ(log.order[17], "again");
}

TEST(PlanTask, ItsWorkerRunsJoinedTasksAndClearOrDestructionLetsQueuedTasksGo) {
    run_log log;
    std::weak_ptr<named_task> cleared, left;
    {
        qen::task::plan_task plan;
        auto first = std::make_shared<named_task>(log, "cleared");
        cleared = first;
        // Moved in, so the queue holds the last reference and the weak pointer expires as soon as
        // clear() lets the task go.
        plan.join(std::move(first));
        plan.clear();
        EXPECT_TRUE(cleared.expired());

        ASSERT_TRUE(plan.start());
        plan.join(std::make_shared<named_task>(log, "run"));
        EXPECT_TRUE(eventually([&] {
            std::lock_guard lock(log.mutex);
            return !log.order.empty();
        }));
        // With the worker stopped, the next task stays queued until the plan's destructor releases
        // it, unrun.
        plan.stop();
        auto second = std::make_shared<named_task>(log, "left");
        left = second;
        plan.join(std::move(second));
    }
    EXPECT_EQ(log.order, std::vector<std::string>{"run"});
    EXPECT_TRUE(left.expired());
}
