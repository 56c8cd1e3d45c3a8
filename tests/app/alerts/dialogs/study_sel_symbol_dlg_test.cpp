// The condition screening dialog against the loopback server: a formula condition run over a small
// range selects what the stocks' own day bars say and publishes 临时选股; formulas over data older
// than market 2's trade day ask for the download first; 停止 publishes what was found so far and
// keeps the conditions of the run out of reach meanwhile; the range tree's sections and default
// range; plans saved, refused, overwritten and imported; the result copied into a chosen block.
#include "app/alerts/dialogs/sel_plan_dlg.h"
#include "app/alerts/dialogs/study_sel_symbol_dlg.h"
#include "app/alerts/selector_plan.h"
#include "app/alerts/tas_memory.h"
#include "app/alerts/tas_ta_study.h"
#include "app/blocks/input_string_dlg.h"
#include "app/config/config.h"
#include "app/pages/controls/muti_tree_ctrl.h"
#include "app/shell/cmd_ids.h"
#include "app/shell/symbol_manager.h"
#include "base/common/xpath.h"
#include "base/common/xstr.h"
#include "dmc/BlockApi.h"
#include "platform/winui/commonctrls.h"
#include "platform/winui/richedit.h"
#include "platform/winui/stdctrls.h"
#include "platform/winui/testing.h"
#include "tests/app/alerts/result_frame.h"
#include "tests/app/alerts/staring_range_source.h"
#include "tests/app/blocks/dialogs/block_choice_answers.h"
#include "tests/app/formulas/formula_fixture.h"
#include "tests/data/kline_server_world.h"

#include <boost/make_shared.hpp>
#include <boost/serialization/singleton.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using namespace qen::winui::testing;
using formula_test::gbk;
using SD = CStudySelSymbolDlg;

// The plan store of the process, the one the dialog imports from and saves to. Plans therefore
// survive a dialog that closes, and tests read them here.
TAS_SelectorPlan& Plans() { return boost::serialization::singleton<TAS_SelectorPlan>::get_mutable_instance(); }
CConfig& Config() { return boost::serialization::singleton<CConfig>::get_mutable_instance(); }

const std::string kMine = gbk("自选股");

// One user list "自选股/mine" holding the symbols given; no market 2.
class ListSource : public SigRangeSource {
public:
    std::vector<symbol_info> members;
    // Answering false for any market takes away the trade date check before a run as well as the
    // market sections of the range tree.
    bool MarketExist(uint8_t) const override { return false; }
    bool UserListsOnly() const override { return false; }
    std::vector<std::string> Categories() const override { return {kMine}; }
    std::vector<block_info> Blocks(const std::string& category, bool) const override
    {
        return category == kMine ? std::vector<block_info>{{kMine, "mine"}} : std::vector<block_info>{};
    }
    std::vector<block_info> Children(const block_info&) const override { return {}; }
    std::vector<symbol_info> Members(const block_info&) const override { return members; }
    std::vector<symbol_info> MarketSymbols(uint8_t) const override { return {}; }
};

// Passes the symbols before the gate's index; from there on it holds each evaluation until the
// test calls the run off, and passes nothing.
class GatedStudy : public TAS_Study {
public:
    // State shared by the test, the condition and its clones. The test fills order and from before
    // the run starts; the two atomics are what both threads touch while it goes on.
    struct Gate {
        std::vector<symbol_info> order;
        size_t from = 0;
        std::atomic<bool> off{false};
        std::atomic<int> held{0};  // evaluations that have reached the hold
    };
    explicit GatedStudy(std::shared_ptr<Gate> gate) : TAS_Study("gated", kStudyKindQuote), m_gate(std::move(gate)) {}
    // Runs on the worker of the screening. With from at 8, the symbols at places 0 to 7 pass, and
    // the one at place 8 waits here until off is set and then fails.
    bool Evaluate(const symbol_info& symbol, std::string&) override
    {
        // A symbol that is not in order gets the place just past the end, which counts as behind
        // the gate.
        const auto at = std::find(m_gate->order.begin(), m_gate->order.end(), symbol) - m_gate->order.begin();
        if (static_cast<size_t>(at) < m_gate->from) return true;
        // Counted before the wait starts, so a test that sees a value above 0 knows the worker is
        // inside an evaluation and not between two steps.
        ++m_gate->held;
        while (!m_gate->off.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return false;
    }
    // The copy shares the gate pointer, so a run over clones still obeys the gate the test holds.
    TAS_StudyPtr Clone() const override { return std::make_shared<GatedStudy>(*this); }

private:
    std::shared_ptr<Gate> m_gate;
};

// Puts the screening dialog over a loopback server, a temporary program folder and a frame that
// records what is posted to it. The usual course of a test is DefaultPlan, Open, Tick, Press of
// kRun, then RunEnds or a second press to stop; the outcome is read from the temporary block, the
// log and the frame's posts.
class ConditionScreening : public kline_test::kline_server_world {
protected:
    static constexpr int kDays = 760;

    void SetUp() override
    {
        EnsureApplication();
        kline_server_world::SetUp();
        // Program paths now lead into this test's own folder. This has to happen before the user
        // path is created on the next line, or the folder would be made elsewhere.
        XPath::SetProgramFileSource([root = tree.path()] { return root + "/bin/velmor"; });
        std::filesystem::create_directories(XPath::GetUserPath());
        // The ticked ranges are kept in this configuration, so a new one stops the ticks of an
        // earlier test from coming back.
        Config().GetInterfaceConfig() = CInterfaceConfig();
        formula_test::fresh_store(store_folder.path());
        // box_answer is read when a question comes up, so a test can change the answer between two
        // presses.
        AnswerMessageBoxes([this](const MessageBoxCall& call) {
            said.push_back(call.text);
            captions.push_back(call.caption);
            return box_answer;
        });
        ASSERT_TRUE(frame.Make());
        const block_info& temporary = TemporaryBlock();
        BlockApi::Create(temporary.category, temporary.name);
        // Showing the result goes through the command id of the block, so the block needs one
        // before a run publishes.
        AddBlockCmdId(temporary);
    }
    void TearDown() override
    {
        // This comes before the window is destroyed, because closing stops the run and a held
        // worker could not leave its step.
        gate->off = true;  // a run a failed test left held
        if (dlg && dlg->GetSafeHwnd()) dlg->DestroyWindow();
        dlg.reset();
        // The hooks stay in place until the dialog is gone, so a message box raised while closing
        // would still be answered.
        ResetHooks();
        frame.DestroyWindow();
        // Formulas the test added go with the old store.
        formula_test::fresh_store(store_folder.path());
        XPath::SetProgramFileSource(nullptr);
        kline_server_world::TearDown();
    }

    static const block_info& TemporaryBlock()
    {
        static const block_info block{gbk("临时选股"), gbk("临时选股")};
        return block;
    }
    static std::vector<symbol_info> Members(const block_info& block)
    {
        std::vector<symbol_info> out;
        BlockApi::GetMemberList(block, out);
        return out;
    }

    // The plan the dialog imports on opening.
    static void DefaultPlan(std::vector<TAS_StudyPtr> conditions, bool all_of = true)
    {
        TAS_Plan plan;
        plan.Name = SD::kDefaultPlan;
        plan.And = all_of;
        plan.conditions = std::move(conditions);
        // Saving under the same name replaces the plan, so each case of a loop can set its own
        // conditions.
        Plans().SavePlan(plan);
    }

    // Creates the dialog with its range source and its quote download already in place. The
    // opening itself builds the range tree and imports the default plan, so both the source and
    // DefaultPlan must come before Create.
    void Open(const SigRangeSource& source)
    {
        dlg = std::make_unique<SD>(&frame, nullptr);
        dlg->SetRangeSource(&source);
        // The download is only recorded here, symbols and items, so tests can count the requests;
        // nothing is asked of the server.
        dlg->SetQuoteDownload([this](CWnd*, std::vector<symbol_info> symbols, std::vector<uint16_t> items) {
            downloads.push_back(symbols);
            download_items = items;
        });
        ASSERT_TRUE(dlg->Create(SD::kTemplate, nullptr));
    }
    void Tick(const std::string& text)
    {
        // The position of a node in the model leads to its tree item through TreeItemOf. Each node
        // with this text is ticked, wherever it hangs.
        const auto& nodes = dlg->GetRangeTree().Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].text == text) dlg->GetTree().SetCheck(dlg->TreeItemOf(static_cast<int>(i)), TRUE);
        // Setting the check in code is followed by the notice that a click would have raised, so
        // the dialog takes up the new ticks and counts the symbols again.
        dlg->SendMessage(CMutiTreeCtrl::kCheckChanged, 0, 0);
    }
    std::vector<std::string> Ticked()
    {
        std::vector<std::string> out;
        const auto& nodes = dlg->GetRangeTree().Nodes();
        // Only the fully checked state counts; a node in some other state is left out.
        for (size_t i = 0; i < nodes.size(); ++i)
            if (dlg->GetTree().GetCheckState(dlg->TreeItemOf(static_cast<int>(i))) == CMutiTreeCtrl::kChecked)
                out.push_back(nodes[i].text);
        return out;
    }
    // Sends the command to the dialog itself, so it arrives even when the button is disabled. The
    // test of a running screening relies on that.
    void Press(int id) { dlg->SendMessage(WM_COMMAND, id, 0); }
    bool Enabled(int id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    std::wstring Text(int id)
    {
        CString text;
        dlg->GetDlgItem(id)->GetWindowText(text);
        return text.GetString();
    }
    int Progress() { return static_cast<CProgressCtrl*>(dlg->GetDlgItem(SD::kProgress))->GetPos(); }
    std::vector<std::wstring> Rows()
    {
        auto* list = static_cast<CListBox*>(dlg->GetDlgItem(SD::kConditions));
        std::vector<std::wstring> rows;
        for (int i = 0; i < list->GetCount(); ++i) {
            CString text;
            list->GetText(i, text);
            rows.push_back(text.GetString());
        }
        return rows;
    }
    // Pumps with the clock moving on by the run's timer period, so that its timer ticks.
    bool PumpTicking(const std::function<bool()>& done)
    {
        // The condition is looked at again after each step of 200 ms on the test clock. The limit
        // of 120000 only ends a wait that would never succeed, and the result is then false.
        return PumpUntil(
            [&] {
                clock.advance(std::chrono::milliseconds(200));
                return done();
            },
            120000);
    }
    // True once the run is over, false if the wait gave up, so callers assert on it.
    bool RunEnds() { return PumpTicking([&] { return !dlg->IsRunning(); }); }

    // The first n stocks of the loopback server.
    static std::vector<symbol_info> Stocks(size_t n)
    {
        std::vector<symbol_info> out;
        // Taken from the description the server is built from, so no connection is needed.
        for (const auto& m : quote_server::server_installation(dmc_test::small_data()).markets)
            if (m.id == stock)
                for (const auto& spec : m.symbols)
                    if (out.size() < n) out.push_back({m.id, spec.code});
        // May hold fewer than n when the market has fewer, which is why callers check the size.
        return out;
    }

    temp_folder tree;
    temp_folder store_folder;
    screening_test::ResultFrame frame;
    std::unique_ptr<SD> dlg;
    std::vector<std::wstring> said;
    std::vector<std::wstring> captions;
    int box_answer = IDOK;
    // A new gate for each test, so no held count or open gate is carried over.
    std::shared_ptr<GatedStudy::Gate> gate = std::make_shared<GatedStudy::Gate>();
    std::vector<std::vector<symbol_info>> downloads;
    std::vector<uint16_t> download_items;
};

TEST_F(ConditionScreening, AFormulaConditionSelectsWhatTheStocksOwnBarsSayAndFillsTheTemporaryList)
{
    restart_server(kDays, 1);
    log_in();
    // The formula selects a stock whose close is above its open, the same comparison the test
    // makes by hand below.
    ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study("UPDAY", "SELECT(C>O);", kStudyUser, {})));
    ListSource source;
    source.members = Stocks(8);
    ASSERT_EQ(source.members.size(), 8u);
    // The independent answer: the last adjusted day bar of each stock closes above its open.
    std::vector<symbol_info> expected;
    for (const symbol_info& s : source.members) {
        auto bars = boost::make_shared<XTAData>();
        made(bars.get(), s, 101, {1, {}});
        // Fetching stores the bars on disk. The second object then reads them back from there, so
        // the answer rests on the stored history and not on what the first object has in memory.
        fetch_history(*bars, kDays);
        auto local = boost::make_shared<XTAData>();
        made(local.get(), s, 101, {1, {}});
        ASSERT_TRUE(local->ReadHistoryData(kDays, 0)) << s.code;
        const int last = local->GetSize() - 1;
        ASSERT_GE(last, 0);
        // Members are visited in range order, so expected can later be compared with the block as
        // a list, order included.
        if (local->GetCloseBuffer()[last] > local->GetOpenBuffer()[last]) expected.push_back(s);
    }
    // Neither none nor all may qualify: an empty result would also fit a condition that never
    // holds.
    ASSERT_FALSE(expected.empty());
    ASSERT_LT(expected.size(), source.members.size()) << "a condition that selects all shows nothing";

    auto formula = std::make_shared<TAS_TAStudy>("UPDAY", kStudyKindFormula);
    // One day confines the condition to the last bar, the one compared above.
    formula->SetDays(1);
    formula->SetCalcType(kCalcSelect);
    DefaultPlan({formula});
    Open(source);
    EXPECT_EQ(Rows().size(), 1u);
    // Searching backwards from position 0 finds the text only at the very start, so this tests for
    // a prefix.
    EXPECT_EQ(Rows()[0].rfind(L"[指标] UPDAY", 0), 0u) << Rows()[0];
    Tick("mine");
    EXPECT_EQ(Text(SD::kCount), L"8 支");
    Press(SD::kRun);
    ASSERT_TRUE(RunEnds());
    EXPECT_TRUE(said.empty()) << "no market 2: no trade date to compare with Tip.ini";
    EXPECT_EQ(Members(TemporaryBlock()), expected);
    EXPECT_EQ(Text(SD::kRun), L"执行");
    // The bar counts evaluated symbols, so 8 means that the whole range was gone through.
    EXPECT_EQ(Progress(), 8);
    // The frame is told by posted messages, which arrive only when pumped.
    Pump();
    const int id = GetBlockCmdId(TemporaryBlock());
    // The order matters: the general command first, then the block's own command, then the name of
    // the block to show.
    EXPECT_EQ(frame.posts, (std::vector<std::string>{"command 4409", "command " + std::to_string(id),
                                                      "block " + TemporaryBlock().name}));
    ASSERT_EQ(frame.broadcasts.size(), 1u);
    CString log;
    dlg->GetDlgItem(SD::kLog)->GetWindowText(log);
    const std::wstring closing = L"选股结束, 共选择出" + std::to_wstring(expected.size()) + L"只股票。\r\n";
    // The log has to begin with the number of candidates, 8, and end with the number selected.
    EXPECT_EQ(std::wstring(log.GetString()).rfind(L"开始选股, 待选股票8只......\r\n", 0), 0u) << log.GetString();
    EXPECT_TRUE(std::wstring(log.GetString()).ends_with(closing)) << log.GetString();

    // Connected: the quote download came once, over the range, before the first run only.
    Press(SD::kRun);
    ASSERT_TRUE(RunEnds());
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0], source.members);
    EXPECT_EQ(download_items, (std::vector<uint16_t>{101, 104, 105, 107, 108, 212, 216, 103, 106, 203, 253, 221, 102, 211, 214}));
}

// During the session a formula condition counts the day's price: the snapshots the run fetches
// first, the only ones held of the stocks no page shows, make each stock's bar of the day.
TEST_F(ConditionScreening, TheSnapshotsFetchedBeforeARunMakeEachStocksBarOfTheDay)
{
    restart_server(kDays, 1);
    log_in();
    // The market's status names its trading day, the day a snapshot's bar is of.
    ASSERT_TRUE(NetApi::RequestMarketStatus(stock));
    ASSERT_TRUE(wait_for<dm_evt_market_status>([](const auto& e) { return e.market == stock; }));
    // Stocks only: an index's snapshot has a price item of its own.
    ListSource source;
    // Sixteen are asked for so that eight are left once the indices are dropped; the check below
    // fails if they are not.
    for (const symbol_info& s : Stocks(16))
        if (!QuoApi::SymbolIsIndex(s) && source.members.size() < 8) source.members.push_back(s);
    ASSERT_EQ(source.members.size(), 8u);
    for (const symbol_info& s : source.members) {
        auto bars = boost::make_shared<XTAData>();
        made(bars.get(), s, 101);
        // Leaves the day bars of each stock in the local store, where both the run and the loop
        // below find them.
        fetch_history(*bars, kDays);
    }
    // The last stored bar of each stock, and today's snapshot as the server serves it.
    std::map<symbol_info, std::pair<double, double>> last_bar;  // close, open
    // Kept to show what a run on history alone would have selected, so the test can tell the two
    // results apart.
    for (const symbol_info& s : source.members) {
        XTAData local;
        made(&local, s, 101);
        ASSERT_TRUE(local.ReadHistoryData(kDays, 0)) << s.code;
        const int last = local.GetSize() - 1;
        ASSERT_GE(last, 0);
        last_bar[s] = {local.GetCloseBuffer()[last], local.GetOpenBuffer()[last]};
    }

    // Pairs the formula's source with the same comparison in C++, so the expected list is worked
    // out without the formula engine.
    struct Case {
        const char* name;
        const char* source;
        bool (*holds)(double close, double open);
    };
    // The two comparisons are opposites, so a stock whose direction today differs from its last
    // stored bar changes sides in both cases.
    const Case cases[] = {
        {"UPDAY", "SELECT(C>O);", [](double c, double o) { return c > o; }},
        {"DOWNDAY", "SELECT(C<O);", [](double c, double o) { return c < o; }},
    };
    bool some_found = false, some_differ = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study(c.name, c.source, kStudyUser, {})));
        auto formula = std::make_shared<TAS_TAStudy>(c.name, kStudyKindFormula);
        formula->SetDays(1);
        formula->SetCalcType(kCalcSelect);
        DefaultPlan({formula});
        // Open installs the recording download, so the real one has to be set after it and before
        // the run.
        Open(source);
        // The download as the program makes it: the items the dialog names, answered by the server.
        dlg->SetQuoteDownload([this](CWnd*, std::vector<symbol_info> symbols, std::vector<uint16_t> items) {
            // Older events are dropped first; otherwise the wait could be met by an answer that
            // came before this request.
            forget_events();
            ASSERT_TRUE(NetApi::DownloadActMemory(symbols, items));
            ASSERT_TRUE(wait_for<dm_evt_item_memory_recovery>());
        });
        Tick("mine");
        Press(SD::kRun);
        ASSERT_TRUE(RunEnds());

        std::vector<std::string> by_today, by_history, found;
        for (const symbol_info& s : source.members) {
            // Item 103 serves as the close and item 104 as the open of the day, the two values the
            // formula compares.
            const std::map<uint16_t, double> now = snapshot(s);
            // An open of 0 would make the upward comparison true for any price, so each stock must
            // really have one.
            ASSERT_GT(now.at(104), 0) << s.code << " has today's open";
            if (c.holds(now.at(103), now.at(104))) by_today.push_back(s.code);
            if (c.holds(last_bar[s].first, last_bar[s].second)) by_history.push_back(s.code);
        }
        for (const symbol_info& s : Members(TemporaryBlock())) found.push_back(s.code);
        EXPECT_EQ(found, by_today) << "by the history alone: " << ::testing::PrintToString(by_history);
        // Collected over both cases: a single case may select nothing or agree with the history,
        // but not both of them throughout.
        some_found = some_found || !by_today.empty();
        some_differ = some_differ || by_today != by_history;
        // The next case needs a dialog that imports its own default plan, and that happens only on
        // opening.
        dlg->DestroyWindow();
    }
    EXPECT_TRUE(some_found && some_differ) << "the day must select some stocks, and others than the history, for "
                                              "the test to tell anything";
}

// Market 2 with its Shanghai stocks on both sides, so that it has a trade date to compare with
// the date of the last after-hours download.
class ConditionScreeningOverMarketTwo : public ConditionScreening {
protected:
    // One set of options for the server and for the installation the client side is given, so that
    // both know the same stocks of market 2.
    static quote_server::data_options WithMarketTwo()
    {
        quote_server::data_options data = dmc_test::small_data();
        data.market2_stocks = true;
        return data;
    }
    quote_fixture::installation installation() const override
    {
        return quote_server::server_installation(WithMarketTwo());
    }
};

TEST_F(ConditionScreeningOverMarketTwo, OnlyFormulasOverDataOlderThanTheTradeDateAskForTheDownloadFirst)
{
    restart_server(WithMarketTwo());
    // Market 2 is added before logging in, and its status is requested afterwards; the trade date
    // read below comes with that status.
    ASSERT_TRUE(QuoApi::AddMarket(2));
    log_in();
    ASSERT_TRUE(NetApi::RequestMarketStatus(2));
    ASSERT_TRUE(wait_for<dm_evt_market_status>([](const auto& e) { return e.market == 2; }));
    qen::xdate trade_date;
    // A result below 100 means success.
    ASSERT_LT(QuoApi::GetMarketTradeDate(trade_date, 2), 100);
    const uint32_t today = trade_date.get_date();
    // A missing file reads as 20200101. If the trade date were that day too, the cases without a
    // file would find the data up to date and never ask.
    ASSERT_NE(today, 20200101u) << "a missing Tip.ini must differ from the trade date";
    ASSERT_TRUE(formula_test::store().AddStudy(formula_test::study("UPDAY", "SELECT(C>O);", kStudyUser, {})));
    ListSource source;
    source.members = {{2, "600000"}, {2, "601318"}};
    const std::string tip = XPath::CombinePath(XPath::GetMainPath(), "Tip.ini");

    // One screening: what Tip.ini says, which kind of condition is used, the answer to a question,
    // and then whether the question is asked and whether the run goes ahead.
    struct Case {
        const char* name;
        std::optional<uint32_t> tip_date;  // none: no Tip.ini
        bool formula;                      // else a quote condition
        int answer;
        bool asked;
        bool runs;
        uint32_t trade_date = 0;  // market 2's from here on, as its status names it; 0: the server's
    };
    // OK to the question sends the user to the download and starts nothing, while Cancel runs on
    // the data at hand. With equal dates, or with a quote condition alone, there is no question.
    // In the last case a missing file and the trade date both stand for 20200101, so they agree.
    const Case cases[] = {
        {"no Tip.ini, Cancel", std::nullopt, true, IDCANCEL, true, true},
        {"no Tip.ini, OK", std::nullopt, true, IDOK, true, false},
        {"Tip.ini of another day, OK", 20240102u, true, IDOK, true, false},
        {"Tip.ini of the trade date", today, true, IDOK, false, true},
        {"a quote condition only", std::nullopt, false, IDOK, false, true},
        {"no Tip.ini on a trade date of 20200101", std::nullopt, true, IDOK, false, true, 20200101u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.trade_date) {
            // Handed straight to the quote manager as if the server had sent it. The new date
            // stays in force, so this case has to remain the last.
            market_status_response_pkt2 status;
            status.market = 2;
            status.date = qen::xdate(c.trade_date);
            status.time = qen::xtime(100000u);
            status.status = 1;
            ASSERT_LT(dmc_QM::get_mutable_instance().recv_market_status_recovery(status), 100);
        }
        // Removed for each case, so a date written by the case before cannot answer for this one.
        std::filesystem::remove(tip);
        if (c.tip_date) std::ofstream(tip) << "[TradeDate]\nDate=" << *c.tip_date << "\n";
        said.clear();
        captions.clear();
        downloads.clear();
        frame.posts.clear();
        frame.sentCommands.clear();
        box_answer = c.answer;
        std::shared_ptr<TAS_Study> condition;
        if (c.formula) {
            auto formula = std::make_shared<TAS_TAStudy>("UPDAY", kStudyKindFormula);
            formula->SetDays(1);
            formula->SetCalcType(kCalcSelect);
            condition = formula;
        } else {
            // A quote condition does not read stored bars, so the age of the local data is of no
            // concern to it.
            condition = std::make_shared<TAS_Memory>(gbk("现价"), kStudyKindQuote);
        }
        DefaultPlan({condition});
        Open(source);
        Tick("mine");
        Press(SD::kRun);
        // The question is answered inside Press, so by now it is settled whether a run has
        // started.
        if (c.runs) ASSERT_TRUE(RunEnds());
        Pump();
        EXPECT_EQ(said, c.asked ? std::vector<std::wstring>{L"本地数据可能不全，需要先下载数据。是否下载？"}
                                : std::vector<std::wstring>{});
        if (c.asked) EXPECT_EQ(captions, std::vector<std::wstring>{L"下载数据"});
        if (c.runs) {
            EXPECT_TRUE(frame.sentCommands.empty());
            // Three posts mean a published result: the general command, the block's command and
            // the block's name.
            ASSERT_EQ(frame.posts.size(), 3u);
            EXPECT_EQ(frame.posts[0], "command 4409");
            EXPECT_EQ(downloads, std::vector<std::vector<symbol_info>>{source.members}) << "connected: fetched first";
        } else {
            // Exactly one command goes to the frame, and it is sent, not posted; the posts stay
            // empty because nothing was screened.
            EXPECT_EQ(frame.sentCommands, std::vector<UINT>{SD::kDownloadCommand}) << "the download window instead";
            EXPECT_FALSE(dlg->IsRunning());
            EXPECT_EQ(Text(SD::kRun), L"执行");
            EXPECT_TRUE(frame.posts.empty());
            EXPECT_TRUE(downloads.empty());
        }
        dlg->DestroyWindow();
    }
}

TEST_F(ConditionScreening, StopPublishesThePartialResultAndTheConditionsStayOutOfReachMeanwhile)
{
    // Enough candidates that the run cannot end on its own before 停止 (2 ms a step of 8).
    ListSource source;
    // After the gate opens, 3992 symbols are left: 499 steps of 8, about a second at 2 ms each.
    // That leaves time for the stop to come before the end.
    for (int i = 0; i < 4000; ++i) source.members.push_back({stock, "X" + std::to_string(i)});
    gate->order = source.members;
    // The first step of eight passes as a whole, which gives the partial result a known content.
    gate->from = 8;
    DefaultPlan({std::make_shared<GatedStudy>(gate)});
    Open(source);
    Tick("mine");
    // A condition is selected so that the delete command below has something to remove; without a
    // selection, an unchanged list would prove nothing.
    static_cast<CListBox*>(dlg->GetDlgItem(SD::kConditions))->SetCurSel(0);
    Press(SD::kRun);
    // Eight evaluated symbols mean the first step is done and its hits are in.
    ASSERT_TRUE(PumpTicking([&] { return Progress() >= 8; }));
    EXPECT_EQ(Text(SD::kRun), L"停止");
    for (const int id : {SD::kAddCondition, SD::kDeleteCondition, SD::kEditCondition, SD::kImportPlan})
        EXPECT_FALSE(Enabled(id)) << id;
    Press(SD::kDeleteCondition);
    EXPECT_EQ(dlg->GetConditions().size(), 1u) << "a disabled button's command changes nothing";

    // Opened before the stop, so the held worker can leave its step. What it evaluates from here
    // on fails, and the result stays at the first eight.
    gate->off = true;
    // The same button starts and stops; while a run is on, its command means stop.
    Press(SD::kRun);
    // Checked without pumping: the stop is complete when the command returns.
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(Text(SD::kRun), L"执行");
    EXPECT_TRUE(Enabled(SD::kDeleteCondition));
    // The symbols at places 0 to 7, the ones in front of the gate.
    const std::vector<symbol_info> found(source.members.begin(), source.members.begin() + 8);
    EXPECT_EQ(Members(TemporaryBlock()), found);
    Pump();
    ASSERT_EQ(frame.posts.size(), 3u);
    EXPECT_EQ(frame.posts[0], "command 4409");
    CString log;
    dlg->GetDlgItem(SD::kLog)->GetWindowText(log);
    EXPECT_EQ(std::wstring(log.GetString()).find(L"选股结束"), std::wstring::npos) << "a stopped run has no closing line";

    // Closing in the middle of another run stops it first and publishes nothing.
    gate->off = false;
    frame.posts.clear();
    Press(SD::kRun);
    ASSERT_TRUE(PumpTicking([&] { return Progress() >= 8; }));
    // Closing waits for the worker as well, so the gate has to open first.
    gate->off = true;
    dlg->DestroyWindow();
    Pump();
    EXPECT_TRUE(frame.posts.empty());
    TAS_Plan kept;
    // Closing in mid-run still stores the conditions, and the one condition is there unharmed.
    ASSERT_TRUE(Plans().FindPlan(SD::kDefaultPlan, kept));
    EXPECT_EQ(kept.conditions.size(), 1u);
}

TEST_F(ConditionScreening, ARunThatCannotStartSaysSoAndKeepsTheTemporaryList)
{
    // The gate holds the worker past 停止, which gives up on it: the next 执行 finds it still
    // inside its step.
    ListSource source;
    for (int i = 0; i < 40; ++i) source.members.push_back({stock, "X" + std::to_string(i)});
    gate->order = source.members;
    gate->from = 8;
    DefaultPlan({std::make_shared<GatedStudy>(gate)});
    Open(source);
    // A short wait makes the stop give up on the held worker soon instead of waiting for a gate
    // that stays shut.
    dlg->GetSelector().SetStopWait(20);
    Tick("mine");
    Press(SD::kRun);
    ASSERT_TRUE(PumpTicking([&] { return Progress() >= 8; }));
    // Past its eighth step the worker may still be on its way to the ninth: a 停止 then would
    // find it between steps, and it would stop in time.
    ASSERT_TRUE(PumpTicking([&] { return gate->held.load() > 0; }));
    // The gate is still closed, so this stop runs out of patience, yet it publishes the eight
    // symbols found before.
    Press(SD::kRun);
    const std::vector<symbol_info> found(source.members.begin(), source.members.begin() + 8);
    ASSERT_EQ(Members(TemporaryBlock()), found);
    Pump();
    // The posts of the stopped run are dropped, so those counted at the end can only come from the
    // refused start.
    frame.posts.clear();

    // The old worker is still inside its evaluation, and a second run cannot begin beside it.
    Press(SD::kRun);
    EXPECT_FALSE(dlg->IsRunning());
    EXPECT_EQ(Text(SD::kRun), L"执行");
    // The buttons were locked for the start and have to be released when it fails, or the user
    // could not edit the conditions any more.
    EXPECT_TRUE(Enabled(SD::kAddCondition)) << "the conditions are the user's again";
    EXPECT_NE(Text(SD::kLog).find(L"选股未能开始"), std::wstring::npos);
    EXPECT_EQ(Text(SD::kLog).find(L"选股结束"), std::wstring::npos) << "nothing looks like a finished run";
    Pump();
    EXPECT_TRUE(frame.posts.empty()) << "no list shown";
    EXPECT_EQ(Members(TemporaryBlock()), found) << "the list keeps the last run's symbols";
    // Lets the held worker finish, since nothing else needs it to wait.
    gate->off = true;
}

TEST_F(ConditionScreening, TheQuestionBeforeARunAndItsRefusals)
{
    ListSource source;
    source.members = {{stock, "000001"}};
    struct Case {
        const char* name;
        bool condition;
        bool ticked;
        std::vector<std::wstring> said;
    };
    // Each case lacks just one of the two things a run needs, so the message shown can be traced
    // to that one.
    const Case cases[] = {
        {"no condition", false, true, {L"请至少选择一个选股条件！"}},
        {"no range", true, false, {L"请先选择选股范围！"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        Config().GetInterfaceConfig() = CInterfaceConfig();  // no range kept from the case before
        auto quote = std::make_shared<TAS_Memory>(gbk("现价"), kStudyKindQuote);
        // Set in both cases, the empty one too: closing the dialog stores its conditions under
        // this name, and they would otherwise be imported again.
        DefaultPlan(c.condition ? std::vector<TAS_StudyPtr>{quote} : std::vector<TAS_StudyPtr>{});
        Open(source);
        if (c.ticked) Tick("mine");
        Press(SD::kRun);
        // One message and no more: the refusal ends the start before the question about
        // downloading or the run itself.
        EXPECT_EQ(said, c.said);
        EXPECT_FALSE(dlg->IsRunning());
        dlg->DestroyWindow();
    }
    EXPECT_TRUE(downloads.empty()) << "not connected: no quote download";
}

TEST_F(ConditionScreening, TheSectionsTheDefaultRangeAndTheTicksKeptByName)
{
    staring_test::FakeSource source;
    Open(source);
    std::vector<std::string> sections;
    // Node 0 is the root, so its direct children are the sections, in the order they are shown.
    for (const SigRangeNode& node : dlg->GetRangeTree().Nodes())
        if (node.parent == 0) sections.push_back(node.text);
    EXPECT_EQ(sections, (std::vector<std::string>{gbk("上证A股"), gbk("上证B股"), gbk("深证A股"), gbk("深证B股"),
                                                  gbk("北证A股"), gbk("沪深A股"), gbk("沪深B股"), gbk("沪深京A股"),
                                                  gbk("沪深指数"), gbk("中小板"), gbk("创业"), gbk("科创板"), gbk("风险")}));
    // A tick outside the default range: it must be gone after the button, because the default
    // range replaces the ticks and does not add to them.
    Tick("coal");
    Press(SD::kDefaultRange);
    EXPECT_EQ(Ticked(), (std::vector<std::string>{gbk("上证A股"), gbk("深证A股"), gbk("中小板"), gbk("创业")}));
    EXPECT_EQ(Text(SD::kCount), L"1 支") << "only 上证A股 has a member in this store";
    Press(SD::kUntickAll);
    EXPECT_TRUE(Ticked().empty());
    EXPECT_EQ(Text(SD::kCount), L"0 支");

    // A child block and a block that later has another in front of it come back ticked.
    Tick("city");
    Tick("coal");
    // Closing writes the ticks to the configuration by name, and the next opening restores them
    // from there.
    dlg->DestroyWindow();
    // This source has blocks that shift the positions of the others, so ticks kept by position
    // would come back on the wrong nodes.
    staring_test::GrownSource grown;
    Open(grown);
    EXPECT_EQ(Ticked(), (std::vector<std::string>{"city", "coal"}));
    dlg->DestroyWindow();

    staring_test::FakeSource no_stocks;
    // Market 5 without market 2 leaves the tree without the stock sections.
    no_stocks.markets = {5};
    Open(no_stocks);
    Press(SD::kDefaultRange);
    EXPECT_TRUE(Ticked().empty()) << "no market 2: no sections to tick";
}

TEST_F(ConditionScreening, PlansAreSavedRefusedOverwrittenAndImported)
{
    auto quote = std::make_shared<TAS_Memory>(gbk("现价"), kStudyKindQuote);
    TAS_Plan system;
    system.Name = "sys";
    system.system = 1;
    Plans().SavePlan(system);
    TAS_Plan mine;
    mine.Name = "mine";
    // 0 asks for any of the conditions instead of all; the import further down has to bring this
    // over to the dialog.
    mine.And = 0;
    // Two conditions, so that a kept plan (2) differs from one overwritten by the empty dialog
    // (0).
    mine.conditions = {quote, quote};
    Plans().SavePlan(mine);
    ListSource source;
    Open(source);
    EXPECT_TRUE(Rows().empty()) << "no 默认方案 yet: no rows, no message";
    EXPECT_TRUE(said.empty());
    // Closing creates the default plan on its own, even from an empty list.
    dlg->DestroyWindow();
    TAS_Plan first;
    ASSERT_TRUE(Plans().FindPlan(SD::kDefaultPlan, first)) << "closing stores the conditions, none";
    EXPECT_TRUE(first.conditions.empty());
    Open(source);

    std::wstring entered;
    // Answers the box that asks for the plan's name. The hook reads entered at that moment, so
    // each case only has to change the variable.
    OnModalLoop([&](CWnd* shown) {
        if (auto* box = dynamic_cast<CInputStringDlg*>(shown)) {
            box->SetDlgItemText(CInputStringDlg::kEdit, entered.c_str());
            box->SendMessage(WM_COMMAND, IDOK, 0);
        }
    });
    struct Case {
        const char* name;
        std::wstring entered;
        int answer;
        std::vector<std::wstring> said;
        size_t mine_after;  // conditions of "mine" afterwards
    };
    // The dialog has no conditions here, so an overwrite leaves the plan with 0. A system plan is
    // refused outright, without the question whether to replace it.
    const Case cases[] = {
        {"a system plan's name", L"sys", IDOK, {L"该选股方案为系统方案，不能修改！"}, 2},
        {"a user plan, kept", L"mine", IDCANCEL, {L"该选股方案已经存在，要覆盖原有方案吗？"}, 2},
        {"a user plan, overwritten", L"mine", IDOK, {L"该选股方案已经存在，要覆盖原有方案吗？"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        entered = c.entered;
        box_answer = c.answer;
        Press(SD::kSavePlan);
        EXPECT_EQ(said, c.said);
        TAS_Plan after;
        ASSERT_TRUE(Plans().FindPlan("mine", after));
        EXPECT_EQ(after.conditions.size(), c.mine_after);
    }
    TAS_Plan sys_after;
    ASSERT_TRUE(Plans().FindPlan("sys", sys_after));
    // The refused save must not have turned the system plan into a user plan of the same name.
    EXPECT_EQ(sys_after.system, 1);

    // An import brings the conditions and And/Or, not the check boxes.
    mine.conditions = {quote};
    // The last case emptied the plan, so it is filled again, this time with one condition.
    Plans().SavePlan(mine);
    // Ticked before the import, so the check further down shows that the import leaves the box as
    // the user set it.
    dlg->CheckDlgButton(SD::kNoST, BST_CHECKED);
    // Takes the place of the hook for the name box; from here on the plan choice is the dialog to
    // answer.
    OnModalLoop([](CWnd* shown) {
        auto* choice = dynamic_cast<CSelPlanDlg*>(shown);
        if (!choice) return;
        choice->SelectTab(CSelPlanDlg::kUserTab);
        auto* list = static_cast<CListBox*>(choice->GetDlgItem(CSelPlanDlg::kList));
        // Looked up by name, since the row depends on the other user plans in the sorted list.
        list->SetCurSel(list->FindStringExact(-1, L"mine"));
        choice->SendMessage(WM_COMMAND, IDOK, 0);
    });
    Press(SD::kImportPlan);
    ASSERT_EQ(dlg->GetConditions().size(), 1u);
    EXPECT_EQ(dlg->GetConditions()[0], quote) << "the plan's own condition object";
    // The plan's And of 0 shows as the choice for any of the conditions.
    EXPECT_EQ(dlg->IsDlgButtonChecked(SD::kAnyOf), BST_CHECKED);
    EXPECT_EQ(dlg->IsDlgButtonChecked(SD::kNoST), BST_CHECKED);

    // Closing stores the conditions as 默认方案.
    dlg->DestroyWindow();
    TAS_Plan stored;
    ASSERT_TRUE(Plans().FindPlan(SD::kDefaultPlan, stored));
    EXPECT_EQ(stored.conditions.size(), 1u);
    EXPECT_EQ(stored.And, 0);
    // The check box does go into the stored plan, although an import does not bring it back.
    EXPECT_EQ(stored.NoST, 1);
}

TEST_F(ConditionScreening, TheResultGoesIntoAChosenBlockWhoseMembersGoOnlyWhenTheUserSaysSo)
{
    ListSource source;
    source.members = {{stock, "A1"}, {stock, "A2"}, {stock, "A3"}};
    gate->order = source.members;
    // Places 0 and 1 pass, so A1 and A2 are the result and A3 is not.
    gate->from = 2;
    gate->off = true;  // the first two pass, the third fails at once
    DefaultPlan({std::make_shared<GatedStudy>(gate)});
    Open(source);
    // Before a run there is no result, so the dialog refuses without offering a choice of block.
    Press(SD::kImportBlock);
    EXPECT_EQ(said, std::vector<std::wstring>{L"没有需要导出的股票品种！"}) << "no run yet";
    Tick("mine");
    Press(SD::kRun);
    ASSERT_TRUE(RunEnds());

    const block_info picked = user_blocks::Block("Picked");
    BlockApi::Create(picked.category, picked.name);
    // The chosen block is shown afterwards by its command id, so it needs one just as the
    // temporary block does.
    AddBlockCmdId(picked);
    const symbol_info old_member{stock, "OLD"};
    AnswerBlockChoice(picked);
    struct Case {
        const char* name;
        int answer;
        std::vector<symbol_info> members;
    };
    // Cancel keeps the old member and adds the result behind it: OLD, A1, A2. OK empties the block
    // first and leaves A1, A2.
    const Case cases[] = {
        {"kept", IDCANCEL, {old_member, source.members[0], source.members[1]}},
        {"replaced", IDOK, {source.members[0], source.members[1]}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Brings the block back to a single old member, because the case before changed it and the
        // question comes only for a block with members.
        BlockApi::ClearMember(picked);
        BlockApi::AddMembers(picked, {old_member});
        // Handles messages still waiting from the run or the change of members, so that they are
        // not counted among the posts of this import.
        Pump();
        said.clear();
        captions.clear();
        frame.posts.clear();
        box_answer = c.answer;
        Press(SD::kImportBlock);
        EXPECT_EQ(said, std::vector<std::wstring>{L"选中板块有股票品种，是否删除原有板块股票品种？"});
        EXPECT_EQ(captions, std::vector<std::wstring>{L"删除板块股票品种"});
        EXPECT_EQ(Members(picked), c.members);
        Pump();
        // Either answer ends with the block on show; the question decides about its old members,
        // not about the import.
        EXPECT_EQ(frame.posts, (std::vector<std::string>{"command 4409", "command " + std::to_string(GetBlockCmdId(picked)),
                                                         "block Picked"}));
    }
}

}  // namespace
