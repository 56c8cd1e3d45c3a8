// The background calculation services: the requests they refuse, task keys and sharing, parked
// and revived tasks, the 20-second interval on the injectable clock, the events that mark tasks,
// the tagging and matrix results of formulas over bars from the loopback server, matrix cells
// that do not depend on the tasks run before, event 20003 at every run, and a stop that leaves
// no run behind.
#include "app/formulas/calc/asyn_calc.h"
#include "app/formulas/calc/bar_reader.h"
#include "app/charts/chart_color.h"
#include "data/xtamemory.h"
#include "formula/calc/study_data.h"
#include "formula/compiler/compile_result.h"
#include "quote/module/q_events.h"
#include "tests/app/formulas/calc_world.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace formula_test;
using namespace std::chrono_literals;

TEST(CalcRequests, RefusedRequestsAndTaskKeys)
{
    // The service is never started or given a pass here, so only the checks in AddTask and the
    // forming of keys are exercised.
    TAF_AsynCalc calc;
    TAF_CalcRequest good;
    good.symbol = {1, "600000"};
    good.formula = "MACD";
    good.kind = kCalcMatrix;
    good.period = 101;
    // Each entry spoils one field of a request that is otherwise good, so a refusal can only come
    // from that field.
    const struct {
        const char* what;
        void (*spoil)(TAF_CalcRequest&);
    } refused[] = {
        {"no market and no code", [](TAF_CalcRequest& r) { r.symbol = {}; }},
        {"no formula", [](TAF_CalcRequest& r) { r.formula.clear(); }},
        {"period 0", [](TAF_CalcRequest& r) { r.period = 0; }},
        {"kind 3", [](TAF_CalcRequest& r) { r.kind = 3; }},
        {"kind 0", [](TAF_CalcRequest& r) { r.kind = 0; }},
    };
    for (const auto& c : refused) {
        TAF_CalcRequest r = good;
        c.spoil(r);
        EXPECT_FALSE(calc.AddTask(r)) << c.what;
    }
    // A refused request leaves no task behind.
    EXPECT_EQ(calc.ActiveCount(), 0u);
    TAF_CalcRequest code_only = good;
    code_only.symbol.market = 0;
    EXPECT_TRUE(calc.AddTask(code_only)) << "a code alone names a symbol";

    // A key reads market, code, formula, kind, period and mode, then the history-only flag and the
    // parameters in brackets. The reference date follows the mode after an @ and is left out when
    // it is 0, as the first two rows show. Parameters keep their fractions: 1.2 stays 1.2, and 12
    // is written without a decimal point.
    const struct {
        const char* what;
        std::vector<double> params;
        uint8_t mode;
        uint32_t date;
        uint8_t history_only;
        const char* key;
    } keys[] = {
        {"the example", {12, 26, 9}, 1, 0, 0, "01_600000:MACD,2,101,1 0(12,26,9)"},
        {"with a reference date", {12, 26, 9}, 1, 20240315, 0, "01_600000:MACD,2,101,1@20240315 0(12,26,9)"},
        {"exact parameters", {1.2, 1.4, 0.5}, 0, 0, 1, "01_600000:MACD,2,101,0 1(1.2,1.4,0.5)"},
        {"no parameters", {}, 0, 0, 0, "01_600000:MACD,2,101,0 0()"},
    };
    for (const auto& k : keys) {
        TAF_CalcRequest r = good;
        r.params = k.params;
        r.divMode.mode = k.mode;
        r.divMode.date = qen::xdate(k.date);
        r.historyOnly = k.history_only;
        EXPECT_EQ(TAF_AsynCalc::GetTaskKey(r), k.key) << k.what;
    }
    // Cut to whole numbers both parameters would be 1 and the two requests would wrongly share one
    // task.
    TAF_CalcRequest a = good, b = good;
    a.params = {1.2};
    b.params = {1.4};
    EXPECT_NE(TAF_AsynCalc::GetTaskKey(a), TAF_AsynCalc::GetTaskKey(b)) << "parameters that differ make two tasks";
}

// A task whose calculation is given by the test: data arriving while it runs marks it again.
class ScriptedTask : public TAF_Calcbase {
public:
    ScriptedTask(bool ok, bool marked_meanwhile) : TAF_Calcbase(TAF_CalcRequest{}), m_ok(ok), m_marked(marked_meanwhile) {}
    // Counts the calls that got as far as Calc, which a skipped run does not.
    int calculations = 0;

protected:
    bool Calc() override
    {
        ++calculations;
        // This stands for data that arrives in mid-calculation. Run must not clear the flag after
        // Calc returns, or the mark would be lost and the new data never calculated.
        if (m_marked) m_dirty = 1;
        if (m_ok) Announce(false);
        return m_ok;
    }

private:
    bool m_ok, m_marked;
};

TEST(CalcTasks, OutcomesFlagsAndTimes)
{
    // Time moves only when the test advances this clock, so the limits of the interval can be hit
    // exactly.
    qen::manual_clock clock;
    qen::scoped_clock installed(clock);
    const struct {
        const char* what;
        bool ok, marked;
        TAF_CalcOutcome outcome;
        uint8_t dirty_after;
        bool run_time_set;
    } cases[] = {
        {"a run", true, false, TAF_CalcOutcome::done, 0, true},
        {"data arriving during a run", true, true, TAF_CalcOutcome::done, 1, true},
        {"a failure", false, false, TAF_CalcOutcome::failed, 1, true},
    };
    for (const auto& c : cases) {
        ScriptedTask task(c.ok, c.marked);
        EXPECT_EQ(task.Run(), c.outcome) << c.what;
        EXPECT_EQ(task.m_dirty, c.dirty_after) << c.what;
        EXPECT_EQ(task.m_lastRun != 0, c.run_time_set) << c.what;
        // A successful run has cleared the flag; it is set again so that the skip at 19 seconds
        // comes from the interval and not from a lack of new data.
        task.m_dirty = 1;
        clock.advance(std::chrono::seconds(19));
        EXPECT_EQ(task.Run(), TAF_CalcOutcome::skipped) << c.what << ": within the interval";
        clock.advance(std::chrono::seconds(1));
        EXPECT_NE(task.Run(), TAF_CalcOutcome::skipped) << c.what << ": after it";
        task.m_enabled = 0;
        // Resetting the run time takes the interval out of play for the parked task.
        task.m_lastRun = 0;
        EXPECT_EQ(task.Run(), TAF_CalcOutcome::skipped) << c.what << ": parked";
        // The first run and the one at 20 seconds calculated; the two skipped ones did not.
        EXPECT_EQ(task.calculations, 2) << c.what;
    }
}

// Tests on this fixture mostly call OnTimer themselves, so each pass runs on the test's own thread
// and its results are there when the call returns. Only the last test starts the service's thread.
class AsynCalc : public CalcWorld {
protected:
    void SetUp() override
    {
        CalcWorld::SetUp();
        // CM draws one of each matrix result: a red background while the close is above its
        // average, an icon where it crosses up and a green X where it crosses down. M is assigned
        // with := and does not count as an output line.
        store().AddStudy(study("CM", "M:=MA(C,N);DRAWMATRIX(C>M),COLORRED;DRAWICON(CROSS(C,M),C,1);"
                                     "DRAWTEXT(CROSS(M,C),C,'X'),COLORGREEN;",
                               kStudyUser, {{"N", 2, 100, 5}}));
        // TAGS mixes two polylines, one of them without a colour, with one usable tag text and two
        // whose text index, 7 and -1, points at no text.
        store().AddStudy(study("TAGS", "PLOYLINE(C>O,H);PLOYLINE(C<O,L),COLORGREEN;TAGTEXT(C>REF(C,1),C,'up'),COLORRED;"
                                       "TAGTEXT(1,2,7);TAGTEXT(1,2,-1);"));
        // Has a plain output line but no drawing, for the case of a valid formula that yields no
        // tagging items.
        store().AddStudy(study("NOLINES", "X:C;"));
        day = Bars(stock_symbol, 101, kDays);
    }

    // Counts result events by formula, symbol and kind only. Tasks that differ just in parameters
    // are counted together, so tests with such tasks cannot tell them apart here.
    int Runs(const TAF_CalcRequest& r)
    {
        std::vector<TAF_MatrixResult> cells;
        int runs = 0;
        for (const auto& e : seen<app_evt_asyn_calc_result>())
            if (e->formula == r.formula && e->symbol == r.symbol && e->kind == r.kind) ++runs;
        return runs;
    }
    // Hands the event straight to the service's receiver, without the event manager, so a test
    // decides exactly when a mark arrives.
    void Offer(const std::shared_ptr<qen::evt::evtbase>& e) { calc.Receiver().OnEvent(e); }
    template <class Event>
    static std::shared_ptr<Event> SymbolEvent(const symbol_info& symbol, uint16_t type = 0)
    {
        auto e = std::make_shared<Event>();
        e->symbol = symbol;
        // The type is set only on events that have one, which lets a single helper build both
        // sorts.
        if constexpr (requires { e->type; }) e->type = type;
        return e;
    }
    // Called before events are offered, in the tests that wait for marked tasks to run again.
    void SubscribeAll()
    {
        for (int kind : {1106, 1107, 1113, 1114, 1116, 1126, 1127, 1129, 1128, 1130}) calc.Receiver().Subscribe(kind);
    }

    TAF_AsynCalcMatrix calc;
    // The same day bars that the service calculates over, kept to look up dates and prices for the
    // expected values.
    boost::shared_ptr<XTAData> day;
};

TEST_F(AsynCalc, MatrixCellsAreBuiltFromTheStudyData)
{
    const TAF_CalcRequest r = Request(stock_symbol, "CM", kCalcMatrix);
    ASSERT_TRUE(calc.AddTask(r));
    calc.OnTimer();
    std::vector<TAF_MatrixResult> cells;
    ASSERT_TRUE(calc.GetMatrixResult(r, cells));
    ASSERT_EQ(cells.size(), 360u) << "the latest 360 bars";

    // The same formula over the same bars, its cells built here from the output lines.
    auto bars = boost::make_shared<XTAData>();
    made(bars.get(), stock_symbol, 101);
    // Reads the same 360 latest bars, so index i means the same bar here and in the cells.
    ASSERT_TRUE(bars->ReadHistoryData(360, 0));
    TAF_CompileResultPtr compiled;
    ASSERT_TRUE(store().GetCompileResult("CM", compiled));
    TAF_StudyData data;
    // The request above names no parameters, and its cells must equal those calculated with N = 5.
    ASSERT_TRUE(taf_calc::Calculate("CM", bars, taf_calc::MakeSnapshot(stock_symbol), {5}, *compiled, data));
    const double* matrix = data.Line(compiled->line_infos[0].output_number);
    const double* icon_when = data.Line(compiled->line_infos[1].output_number);
    // An icon line takes consecutive outputs for its condition, price and icon number, so the
    // number is two places after the condition.
    const double* icon = data.Line(compiled->line_infos[1].output_number + 2);
    const double* text_when = data.Line(compiled->line_infos[2].output_number);
    int backgrounds = 0, icons = 0, texts = 0;
    for (int i = 0; i < 360; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cells[i].time, bars->GetDateTimeBuffer()[i]);
        // Colours hold red in the lowest byte, so COLORRED is 0x0000FF; -1 means that no
        // background is drawn.
        EXPECT_EQ(cells[i].background, matrix[i] != 0 ? 0x0000FF : -1);
        EXPECT_EQ(cells[i].icon, icon_when[i] != 0 ? static_cast<int32_t>(icon[i]) : -1);
        EXPECT_EQ(cells[i].text, text_when[i] != 0 ? "X" : "");
        EXPECT_EQ(cells[i].textColor, text_when[i] != 0 ? 0x00FF00 : -1);
        backgrounds += cells[i].background != -1;
        icons += cells[i].icon != -1;
        texts += !cells[i].text.empty();
    }
    // Without these counts the loop would also pass on bars where no condition ever held.
    EXPECT_GT(backgrounds, 0);
    EXPECT_GT(icons, 0);
    EXPECT_GT(texts, 0);
    EXPECT_FALSE(calc.GetMatrixResult(Request(stock_symbol, "CM", kCalcTagging), cells)) << "a kind-1 request";
}

// The service's thread calculates one task after another in the same bar, snapshot, output and
// calculator objects: a task's cells must not depend on what ran before it. Each request's cells
// as a service that never ran anything else gives them (on a thread of its own), against the
// same requests run together, one after the other, and due again after a push of their symbols.
TEST_F(AsynCalc, ATasksCellsDoNotDependOnTheTasksRunBeforeIt)
{
    const symbol_info other{stock, "000002"};
    Bars(other, 101, kDays);
    // At a bar where REF has a value, just one of the three texts applies, so a text left over
    // from another task would show.
    store().AddStudy(study("TEXTS", "DRAWTEXT(C>REF(C,N),C,'up');DRAWTEXT(C<REF(C,N),C,'down'),COLORRED;"
                                    "DRAWTEXT(C=REF(C,N),C,'flat');DRAWMATRIX(H-L>REF(H-L,1));",
                           kStudyUser, {{"N", 1, 100, 3}}));
    // The date of the bar 100 places from the end; the cases with a from date need fewer bars than
    // the others.
    const qen::xdate from = day->GetDateTimeBuffer()[kDays - 100].get_date();
    // Neighbouring cases differ in symbol or formula, and the from date, parameters and flag vary
    // between them. Values carried over from one task to the next would therefore change some
    // cell.
    const struct {
        symbol_info symbol;
        const char* formula;
        qen::xdate from;
        std::vector<double> params;
        uint8_t history_only;
    } cases[] = {
        {stock_symbol, "CM", {}, {}, 0},
        {other, "TEXTS", from, {}, 0},
        {stock_symbol, "TEXTS", {}, {2}, 0},
        {other, "CM", {}, {9}, 0},
        {stock_symbol, "CM", from, {5}, 1},
        {other, "TEXTS", {}, {3}, 1},
    };
    std::vector<TAF_CalcRequest> requests;
    std::vector<std::vector<TAF_MatrixResult>> alone;
    for (const auto& c : cases) {
        TAF_CalcRequest r = Request(c.symbol, c.formula, kCalcMatrix, 101, c.params);
        r.fromDate = c.from;
        r.historyOnly = c.history_only;
        std::vector<TAF_MatrixResult> cells;
        // The cells are written on the new thread and read only after join, so the two threads
        // never touch them at the same time.
        std::thread([&] {
            TAF_AsynCalcMatrix first;
            ASSERT_TRUE(first.AddTask(r));
            first.OnTimer();
            ASSERT_TRUE(first.GetMatrixResult(r, cells));
        }).join();
        // An ASSERT that fails inside the thread's lambda leaves only that lambda. This check
        // stops the test when no cells came back.
        ASSERT_FALSE(cells.empty()) << requests.size();
        requests.push_back(r);
        alone.push_back(std::move(cells));
    }
    // Compares the shared service's current answers with the separate ones, request by request and
    // bar by bar.
    const auto same_as_alone = [&](const char* when) {
        for (size_t k = 0; k < requests.size(); ++k) {
            SCOPED_TRACE(testing::Message() << when << ": request " << k);
            std::vector<TAF_MatrixResult> cells;
            ASSERT_TRUE(calc.GetMatrixResult(requests[k], cells));
            ASSERT_EQ(cells.size(), alone[k].size());
            for (size_t i = 0; i < cells.size(); ++i) {
                const TAF_MatrixResult &got = cells[i], &want = alone[k][i];
                EXPECT_TRUE(got.time == want.time && got.background == want.background && got.icon == want.icon &&
                            got.text == want.text && got.textColor == want.textColor)
                    << "bar " << i;
            }
        }
    };

    SubscribeAll();
    for (const TAF_CalcRequest& r : requests) ASSERT_TRUE(calc.AddTask(r));
    // The separate services above have announced results too, so the runs are counted from here
    // on.
    size_t runs = seen<app_evt_asyn_calc_result>().size();
    calc.OnTimer();
    EXPECT_EQ(seen<app_evt_asyn_calc_result>().size(), runs + requests.size()) << "all in one pass";
    same_as_alone("one after the other");

    // Due again, the one symbol pushed twice: each task runs once more, in the objects that
    // every task before it left.
    clock.advance(21s);
    Offer(SymbolEvent<dm_evt_new_memory>(stock_symbol));
    Offer(SymbolEvent<dm_evt_new_memory>(other));
    Offer(SymbolEvent<dm_evt_new_memory>(stock_symbol));
    runs = seen<app_evt_asyn_calc_result>().size();
    calc.OnTimer();
    // The second pass has to find nothing due: a symbol pushed twice marks its tasks but does not
    // queue them twice.
    calc.OnTimer();
    EXPECT_EQ(seen<app_evt_asyn_calc_result>().size(), runs + requests.size()) << "once each";
    same_as_alone("due again");
}

TEST_F(AsynCalc, TaggingItemsPolylinesAndTagTextBounds)
{
    TAF_AsynCalcTagging tagging;
    const TAF_CalcRequest r = Request(stock_symbol, "TAGS", kCalcTagging);
    ASSERT_TRUE(tagging.AddTask(r));
    tagging.OnTimer();
    // Starts at a value the formula cannot give, so the 2 below must come from the answer.
    uint8_t polylines = 9;
    std::vector<TAF_TaggingResult> items;
    ASSERT_TRUE(tagging.GetTaggingResult(r, polylines, items));
    EXPECT_EQ(polylines, 2);
    const double* close = day->GetCloseBuffer();
    const double* open = day->GetOpenBuffer();
    int ups = 0, downs = 0, tags = 0;
    for (const TAF_TaggingResult& item : items) {
        const int bar = day->FindPosByDatetime(item.time);
        ASSERT_GE(bar, 0);
        // Kind 2 is a point of a polyline and its number tells which one, in formula order; kind 0
        // is a tag text.
        if (item.kind == 2 && item.number == 0) {
            EXPECT_GT(close[bar], open[bar]);
            EXPECT_EQ(item.price, day->GetHighBuffer()[bar]);
            EXPECT_EQ(item.color, -1) << "a line without colour";
            ++ups;
        } else if (item.kind == 2 && item.number == 1) {
            EXPECT_LT(close[bar], open[bar]);
            EXPECT_EQ(item.color, 0x00FF00);
            ++downs;
        } else {
            ASSERT_EQ(item.kind, 0);
            EXPECT_EQ(item.text, "up") << "the tags with text index 7 and -1 add nothing";
            // The number is the tag's second argument cut to a whole number and then to its low
            // byte: 300.7 would give 300 and then 44.
            EXPECT_EQ(item.number, static_cast<uint8_t>(static_cast<int64_t>(close[bar])));
            EXPECT_EQ(item.color, 0x0000FF);
            ++tags;
        }
    }
    EXPECT_GT(ups, 0);
    EXPECT_GT(downs, 0);
    EXPECT_GT(tags, 0);
    // The two polylines and the tags are merged by time, not listed one line after another.
    for (size_t i = 1; i < items.size(); ++i) EXPECT_LE(items[i - 1].time, items[i].time) << "in bar order";

    const TAF_CalcRequest none = Request(stock_symbol, "NOLINES", kCalcTagging);
    ASSERT_TRUE(tagging.AddTask(none));
    tagging.OnTimer();
    // The request succeeds with nothing to show, and the count and items left by the earlier
    // answer are overwritten.
    ASSERT_TRUE(tagging.GetTaggingResult(none, polylines, items));
    EXPECT_EQ(polylines, 0);
    EXPECT_TRUE(items.empty());
}

TEST_F(AsynCalc, TasksAreSharedParkedAndRevived)
{
    TAF_CalcRequest first = Request(stock_symbol, "CM", kCalcMatrix, 101, {5});
    TAF_CalcRequest later = first;
    // The 100th bar from the end, so 100 bars run from this date to the latest. With the 60 bars
    // before it that makes the 160 cells checked below.
    later.fromDate = day->GetDateTimeBuffer()[kDays - 100].get_date();
    later.divMode.date = qen::xdate(0);
    ASSERT_TRUE(calc.AddTask(first));
    ASSERT_TRUE(calc.AddTask(later));
    EXPECT_EQ(calc.ActiveCount(), 1u) << "requests that differ in the from date share a task";
    calc.OnTimer();
    std::vector<TAF_MatrixResult> cells;
    ASSERT_TRUE(calc.GetMatrixResult(first, cells));
    EXPECT_EQ(cells.size(), 160u) << "the later from date: 60 bars before it up to the latest";

    TAF_CalcRequest no_params = first;
    no_params.params.clear();
    ASSERT_TRUE(calc.AddTask(no_params));
    EXPECT_EQ(calc.ActiveCount(), 2u) << "no parameters is a task of its own";

    // With no view named, the removal parks the task at once. Parking keeps its results, but they
    // cannot be read until it is added again.
    calc.RemoveTask(first);
    EXPECT_EQ(calc.ParkedCount(), 1u);
    EXPECT_FALSE(calc.GetMatrixResult(first, cells)) << "a parked task answers nothing";
    const size_t runs = seen<app_evt_asyn_calc_result>().size();
    ASSERT_TRUE(calc.AddTask(first));
    ASSERT_TRUE(calc.GetMatrixResult(first, cells)) << "revived";
    EXPECT_EQ(cells.size(), 160u) << "with its old results at once";
    // Reviving a task does not calculate; the cells come from the run before it was parked.
    EXPECT_EQ(seen<app_evt_asyn_calc_result>().size(), runs);

    calc.RemoveAllTasks();
    EXPECT_EQ(calc.ActiveCount(), 0u);
    // The shared task and the one without parameters are both parked now, and Clear then discards
    // them.
    EXPECT_EQ(calc.ParkedCount(), 2u);
    calc.Clear();
    EXPECT_EQ(calc.ParkedCount(), 0u);
}

TEST_F(AsynCalc, ATaskParksOnlyWhenNoViewHoldsItAnyMore)
{
    // Two matrix views: the first shows rows x and y, the second row y only.
    const int first_view = 0, second_view = 0;
    // The two rows differ only in a parameter, which is enough to make them separate tasks.
    const TAF_CalcRequest x = Request(stock_symbol, "CM", kCalcMatrix, 101, {5});
    const TAF_CalcRequest y = Request(stock_symbol, "CM", kCalcMatrix, 101, {6});
    // A holder is known by its address alone. The two ints stand for the views, and their equal
    // values do not matter.
    ASSERT_TRUE(calc.AddTask(x, &first_view));
    ASSERT_TRUE(calc.AddTask(y, &first_view));
    ASSERT_TRUE(calc.AddTask(y, &second_view));
    ASSERT_TRUE(calc.AddTask(y, &second_view));
    EXPECT_EQ(calc.HolderCount(y), 2u) << "a view holds a task once";

    // The first view clears its rows: its own task parks, the shared one keeps running.
    calc.ReleaseHolder(&first_view);
    EXPECT_EQ(calc.ActiveCount(), 1u);
    EXPECT_EQ(calc.HolderCount(x), 0u);
    EXPECT_EQ(calc.HolderCount(y), 1u);
    calc.OnTimer();
    std::vector<TAF_MatrixResult> cells;
    EXPECT_TRUE(calc.GetMatrixResult(y, cells));
    EXPECT_FALSE(calc.GetMatrixResult(x, cells));

    // A row that one view removes stays while another holds it; a removal by a non-holder is none.
    calc.RemoveTask(y, &first_view);
    // The first view already gave up its hold above, so this removal must leave the second view's
    // hold alone.
    EXPECT_EQ(calc.HolderCount(y), 1u);
    calc.RemoveTask(y, &second_view);
    EXPECT_EQ(calc.ActiveCount(), 0u);
    EXPECT_EQ(calc.ParkedCount(), 2u);

    // Revived by a new hold.
    ASSERT_TRUE(calc.AddTask(x, &second_view));
    EXPECT_EQ(calc.HolderCount(x), 1u);
    EXPECT_EQ(calc.ActiveCount(), 1u);
}

TEST_F(AsynCalc, TheIntervalOnTheClockAndTheEventsThatMarkTasks)
{
    SubscribeAll();
    const TAF_CalcRequest r = Request(stock_symbol, "CM", kCalcMatrix);
    ASSERT_TRUE(calc.AddTask(r));
    calc.OnTimer();
    ASSERT_EQ(Runs(r), 1);

    // Three snapshots within the interval: one run once it has passed, not before.
    for (int push = 0; push < 3; ++push) {
        // The pushes come at 0, 5 and 10 seconds and the passes at 5, 10 and 15, each of them
        // short of the 20-second interval.
        Offer(SymbolEvent<dm_evt_new_memory>(stock_symbol));
        clock.advance(5s);
        calc.OnTimer();
    }
    EXPECT_EQ(Runs(r), 1) << "15 seconds after the run";
    clock.advance(5s);
    calc.OnTimer();
    // The three pushes left a single mark, which the pass before used up, so this one has nothing
    // to do.
    calc.OnTimer();
    EXPECT_EQ(Runs(r), 2) << "20 seconds after the run, once";

    // Minute-bar events leave day tasks alone; another symbol's events too.
    Offer(SymbolEvent<dm_evt_new_tmk>(stock_symbol, 1));
    Offer(SymbolEvent<dm_evt_new_memory>({stock, "000002"}));
    // The interval has long passed by now, so only the missing mark keeps the task from running.
    clock.advance(30s);
    calc.OnTimer();
    EXPECT_EQ(Runs(r), 2);

    // A history recovery of another period leaves it; one of its own runs at once.
    Offer(SymbolEvent<dm_evt_history_recovery>(stock_symbol, 1));
    calc.OnTimer();
    EXPECT_EQ(Runs(r), 2);
    // The extra second shows that the recovery of period 1 was not merely put off.
    clock.advance(1s);
    calc.OnTimer();
    ASSERT_EQ(Runs(r), 2);
    Offer(SymbolEvent<dm_evt_new_memory>(stock_symbol));
    calc.OnTimer();
    ASSERT_EQ(Runs(r), 3) << "due again 30 seconds after the last run";
    // The clock has not moved since the run just before, so a recovery of the task's own period,
    // 101, overrides the interval.
    Offer(SymbolEvent<dm_evt_history_recovery>(stock_symbol, 101));
    calc.OnTimer();
    EXPECT_EQ(Runs(r), 4) << "a matching history recovery runs at once";

    // A parked task is not marked.
    calc.RemoveTask(r);
    // More than a whole interval passes, so a mark on the parked task would show as a fifth run
    // once the pass comes.
    clock.advance(60s);
    Offer(SymbolEvent<dm_evt_new_memory>(stock_symbol));
    calc.OnTimer();
    EXPECT_EQ(Runs(r), 4);
}

TEST_F(AsynCalc, AFailingTaskCountsTowardThePassAndWaitsItsInterval)
{
    const TAF_CalcRequest missing = Request(stock_symbol, "UNKNOWN", kCalcMatrix);
    const TAF_CalcRequest good = Request(stock_symbol, "CM", kCalcMatrix);
    // With one task to a pass, the test can see which task used up the pass.
    calc.SetTasksPerPass(1);
    ASSERT_TRUE(calc.AddTask(good));
    // AddTask does not check that the formula exists; an unknown name shows only as a failure when
    // the task runs.
    ASSERT_TRUE(calc.AddTask(missing));
    calc.OnTimer();
    // The first pass went to the failing task, although it was added second.
    EXPECT_EQ(Runs(good), 0) << "the failure counted toward the pass limit";
    calc.OnTimer();
    EXPECT_EQ(Runs(good), 1);
    // The failed task is not tried at every pass: the good one, made dirty, is not kept waiting.
    SubscribeAll();
    clock.advance(21s);
    Offer(SymbolEvent<dm_evt_new_memory>(stock_symbol));
    calc.OnTimer();
    // Both tasks are past their interval by now. One of the two passes may go to the failed task,
    // and the good one must still get its turn.
    calc.OnTimer();
    EXPECT_EQ(Runs(good), 2);
}

TEST_F(AsynCalc, EveryRunReachesASubscribedReceiverAndStopLeavesNoRun)
{
    // The event manager is one object for the whole process, so the receiver has to be taken out
    // again at the end of the test.
    CEventMan& events = boost::serialization::singleton<CEventMan>::get_mutable_instance();
    CEventReceiver view(nullptr);
    // Only this kind is subscribed, which is what makes the cast of each popped event to the
    // result type valid.
    view.Subscribe(app_evt_asyn_calc_result::KIND);
    ASSERT_TRUE(events.AddReceiver(&view));
    calc.SetPeriod(1);
    // From here on passes run on the service's own thread, so the result has to be waited for.
    ASSERT_TRUE(calc.Start());
    EXPECT_TRUE(calc.IsRunning());
    const TAF_CalcRequest r = Request(stock_symbol, "CM", kCalcMatrix, 101, {7});
    ASSERT_TRUE(calc.AddTask(r));
    std::vector<std::shared_ptr<app_evt_asyn_calc_result>> received;
    ASSERT_TRUE(eventually([&] {
        // Events reach the view's queue only while they are being processed, so each attempt does
        // that before it pops.
        events.ProcessEvents();
        std::shared_ptr<qen::evt::evtbase> e;
        while (view.PopEvent(e)) received.push_back(std::static_pointer_cast<app_evt_asyn_calc_result>(e));
        return !received.empty();
    }));
    EXPECT_EQ(received[0]->formula, "CM");
    EXPECT_EQ(received[0]->kind, kCalcMatrix);
    EXPECT_EQ(received[0]->params, std::vector<double>{7}) << "the matrix task's event carries its parameters";

    calc.Stop();
    EXPECT_FALSE(calc.IsRunning());
    // The clock passes the interval, so only the stopped thread keeps the task from running.
    clock.advance(60s);
    ASSERT_TRUE(calc.AddTask(r));
    // Waits in real time, as the test's clock does not measure what another thread does; a run
    // left over from before the stop would have time to take the task off the queue.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(calc.QueuedCount(), 1u) << "nothing runs after the stop";
    events.RemoveReceiver(&view);
}

}  // namespace
