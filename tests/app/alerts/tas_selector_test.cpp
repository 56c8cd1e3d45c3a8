// The screening run: steps, progress and log, And/Or matching, the skips, several workers, Stop.
#include "app/alerts/tas_selector.h"
#include "app/alerts/tas_ta_study.h"
#include "tests/app/alerts/tas_selector_world.h"

#include <future>
#include <map>
#include <mutex>
#include <thread>

namespace alerts_test {
namespace {

// Selects the stocks whose code ends in an even digit.
bool EvenCode(const symbol_info& s) { return (s.code.back() - '0') % 2 == 0; }
// What a run by EvenCode selects: 100004 is delisted (status 4) and never selected.
bool EvenCodeListed(const symbol_info& s) { return EvenCode(s) && s.code != "100004"; }

// Keeps the candidates' order, so the result can be compared directly with the selector's results
// and log.
std::vector<symbol_info> Filtered(const std::vector<symbol_info>& candidates, bool (*keep)(const symbol_info&))
{
    std::vector<symbol_info> out;
    for (const symbol_info& s : candidates)
        if (keep(s)) out.push_back(s);
    return out;
}

using Screening = ScreeningWorld;

TEST_F(Screening, TwentyCandidatesTakeThreeStepsAndAFourthForTheClosingLine)
{
    TAS_Selector selector;
    const std::vector<symbol_info> candidates = Candidates(20);
    selector.AddCondition(std::make_shared<ScriptedStudy>(EvenCode));
    // The fields are And, NoSuspension, NoST, the adjustment mode and the two dates of the range.
    // With a single condition, And and Or decide alike.
    selector.SetConfig({0, 0, 0, 1, {}, {}});
    selector.SetCandidates(candidates);
    // BeginRun prepares a run without starting workers. The test then calls RunStep itself, which
    // makes the progress after each step exact.
    selector.BeginRun();
    // A step takes up to eight candidates, so twenty need steps of 8, 8 and 4. The third step
    // still returns false although no candidate is left, because the closing line has not been
    // queued yet.
    for (const int progress : {8, 16, 20}) {
        EXPECT_FALSE(selector.RunStep());
        EXPECT_EQ(selector.GetProgress(), progress);
    }
    // Reading the log removes its lines. What is queued before the closing step is therefore saved
    // here and the rest appended afterwards.
    std::vector<std::string> log = Log(selector);
    EXPECT_FALSE(log.empty());
    EXPECT_TRUE(selector.RunStep()) << "the fourth step closes the run";
    for (const std::string& line : Log(selector)) log.push_back(line);
    // Ten of the codes 100000 to 100019 are even. Without the delisted 100004, nine remain.
    const std::vector<symbol_info> selected = Filtered(candidates, EvenCodeListed);
    EXPECT_EQ(log, ExpectedLog(20, selected)) << "start, each selected symbol in candidate order, closing";
    std::vector<symbol_info> results;
    selector.GetResults(results);
    EXPECT_EQ(results, selected);
}

TEST_F(Screening, AnEmptyListClosesAtTheFirstStep)
{
    TAS_Selector selector;
    // Neither candidates nor conditions are set. The run still has to log its start line and its
    // closing line, both with a count of 0.
    selector.BeginRun();
    EXPECT_TRUE(selector.RunStep());
    EXPECT_EQ(selector.GetProgress(), 0);
    EXPECT_EQ(Log(selector), ExpectedLog(0, {}));
}

TEST_F(Screening, AndStopsAtTheFirstFailureOrAtTheFirstSuccess)
{
    // Each condition: its answer and whether it is enabled.
    struct Condition {
        bool answer;
        bool enabled = true;
    };
    // And stops asking at the first false answer, Or at the first true one. Disabled conditions
    // are not asked. When no condition is enabled nothing is selected, even under And, where a
    // plain "none failed" test would let the symbol through.
    const struct {
        uint8_t And;
        std::vector<Condition> conditions;
        bool selected;
        size_t asked;  // conditions asked before the decision
    } cases[] = {
        {1, {{true}, {false}}, false, 2},
        {1, {{true}, {true}}, true, 2},
        {1, {{false}, {true}}, false, 1},
        {0, {{false}, {true}, {true}}, true, 2},
        {0, {{false}, {false}}, false, 2},
        {1, {{true, false}, {true, false}}, false, 0},
        {0, {{true, false}, {true, false}}, false, 0},
        {1, {{true, false}, {false}}, false, 1},
        {0, {}, false, 0},
    };
    for (const auto& c : cases) {
        TAS_Selector selector;
        std::vector<std::shared_ptr<ScriptedStudy>> conditions;
        for (const Condition& condition : c.conditions) {
            const bool answer = condition.answer;
            // The test keeps its own pointer to each condition to count the questions later.
            // Clones share the record, so the count also holds if the selector works on copies.
            conditions.push_back(std::make_shared<ScriptedStudy>([answer](const symbol_info&) { return answer; },
                                                                 condition.enabled));
            selector.AddCondition(conditions.back());
        }
        selector.SetConfig({c.And, 0, 0, 1, {}, {}});
        // One candidate, 100000, which is neither ST, suspended nor delisted. The count of
        // questions then depends on the conditions alone.
        selector.SetCandidates(Candidates(1));
        selector.BeginRun();
        while (!selector.RunStep()) {
        }
        std::vector<symbol_info> results;
        selector.GetResults(results);
        EXPECT_EQ(results.size(), c.selected ? 1u : 0u) << "And " << int(c.And) << ", case of " << c.conditions.size();
        size_t asked = 0;
        for (const auto& condition : conditions) asked += condition->Asked().size();
        EXPECT_EQ(asked, c.asked) << "And " << int(c.And) << ", case of " << c.conditions.size();
    }
}

TEST_F(Screening, SkippedSymbolsAreNeverAskedAbout)
{
    // 100000 plain, 100001 and 100002 ST names, 100003 suspended, 100004 delisted.
    const std::vector<symbol_info> candidates = Candidates(5);
    // 100004 is missing from all four rows: the delisted stock is skipped whatever the two options
    // say. The names with "*ST" and "ST" are both caught by NoST.
    const struct {
        uint8_t NoSuspension, NoST;
        std::vector<std::string> selected;
    } cases[] = {
        {0, 0, {"100000", "100001", "100002", "100003"}},
        {1, 0, {"100000", "100001", "100002"}},
        {0, 1, {"100000", "100003"}},
        {1, 1, {"100000"}},
    };
    for (const auto& c : cases) {
        TAS_Selector selector;
        // Accepts whatever it is asked about, so a symbol missing from the results can only have
        // been skipped.
        const auto condition = std::make_shared<ScriptedStudy>([](const symbol_info&) { return true; });
        selector.AddCondition(condition);
        selector.SetConfig({1, c.NoSuspension, c.NoST, 1, {}, {}});
        std::vector<symbol_info> with_empty = candidates;
        // An empty symbol as the sixth candidate must be skipped like the others, yet still count
        // towards the progress of 6.
        with_empty.push_back(symbol_info{});
        selector.SetCandidates(with_empty);
        selector.BeginRun();
        while (!selector.RunStep()) {
        }
        std::vector<symbol_info> results;
        selector.GetResults(results);
        std::vector<std::string> codes;
        for (const symbol_info& s : results) codes.push_back(s.code);
        EXPECT_EQ(codes, c.selected) << "NoSuspension " << int(c.NoSuspension) << " NoST " << int(c.NoST);
        // The comparison includes the order, so it also shows that each symbol was asked about
        // once.
        EXPECT_EQ(condition->Asked(), results) << "only the symbols not skipped are asked about";
        EXPECT_EQ(selector.GetProgress(), 6) << "skipped candidates count as processed";
    }
}

TEST_F(Screening, WorkersGiveTheResultsAndTheLogOfOneWorkerInCandidateOrder)
{
    const std::vector<symbol_info> candidates = Candidates(kStocks);
    // Twelve of the 24 codes are even and one of those is delisted, which leaves eleven.
    const std::vector<symbol_info> expected = Filtered(candidates, EvenCodeListed);
    for (const int threads : {1, 3}) {
        // The second argument is the number of workers. Three workers may finish their steps in
        // any order, but results and log still have to come out in candidate order.
        TAS_Selector selector(nullptr, threads);
        const auto condition = std::make_shared<ScriptedStudy>(EvenCode);
        selector.AddCondition(condition);
        selector.SetConfig({1, 0, 0, 1, {}, {}});
        selector.SetCandidates(candidates);
        // Unlike BeginRun, Start runs the steps on worker threads, so the test waits for the end
        // instead of stepping.
        ASSERT_TRUE(selector.Start());
        ASSERT_TRUE(Ended(selector)) << threads << " workers end by themselves";
        std::vector<symbol_info> results;
        selector.GetResults(results);
        EXPECT_EQ(results, expected) << threads << " workers";
        EXPECT_EQ(Log(selector), ExpectedLog(candidates.size(), expected)) << threads << " workers";
        EXPECT_EQ(selector.GetProgress(), kStocks);
        // 23 questions for 24 candidates. A step taken by two workers would raise the count, a
        // lost one would lower it.
        EXPECT_EQ(condition->Asked().size(), candidates.size() - 1) << "each candidate asked once; 100004 skipped";
    }
}

TEST_F(Screening, StopKeepsTheResultsSoFarAndQueuesNoClosingLine)
{
    // The tenth candidate holds its worker until the stop has been asked for (the worker no longer
    // counts as running then).
    TAS_Selector selector;
    std::promise<void> reached;
    // This is 100009, the second candidate of the second step, so the stop arrives while that step
    // is under way.
    const symbol_info tenth = Candidates(10).back();
    const auto condition = std::make_shared<ScriptedStudy>([&](const symbol_info& s) {
        if (s == tenth) {
            // A promise can be set once and throws on a second call. That fits here because the
            // single run asks about each candidate once.
            reached.set_value();
            // The limit keeps a broken Stop from hanging the test for good.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (selector.IsRunning() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    });
    selector.AddCondition(condition);
    // No SetConfig is called. The expected list contains the ST and suspended stocks, so the
    // default settings must skip neither.
    selector.SetCandidates(Candidates(kStocks));
    ASSERT_TRUE(selector.Start());
    // Without this wait the stop could come before the second step has begun, and the results
    // would then end at an earlier candidate.
    reached.get_future().wait();
    selector.Stop();
    EXPECT_FALSE(selector.IsRunning());
    std::vector<symbol_info> results;
    selector.GetResults(results);
    // Two steps of eight reach 100015. Without the delisted 100004, fifteen symbols are expected.
    const std::vector<symbol_info> first_two_steps = Candidates(16);
    std::vector<symbol_info> expected;
    for (const symbol_info& s : first_two_steps)
        if (s.code != "100004") expected.push_back(s);
    EXPECT_EQ(results, expected) << "the step under way finishes; the stop ends the run after it";
    const std::vector<std::string> log = Log(selector);
    ASSERT_FALSE(log.empty());
    // 100015 is the last symbol selected in the second step, so a closing line would stand after
    // it and fail this check.
    EXPECT_EQ(log.back(), qen::str::format(gbk("%s %s 符合选股条件").c_str(), "100015",
                                           QuoApi::GetSymbolName(first_two_steps.back()).c_str()))
        << "no closing line";
}

TEST_F(Screening, TheRunLeavesItsDateRangeAndAdjustmentInTheFormulaConditions)
{
    const auto formula = std::make_shared<TAS_TAStudy>("NO_SUCH_FORMULA", kStudyKindFormula);
    // The same class and name as the first condition, but filed under the quote kind. The run has
    // to look at the kind as well as the class before it passes its settings on.
    const auto misfiled = std::make_shared<TAS_TAStudy>("NO_SUCH_FORMULA", kStudyKindQuote);
    TAS_Selector selector;
    selector.AddCondition(formula);
    selector.AddCondition(misfiled);
    const qen::xdate begin(20240102u), end(20240201u);
    // The adjustment is 0 here because a condition starts out with 1, as the untouched one shows
    // below. A value of 1 could not be told from the default.
    selector.SetConfig({1, 0, 0, 0, begin, end});
    selector.SetCandidates(Candidates(2));
    selector.BeginRun();
    while (!selector.RunStep()) {
    }
    // Read from the very objects handed to the selector: the run must write its settings into
    // these, not just into copies of its own.
    EXPECT_EQ(formula->GetBeginDate(), begin);
    EXPECT_EQ(formula->GetEndDate(), end);
    EXPECT_EQ(formula->GetDrvmode(), 0);
    EXPECT_TRUE(misfiled->GetBeginDate().isempty()) << "a formula class filed under another kind is not one";
    EXPECT_EQ(misfiled->GetDrvmode(), 1);
}

TEST_F(Screening, AWorkerWaitsOutItsPeriodBetweenSteps)
{
    // The steps keep to a 2 ms grid from the first one, so the third starts two whole periods
    // after it rather than at once, however fast the machine (what a step took counts towards its
    // period). The first step begins after the start, so the third step's first candidate is
    // asked two periods after the start at the earliest; the first candidate's own time is no
    // reference, as a busy machine may hold the first step up before it asks.
    TAS_Selector selector;
    const std::vector<symbol_info> candidates = Candidates(24);
    // The worker writes the map while the run lasts, so the test takes the same lock before
    // reading it.
    std::mutex mutex;
    std::map<std::string, std::chrono::steady_clock::time_point> asked;
    selector.AddCondition(std::make_shared<ScriptedStudy>([&](const symbol_info& s) {
        std::lock_guard hold(mutex);
        asked[s.code] = std::chrono::steady_clock::now();
        return true;
    }));
    selector.SetCandidates(candidates);
    // Taken before Start, so a slow thread start can only lengthen the measured time and not make
    // the check fail.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(selector.Start());
    ASSERT_TRUE(Ended(selector));
    std::lock_guard hold(mutex);
    // Index 16 is the first candidate of the third step. Without this check, operator[] would add
    // an empty time for a missing code and the comparison would mislead.
    ASSERT_TRUE(asked.count(candidates[16].code));
    // Two periods of 2 ms make 4 ms; the bound leaves a tenth of a millisecond of slack.
    EXPECT_GE(asked[candidates[16].code] - started, std::chrono::microseconds(3900));
}

TEST_F(Screening, AStartWhileAnAbandonedWorkerIsInsideAStepTouchesNothingAndFails)
{
    TAS_Selector selector;
    // A short wait makes Stop return while the worker is still held. With a wait long enough for
    // the step to end, there would be no abandoned worker to test.
    selector.SetStopWait(20);
    std::atomic<bool> release{false}, held{false};
    std::promise<void> reached;
    const symbol_info tenth = Candidates(10).back();
    selector.AddCondition(std::make_shared<ScriptedStudy>([&](const symbol_info& s) {
        // Only the first visit holds the worker. The run started at the end asks about the same
        // candidate again, and setting the promise a second time would throw.
        if (s == tenth && !held.exchange(true)) {
            reached.set_value();
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!release.load() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }));
    selector.SetCandidates(Candidates(kStocks));
    ASSERT_TRUE(selector.Start());
    reached.get_future().wait();
    selector.Stop();  // gives up on the held worker
    std::vector<symbol_info> before;
    selector.GetResults(before);
    const std::vector<std::string> log_before = Log(selector);
    ASSERT_FALSE(log_before.empty());
    // Reading the log emptied it, so the lines are put back. The failed Start can then be checked
    // for leaving them alone.
    for (const std::string& line : log_before) selector.PushMessage(line);

    // The held worker is still inside its step, so a new run would share the selector with it.
    // Start has to refuse before it clears or logs anything.
    EXPECT_FALSE(selector.Start());
    std::vector<symbol_info> after;
    selector.GetResults(after);
    EXPECT_EQ(after, before) << "the stopped run's results stay";
    EXPECT_EQ(Log(selector), log_before) << "no new start line, the old lines stay";

    release = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool started = false;
    // The worker needs a moment to leave its step after the release, so Start is repeated until it
    // succeeds or the limit passes.
    while (!started && std::chrono::steady_clock::now() < until) {
        started = selector.Start();
        if (!started) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(started) << "once the worker has left its step a run starts again";
    ASSERT_TRUE(Ended(selector));
    // Exactly 24: the abandoned worker's step must not be added to the new run's progress.
    EXPECT_EQ(selector.GetProgress(), kStocks);
}

}  // namespace
}  // namespace alerts_test
