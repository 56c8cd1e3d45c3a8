// The phase statistics over small stored histories: the default run computes the four figures
// of every member of the list as the test recomputes them from the bars (an index without a bar
// on a date does not count that date) and publishes them for the lists; too few bars, a start
// after the last bar give none; an end after it stops at the last bar; progress climbs; the
// dialog's stop, its refused exit and its controls.
#include "app/backtest/phase_stat/phase_stat_dlg.h"
#include "app/shell/symbol_manager.h"
#include "base/clock.h"
#include "data/item_registry.h"
#include "tests/app/backtest/backtest_world.h"

#include <boost/serialization/singleton.hpp>

#include <algorithm>
#include <functional>

namespace backtest_test {
namespace {

using qen::winui::testing::Pump;
using qen::winui::testing::PumpUntil;

class PhaseNotices : public CWnd {
public:
    std::vector<std::pair<int, PhaseStatNotice>> notices;
    std::function<void()> onNotice;
    bool Make() { return CreateEx(0, nullptr, L"phase", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr) != FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wp, LPARAM lp) override
    {
        if (message == CPhaseStatTask::NotifyMessage()) {
            notices.emplace_back(static_cast<int>(wp), *reinterpret_cast<const PhaseStatNotice*>(lp));
            if (onNotice) onNotice();
            return 0;
        }
        return CWnd::WindowProc(message, wp, lp);
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> out;
        for (const auto& [code, n] : notices)
            if (code == CPhaseStatTask::kText) out.push_back(XStr::GBK2UTF8(n.text));
        return out;
    }
    std::vector<int> Progress() const
    {
        std::vector<int> out;
        for (const auto& [code, n] : notices)
            if (code == CPhaseStatTask::kProgress) out.push_back(n.value);
        return out;
    }
};

// Weekday-free calendar: the 1st to the 28th of each month from January 2024.
std::vector<uint32_t> Dates(int n)
{
    std::vector<uint32_t> dates;
    for (int i = 0; i < n; ++i) dates.push_back(static_cast<uint32_t>(20240000 + (1 + i / 28) * 100 + 1 + i % 28));
    return dates;
}

// Prices in quarters, exact in every float.
double PriceOf(int seed, int bar) { return 10 + ((bar * 7 + seed * 3) % 11) * 0.25; }

std::vector<Bar> Bars(int seed, const std::vector<uint32_t>& dates)
{
    std::vector<Bar> bars;
    for (size_t i = 0; i < dates.size(); ++i) {
        const double open = PriceOf(seed + 5, static_cast<int>(i)), close = PriceOf(seed, static_cast<int>(i));
        bars.push_back({dates[i], open, std::max(open, close), std::min(open, close), close});
    }
    return bars;
}

double Ref(const std::vector<Bar>& bars, size_t a) { return a == 0 ? bars[0].open : bars[a - 1].close; }

class PhaseStat : public BacktestWorld {
protected:
    void SetUp() override
    {
        BacktestWorld::SetUp();
        ASSERT_TRUE(notices.Make());
        boost::serialization::singleton<CSymbolManager>::get_mutable_instance().GetSymbolList(1216, members);
        ASSERT_GE(members.size(), 4u);
        index = QuoApi::GetSymbolMainIndex(members[0]);
    }
    void TearDown() override
    {
        notices.DestroyWindow();
        BacktestWorld::TearDown();
    }

    void Run(CPhaseStatTask& task, const PhaseStatParams& params)
    {
        task.SetNotifyWindow(notices.GetSafeHwnd());
        task.SetParams(params);
        ASSERT_TRUE(task.Start());
        ASSERT_TRUE(PumpUntil([&] { return !task.IsRunning(); }, 120000));
        Pump();
    }

    static PhaseStatParams Params(int recent, std::vector<int32_t> kinds = {0, 1, 2, 3})
    {
        PhaseStatParams p;
        p.recentDays = recent;
        p.statistics = std::move(kinds);
        p.blockIds = {1216};
        return p;
    }

    static bool Figure(const symbol_info& s, uint16_t item, double& value)
    {
        qen::rs::field f(qen::rs::RS_DOUBLE, 8, &value);
        return GetXItemNoRecordField(s, item, f) == 0;
    }

    PhaseNotices notices;
    std::vector<symbol_info> members;
    symbol_info index;
};

TEST_F(PhaseStat, TheDefaultRunGivesEveryMemberTheFourFiguresOfItsLastHundredBars)
{
    const std::vector<uint32_t> dates = Dates(120);
    // The index lacks the last five days: those days beat nothing.
    const std::vector<Bar> indexBars = Bars(99, std::vector<uint32_t>(dates.begin(), dates.end() - 5));
    GiveBars(index, indexBars);
    std::vector<std::vector<Bar>> given;
    for (size_t m = 0; m < members.size(); ++m) {
        // The second member has 99 bars only.
        const std::vector<uint32_t> own(dates.end() - (m == 1 ? 99 : 110), dates.end());
        given.push_back(Bars(static_cast<int>(m), own));
        GiveBars(members[m], given.back());
    }
    CPhaseStatTask task;
    Run(task, Params(100));

    for (size_t m = 0; m < members.size(); ++m) {
        SCOPED_TRACE(members[m].code);
        const std::vector<Bar>& b = given[m];
        double value = 0;
        if (m == 1) {
            for (uint16_t item = 40050; item <= 40053; ++item) EXPECT_FALSE(Figure(members[m], item, value));
            continue;
        }
        // The run reads the last 100 bars of each: the first of them is the data's first bar.
        const std::vector<Bar> w(b.end() - 100, b.end());
        const std::vector<Bar> iw(indexBars.end() - 100, indexBars.end());
        int up = 0, beat = 0;
        for (size_t a = 0; a < w.size(); ++a) {
            up += w[a].close > Ref(w, a);
            const auto j = std::find_if(iw.begin(), iw.end(), [&](const Bar& x) { return x.date >= w[a].date; });
            if (j == iw.end()) continue;
            const size_t at = static_cast<size_t>(j - iw.begin());
            const double q = Ref(iw, at), p = Ref(w, a);
            beat += (iw[at].close - q) / q < (w[a].close - p) / p;
        }
        ASSERT_TRUE(Figure(members[m], 40050, value));
        EXPECT_NEAR(value, (w.back().close - w.front().close) / w.front().close, 1e-6);
        ASSERT_TRUE(Figure(members[m], 40051, value));
        EXPECT_EQ(value, 0) << "no share structure: no turnover";
        ASSERT_TRUE(Figure(members[m], 40052, value));
        EXPECT_EQ(value, beat);
        ASSERT_TRUE(Figure(members[m], 40053, value));
        EXPECT_EQ(value, up);
    }
    EXPECT_EQ(notices.Texts(), (std::vector<std::string>{"正在计算: 深证A股", "已完成"}));
    const std::vector<int> progress = notices.Progress();
    ASSERT_EQ(progress.size(), members.size());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), static_cast<int>((members.size() - 1) * 100 / members.size()));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    // A new run replaces the figures: only the rise now.
    Run(task, Params(100, {0}));
    double value = 0;
    EXPECT_TRUE(Figure(members[0], 40050, value));
    EXPECT_FALSE(Figure(members[0], 40053, value));
}

TEST_F(PhaseStat, AStopGivesUpAfterTenSecondsAndNoSecondRunStartsBesideTheWorkerLeftRunning)
{
    GiveBars(index, Bars(99, Dates(30)));
    for (size_t m = 0; m < members.size(); ++m) GiveBars(members[m], Bars(static_cast<int>(m), Dates(30)));
    qen::manual_clock clock;
    qen::scoped_clock use(clock);
    // Each notice the worker waits on takes ten seconds to be answered.
    notices.onNotice = [&] { clock.advance(std::chrono::seconds(10)); };
    CPhaseStatTask task;
    task.SetNotifyWindow(notices.GetSafeHwnd());
    task.SetParams(Params(20));
    ASSERT_TRUE(task.Start());
    task.Stop();
    EXPECT_TRUE(task.IsRunning()) << "the stop returned with the worker still in its notice";
    EXPECT_FALSE(task.Start());
    EXPECT_EQ(notices.Texts().back(), "起动失败!");

    notices.onNotice = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return !task.IsRunning(); }, 120000)) << "the worker ends by itself";
    const std::vector<std::string> texts = notices.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "运算过程被用户中止"), texts.end());
    notices.notices.clear();
    EXPECT_TRUE(task.Start()) << "a run starts again once it has";
    task.Stop();
    EXPECT_FALSE(task.IsRunning());
}

TEST_F(PhaseStat, DateRangesEndAtTheLastBarAndStartOnTheDatasFirstBarWithItsOwnOpen)
{
    const std::vector<uint32_t> dates = Dates(10);
    GiveBars(index, Bars(99, dates));
    const std::vector<Bar> b = Bars(0, dates);
    GiveBars(members[0], b);
    const struct {
        uint32_t start, end;
        bool figures;
        size_t first, last;
    } cases[] = {
        {dates[0], dates[9] + 100, true, 0, 9},   // an end after the last bar: the last bar
        {dates[3], dates[5], true, 3, 5},
        {dates[9] + 1, dates[9] + 100, false, 0, 0},  // a start after the last bar: none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        PhaseStatParams p = Params(0, {0, 3});
        p.startDate = qen::xdate(c.start);
        p.endDate = qen::xdate(c.end);
        CPhaseStatTask task;
        Run(task, p);
        double value = 0;
        ASSERT_EQ(Figure(members[0], 40050, value), c.figures);
        if (!c.figures) continue;
        EXPECT_NEAR(value, (b[c.last].close - b[c.first].close) / b[c.first].close, 1e-6);
        // Only the range is read: its first bar compares with its own open.
        const std::vector<Bar> w(b.begin() + static_cast<long>(c.first), b.begin() + static_cast<long>(c.last) + 1);
        int up = 0;
        for (size_t a = 0; a < w.size(); ++a) up += w[a].close > Ref(w, a);
        ASSERT_TRUE(Figure(members[0], 40053, value));
        EXPECT_EQ(value, up);
    }
}

class PhaseStatDialog : public PhaseStat {
protected:
    void SetUp() override
    {
        PhaseStat::SetUp();
        qen::winui::testing::AnswerMessageBoxes([this](const qen::winui::testing::MessageBoxCall& call) {
            boxes.push_back(XStr::GBK2UTF8(XStr::UNC2ASC(CString(call.text.c_str()))));
            return answer;
        });
    }
    void TearDown() override
    {
        qen::winui::testing::AnswerMessageBoxes(nullptr);
        PhaseStat::TearDown();
    }
    bool Enabled(CPhaseStatDlg& dlg, int id) { return dlg.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    std::vector<std::string> boxes;
    int answer = IDCANCEL;
};

// OK opens the download window and the run still goes on over the data at hand.
TEST_F(PhaseStatDialog, ChoosingToDownloadStillRunsOnTheDataAtHand)
{
    GiveBars(index, Bars(99, Dates(100)));
    CPhaseStatDlg dlg;
    ASSERT_TRUE(dlg.Create(CPhaseStatDlg::kTemplate, nullptr));
    answer = IDOK;
    dlg.OnCalculate();
    EXPECT_EQ(boxes, std::vector<std::string>{"本地数据可能不全，需要先下载数据。是否下载？"});
    EXPECT_TRUE(dlg.GetTask().IsRunning());
    dlg.OnStop();
    Pump();
    EXPECT_FALSE(dlg.GetTask().IsRunning());
    dlg.DestroyWindow();
}

TEST_F(PhaseStatDialog, AStopEndsTheRunWhichCannotBeLeftWhileItRuns)
{
    GiveBars(index, Bars(99, Dates(100)));
    for (size_t m = 0; m < members.size(); ++m) GiveBars(members[m], Bars(static_cast<int>(m), Dates(100)));
    CPhaseStatDlg dlg;
    ASSERT_TRUE(dlg.Create(CPhaseStatDlg::kTemplate, nullptr));
    EXPECT_TRUE(Enabled(dlg, CPhaseStatDlg::kCalculate));
    EXPECT_FALSE(Enabled(dlg, CPhaseStatDlg::kStop));
    EXPECT_FALSE(Enabled(dlg, CPhaseStatDlg::kStartDate));
    EXPECT_TRUE(Enabled(dlg, CPhaseStatDlg::kRecentDays));

    // The worker's first notice waits for this thread: the run is on until it is let through.
    dlg.OnCalculate();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], "本地数据可能不全，需要先下载数据。是否下载？");
    ASSERT_TRUE(dlg.GetTask().IsRunning());
    dlg.SendMessage(WM_COMMAND, IDCANCEL);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1], "计算中, 不能退出！");
    EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd()));

    dlg.OnStop();
    Pump();
    EXPECT_FALSE(dlg.GetTask().IsRunning());
    CString status;
    dlg.GetDlgItemText(CPhaseStatDlg::kStatus, status);
    EXPECT_EQ(XStr::GBK2UTF8(XStr::UNC2ASC(status)), "已完成");
    EXPECT_TRUE(Enabled(dlg, CPhaseStatDlg::kCalculate));
    EXPECT_FALSE(Enabled(dlg, CPhaseStatDlg::kStop));
    double value = 0;
    EXPECT_FALSE(Figure(members[0], 40050, value)) << "stopped before the first stock";
    dlg.DestroyWindow();
}

}  // namespace
}  // namespace backtest_test
